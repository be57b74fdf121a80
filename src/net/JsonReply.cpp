/*
 * Sorts a network result into one of four outcomes, testing transport and status before the body
 * is parsed. A parse failure under status 200 is read as an ended session, so an empty body lands
 * there too.
 */
#include "net/JsonReply.h"

#include <QJsonDocument>
#include <QJsonParseError>

JsonReply::JsonReply(Outcome outcome, QJsonValue value)
    : m_outcome(outcome)
    , m_value(std::move(value))
{}

JsonReply JsonReply::judge(const NetworkResult& result)
{
    if (result.hasTransportError() || result.httpStatus != 200)
        return JsonReply(Outcome::NoReply, QJsonValue(QJsonValue::Undefined));
    // Only a top-level array or object parses, as with the platform's default options.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.body, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return JsonReply(Outcome::EndedSession, QJsonValue(QJsonValue::Undefined));
    if (document.isArray()) {
        const QJsonArray array = document.array();
        return JsonReply(array.isEmpty() ? Outcome::Empty : Outcome::Data, array);
    }
    // Neither an error, null nor an array, so the document holds an object.
    const QJsonObject object = document.object();
    return JsonReply(object.isEmpty() ? Outcome::Empty : Outcome::Data, object);
}
