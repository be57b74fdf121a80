/*
 * Reads the back end's text answer to a submission and words the matching message. classify()
 * starts from Rejected and changes the outcome only once a test has passed, so each plain early
 * return means the request was not accepted. message() takes that result and builds the success
 * text from the bracketed reference, or hands over to the fixed duplicate and rejected messages.
 */
#include "request_form/SubmissionReply.h"

#include "platform/foundation/Localization.h"

using namespace Qt::Literals::StringLiterals;

SubmissionReply::Classification SubmissionReply::classify(const QString& reply)
{
    Classification result;
    qsizetype start = 0;
    // A byte order mark (0xFEFF) does not count as a space in Qt, so it is skipped by name;
    // otherwise a page starting with one would miss the "<" test.
    while (start < reply.size() && (reply.at(start).isSpace() || reply.at(start) == QChar(0xFEFF)))
        ++start;
    if (start < reply.size() && reply.at(start) == u'<')
        return result; // a page, not an answer: kept for upload
    // This comes before the tests for ":" and "error", so a duplicate reply is recognised whether
    // or not it contains them.
    if (reply.contains("DUPLI"_L1)) {
        result.outcome = Outcome::Duplicate;
        return result;
    }
    if (!reply.contains(u':') || reply.contains("error"_L1))
        return result;
    const qsizetype open = reply.indexOf(u'[');
    const qsizetype close = reply.indexOf(u']');
    if (open < 0 || close < 0 || open > close)
        return result;
    // The search starts at the bracket, so an earlier colon does not count: "OK: [AB:12]" gives
    // the bracket text "AB:12", the prefix "AB" and the reference "12".
    const qsizetype colon = reply.indexOf(u':', open);
    if (colon < 0 || colon > close)
        return result;
    result.outcome = Outcome::Accepted;
    result.bracketText = reply.mid(open + 1, close - open - 1);
    result.refprefix = reply.mid(open + 1, colon - open - 1);
    result.reference = reply.mid(colon + 1, close - colon - 1);
    return result;
}

SubmissionReply::Message SubmissionReply::message(const Classification& classification,
                                                  bool disbursement)
{
    switch (classification.outcome) {
    case Outcome::Duplicate:
        return duplicateMessage();
    case Outcome::Rejected:
        return rejectedMessage();
    case Outcome::Accepted:
        break;
    }
    // The blanks at the joins belong to the translated pieces, so a translation has to keep them.
    const QString kind = localized(disbursement ? u"Disbursement "_s : u"Order "_s);
    return {localized(u"Success"_s),
            kind + classification.bracketText +
                localized(u" has been successfully submitted for processing"_s),
            MessageBar::Type::Success};
}

SubmissionReply::Message SubmissionReply::duplicateMessage()
{
    return {localized(u"Error"_s),
            localized(u"Order has been duplicated, it can't be registered"_s),
            MessageBar::Type::Error};
}

SubmissionReply::Message SubmissionReply::rejectedMessage()
{
    return {localized(u"Error"_s),
            localized(u"Server could not be contacted.  Order has been saved to Offline Mode and "
                      u"can be submitted at a later time"_s),
            MessageBar::Type::Error};
}

SubmissionReply::Message SubmissionReply::offlineMessage()
{
    return {
        localized(u"Warning"_s),
        localized(u"Order has been saved to Offline Mode and can be submitted at a later time"_s),
        MessageBar::Type::Error};
}

SubmissionReply::Message SubmissionReply::notStoredMessage()
{
    return {localized(u"Error"_s), localized(u"Action not completed"_s), MessageBar::Type::Error};
}
