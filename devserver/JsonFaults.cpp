#include "JsonFaults.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

bool allDigits(const QString& text)
{
    if (text.isEmpty() || text.size() > 15)
        return false;
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// A text in the services' date-time pattern (fractions of a second allowed) in another one.
std::optional<QString> inOtherPattern(const QString& text)
{
    if (text.size() < 19 || text.at(10) != u'T')
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(text.left(19), u"yyyy-MM-ddTHH:mm:ss"_s);
    if (!time.isValid())
        return std::nullopt;
    return time.toString(u"dd/MM/yyyy HH:mm"_s);
}

QJsonValue reshaped(const QJsonValue& value, const FaultRule& fault)
{
    if (value.isArray()) {
        QJsonArray out;
        bool objects = false;
        for (const QJsonValue& element : value.toArray()) {
            objects = objects || element.isObject();
            out.append(reshaped(element, fault));
        }
        if (fault.kind == FaultRule::Kind::NonObjects && objects) {
            const QJsonArray strangers{42, u"text"_s, QJsonValue(QJsonValue::Null), QJsonArray{1},
                                       true};
            for (qsizetype i = 0; i < strangers.size(); ++i)
                out.insert(i, strangers.at(i));
        }
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (fault.kind == FaultRule::Kind::MissingKey &&
                it.key().compare(fault.key, Qt::CaseInsensitive) == 0)
                continue;
            out.insert(it.key(), reshaped(it.value(), fault));
        }
        return out;
    }
    if (fault.kind == FaultRule::Kind::Numbers && value.isString() && allDigits(value.toString()))
        return QJsonValue(value.toString().toLongLong());
    if (fault.kind == FaultRule::Kind::OtherDates && value.isString()) {
        if (const std::optional<QString> other = inOtherPattern(value.toString()))
            return QJsonValue(*other);
    }
    return value;
}

} // namespace

bool JsonFaults::reshapes(const FaultRule& fault)
{
    switch (fault.kind) {
    case FaultRule::Kind::WrongKind:
    case FaultRule::Kind::NonObjects:
    case FaultRule::Kind::Numbers:
    case FaultRule::Kind::MissingKey:
    case FaultRule::Kind::OtherDates:
        return true;
    default:
        return false;
    }
}

QByteArray JsonFaults::reshape(const FaultRule& fault, const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return body;
    if (fault.kind == FaultRule::Kind::WrongKind) {
        if (document.isArray())
            return QJsonDocument(QJsonObject{{u"Items"_s, document.array()}})
                .toJson(QJsonDocument::Compact);
        return QJsonDocument(QJsonArray{document.object()}).toJson(QJsonDocument::Compact);
    }
    const QJsonValue top =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    const QJsonValue out = reshaped(top, fault);
    return out.isArray() ? QJsonDocument(out.toArray()).toJson(QJsonDocument::Compact)
                         : QJsonDocument(out.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace devserver
