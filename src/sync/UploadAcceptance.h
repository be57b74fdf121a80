#pragma once

#include "platform/net/NetworkResult.h"

#include <QString>

// Whether the back end took an uploaded order, disbursement or call report. Only an accepted
// record is removed from the device, so the rule errs on the side of keeping: a status 200
// whose body, as UTF-8 text, holds the back end's reference "[PREFIX:NUMBER]" (a "[" before the
// first "]" with ":" between them), longer than one character, without the word "error"
// (lower case), and that is not a markup page (the page of an ended session).
class UploadAcceptance
{
public:
    static bool isAccepted(const NetworkResult& result);
    static bool isAcceptedText(const QString& body);
};
