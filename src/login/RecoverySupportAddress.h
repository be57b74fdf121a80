#pragma once

#include "platform/foundation/OptionalText.h"

#include <QString>

// The support e-mail address the password-recovery screen offers: made from the client name
// ("<name>-support@kestrova.com", the name lower-cased and cut to its letters and digits), with
// an address of their own for two clients and a general one when the name gives nothing.
class RecoverySupportAddress
{
public:
    static constexpr const char* suffix = "-support";
    static constexpr const char* mailDomain = "kestrova.com";
    static constexpr const char* generalAddress = "support@kestrova.com";

    static QString forClient(const OptionalText& clientName);
    // The address the pattern makes from a client name (the two fixed addresses aside).
    static QString formedFrom(const QString& clientName);
};
