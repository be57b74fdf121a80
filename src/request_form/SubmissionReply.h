#pragma once

#include "platform/ui/MessageBar.h"

#include <QString>

// The reply rules of a request submission: what the back end's text answer means for the
// request (duplicate, accepted with its reference, or not accepted and kept for upload) and
// what the message bar says. Case-sensitive substring tests; plain values.
class SubmissionReply
{
public:
    enum class Outcome { Duplicate, Accepted, Rejected };

    struct Classification
    {
        Outcome outcome = Outcome::Rejected;
        QString bracketText; // accepted: between the first "[" and the first "]"
        QString refprefix;   // accepted: between that "[" and the first ":" after it
        QString reference;   // accepted: after that ":" up to the "]"
    };

    // Tried in order: a markup page (the first character after blanks is "<", an ended
    // session's login page) is not accepted; "DUPLI" is a duplicate; no ":" or "error" is not
    // accepted; "[PREFIX:REF]" (a first "[" before the first "]" with ":" between) is accepted;
    // anything else is not accepted.
    static Classification classify(const QString& reply);

    struct Message
    {
        QString title;
        QString text;
        MessageBar::Type type = MessageBar::Type::Error;
    };
    // Translated, ready for the bar.
    static Message message(const Classification& classification, bool disbursement);
    static Message duplicateMessage();
    static Message rejectedMessage();
    // "Warning" / "Order has been saved to Offline Mode and can be submitted at a later time".
    static Message offlineMessage();
    // "Error" / "Action not completed": a request whose only copy is local could not be stored.
    static Message notStoredMessage();
};
