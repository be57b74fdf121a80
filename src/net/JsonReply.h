#pragma once

#include "platform/net/NetworkResult.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// The test of the loaders that expect JSON: no reply (transport error or a status other than
// 200), ended session (200 with a body that is not a JSON array or object: the page the server
// answers once the web cookie has expired), empty (an empty array or object) or data.
class JsonReply
{
public:
    enum class Outcome { NoReply, EndedSession, Empty, Data };

    static JsonReply judge(const NetworkResult& result);

    Outcome outcome() const { return m_outcome; }
    bool hasData() const { return m_outcome == Outcome::Data; }
    // The parsed array or object (empty and data); undefined otherwise.
    QJsonValue value() const { return m_value; }
    QJsonArray array() const { return m_value.toArray(); }
    QJsonObject object() const { return m_value.toObject(); }

private:
    JsonReply(Outcome outcome, QJsonValue value);

    Outcome m_outcome;
    QJsonValue m_value;
};
