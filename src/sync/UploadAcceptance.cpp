/*
 * Decides from a reply's transport result, status and text whether a record counts as accepted;
 * isAccepted() filters the reply and leaves the wording to isAcceptedText().
 */
#include "sync/UploadAcceptance.h"

#include "net/TextReply.h"

using namespace Qt::Literals::StringLiterals;

bool UploadAcceptance::isAccepted(const NetworkResult& result)
{
    if (result.hasTransportError() || result.httpStatus != 200)
        return false;
    const std::optional<QString> text = TextReply::text(result);
    return text && isAcceptedText(*text);
}

bool UploadAcceptance::isAcceptedText(const QString& body)
{
    if (body.size() <= 1 || body.contains("error"_L1))
        return false;
    // A markup page (an ended session's login page) is never an acceptance, whatever it holds.
    qsizetype start = 0;
    while (start < body.size() && (body.at(start).isSpace() || body.at(start) == QChar(0xFEFF)))
        ++start;
    if (start < body.size() && body.at(start) == u'<')
        return false;
    const qsizetype close = body.indexOf(u']');
    const qsizetype open = body.indexOf(u'[');
    if (open < 0 || close < 0 || open > close)
        return false;
    // The search starts at the bracket, so a colon before it does not count: "ref: [AB:12]" passes
    // with open 5, colon 8 and close 11, while "[AB] :12" fails.
    const qsizetype colon = body.indexOf(u':', open);
    return colon > open && colon < close;
}
