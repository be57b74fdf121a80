#pragma once

#include "platform/foundation/OptionalText.h"

// The two e-mail checks of the screens: the request form trims blanks first and looks for an
// address; password recovery wants the whole text to be one.
class EmailValidator
{
public:
    // Empty → invalid; blanks and tabs (not line breaks) trimmed; case-insensitive.
    static bool validateTrimmed(const QString& text);
    // The whole text, untrimmed; none → invalid.
    static bool validatePlain(const OptionalText& text);
};
