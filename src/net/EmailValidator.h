#pragma once

#include "platform/foundation/OptionalText.h"

// The two e-mail checks of the screens: the request form trims blanks first and looks for an
// address; password recovery wants the whole text to be one.
class EmailValidator
{
public:
    // Empty → invalid; trimmed as trimmed() trims; case-insensitive.
    static bool validateTrimmed(const QString& text);
    // The whole text, untrimmed; none → invalid.
    static bool validatePlain(const OptionalText& text);

    // Blanks, tabs and the other space separators (a no-break space, say) off both ends; line
    // breaks stay. The request form's addresses are checked and sent in this form, so what
    // passed the check is what goes out.
    static QString trimmed(const QString& text);
};
