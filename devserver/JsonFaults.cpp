/*
 * Rewrites a JSON body into an unexpected shape chosen by the fault's kind. reshape parses the
 * body and first settles the faults that concern it as a whole: nesting, long text and the wrong
 * top-level kind. The remaining kinds go to reshaped, which walks the value recursively and builds
 * a changed copy. reshapes tells whether a kind is handled here; another kind passed to reshape
 * would leave the JSON values unchanged but write them compactly. Nothing is kept between calls.
 */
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
    // Fifteen digits stay below 2^53, so the number is exact even for a reader that holds JSON
    // numbers as doubles, and toLongLong cannot overflow.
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
    // The length test comes first, as at(10) needs a text longer than ten characters.
    if (text.size() < 19 || text.at(10) != u'T')
        return std::nullopt;
    // The first 19 characters end with the seconds, so a fraction after them is ignored:
    // "2024-01-08T08:30:15.5" becomes "08/01/2024 08:30".
    const QDateTime time = QDateTime::fromString(text.left(19), u"yyyy-MM-ddTHH:mm:ss"_s);
    if (!time.isValid())
        return std::nullopt;
    return time.toString(u"dd/MM/yyyy HH:mm"_s);
}

// A value of another JSON type: a text for a number or a truth value, a number for a text,
// an object for an array and a text for an object.
QJsonValue otherType(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return QJsonValue(7);
    case QJsonValue::Double:
    case QJsonValue::Bool:
        return QJsonValue(u"not a number"_s);
    case QJsonValue::Array:
        return QJsonObject{{u"Items"_s, value}};
    case QJsonValue::Object:
        return QJsonValue(u"not an object"_s);
    default:
        return QJsonValue(false);
    }
}

constexpr qsizetype kLongTextBytes = 10 * 1000 * 1000;
constexpr int kNestingDepth = 1000;

// The first text value found, depth first, made 10 MB long; true once done.
bool lengthenFirstText(QJsonValue& value)
{
    if (value.isString()) {
        value = QJsonValue(value.toString() + QString(kLongTextBytes, u'x'));
        return true;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            // Qt hands out elements by value, so a changed copy has to be written back at each
            // level on the way up.
            QJsonValue element = array.at(i);
            if (lengthenFirstText(element)) {
                array.replace(i, element);
                value = array;
                return true;
            }
        }
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        // QJsonObject iterates in key order, so the search follows the sorted keys and not the
        // order in which the body wrote them.
        for (auto it = object.begin(); it != object.end(); ++it) {
            QJsonValue member = it.value();
            if (lengthenFirstText(member)) {
                it.value() = member;
                value = object;
                return true;
            }
        }
    }
    return false;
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
        // Arrays without an object get no strangers; [{...}] becomes [42, "text", null, [1], true,
        // {...}], with the real elements after the five others.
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
            // The key is dropped at whatever depth it occurs, because the walk gets here for
            // nested objects too.
            if (fault.kind == FaultRule::Kind::MissingKey &&
                it.key().compare(fault.key, Qt::CaseInsensitive) == 0)
                continue;
            // Wrong types replaces a member whole and does not descend into it: {"a": [1]} becomes
            // {"a": {"Items": [1]}}.
            out.insert(it.key(), fault.kind == FaultRule::Kind::WrongTypes
                                     ? otherType(it.value())
                                     : reshaped(it.value(), fault));
        }
        return out;
    }
    // Leading zeros are lost on the way, "0012" going out as 12.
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
    case FaultRule::Kind::LongText:
    case FaultRule::Kind::Deep:
    case FaultRule::Kind::WrongTypes:
        return true;
    default:
        return false;
    }
}

QByteArray JsonFaults::reshape(const FaultRule& fault, const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const bool json = error.error == QJsonParseError::NoError && !document.isNull();
    // Nesting comes before the JSON test, since it needs no parsed value: a body that is not JSON
    // leaves 1,000 nested arrays with nothing inside.
    if (fault.kind == FaultRule::Kind::Deep)
        return QByteArray(kNestingDepth, '[') + (json ? body : QByteArray()) +
               QByteArray(kNestingDepth, ']');
    if (fault.kind == FaultRule::Kind::LongText && !json)
        return QByteArray(kLongTextBytes, 'x');
    if (!json)
        return body;
    if (fault.kind == FaultRule::Kind::LongText) {
        QJsonValue top =
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
        // A document with no text anywhere is replaced by an array holding one long text.
        if (!lengthenFirstText(top))
            return QJsonDocument(QJsonArray{QString(kLongTextBytes, u'x')})
                .toJson(QJsonDocument::Compact);
        return top.isArray() ? QJsonDocument(top.toArray()).toJson(QJsonDocument::Compact)
                             : QJsonDocument(top.toObject()).toJson(QJsonDocument::Compact);
    }
    if (fault.kind == FaultRule::Kind::WrongKind) {
        if (document.isArray())
            return QJsonDocument(QJsonObject{{u"Items"_s, document.array()}})
                .toJson(QJsonDocument::Compact);
        return QJsonDocument(QJsonArray{document.object()}).toJson(QJsonDocument::Compact);
    }
    const QJsonValue top =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // reshaped keeps an array an array and an object an object, so the result can be written back
    // as a document.
    const QJsonValue out = reshaped(top, fault);
    return out.isArray() ? QJsonDocument(out.toArray()).toJson(QJsonDocument::Compact)
                         : QJsonDocument(out.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace devserver
