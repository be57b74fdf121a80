/*
 * Resets by assigning a default-constructed object, so the member initialisers are the start
 * values and a new field needs no extra code here.
 */
#include "request_form/RequestFormState.h"

void RequestFormState::resetForLoad()
{
    *this = RequestFormState();
}
