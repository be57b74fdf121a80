/*
 * Answers the importers' questions about one record value, held either as a view of the record's
 * bytes or as a QJsonValue. Each method branches on the kind: byte-backed kinds are answered from
 * the bytes or the stored integer where that is enough, and the rest go through toJson() or
 * JsonValues. The bytes are not owned, so the record's text must outlive a byte-backed value; the
 * QString and QJsonValue results are copies that may outlive it.
 */
#include "sync/RecordValue.h"

#include "platform/foundation/ValueText.h"
#include "sync/JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <charconv>

using namespace Qt::Literals::StringLiterals;

namespace {
// The array or object a span of a judged record holds.
QJsonValue parsedContainer(QByteArrayView bytes)
{
    // Wrapped in an array, so any value parses alone; the text was judged with its record.
    QByteArray text;
    // The two extra bytes hold the brackets, so the appends need no second allocation.
    text.reserve(bytes.size() + 2);
    text.append('[').append(bytes).append(']');
    return QJsonDocument::fromJson(text).array().at(0);
}
} // namespace

RecordValue RecordValue::json(const QJsonValue& value)
{
    RecordValue result(Kind::Json, {}, 0);
    result.m_json = value;
    return result;
}

bool RecordValue::isNullOrMissing() const
{
    switch (m_kind) {
    case Kind::Missing:
    case Kind::Null:
        return true;
    case Kind::Json:
        return JsonValues::isNullOrMissing(m_json);
    default:
        return false;
    }
}

QJsonValue RecordValue::toJson() const
{
    switch (m_kind) {
    case Kind::Missing:
        return QJsonValue(QJsonValue::Undefined);
    case Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Kind::False:
        return false;
    case Kind::True:
        return true;
    case Kind::Integer:
        return m_integer;
    case Kind::Text:
        return QString::fromUtf8(m_bytes);
    case Kind::Array:
    case Kind::Object:
        return parsedContainer(m_bytes);
    case Kind::Json:
        break;
    }
    return m_json;
}

QVariant RecordValue::asSent() const
{
    switch (m_kind) {
    case Kind::Missing:
    case Kind::Null:
    case Kind::Array:
    case Kind::Object:
        // An array or object gives an invalid QVariant, just as a null does, and is never parsed
        // for it.
        return {};
    case Kind::False:
        return false;
    case Kind::True:
        return true;
    case Kind::Integer:
        return m_integer;
    case Kind::Text:
        return QString::fromUtf8(m_bytes);
    case Kind::Json:
        break;
    }
    return JsonValues::asSent(m_json);
}

QVariant RecordValue::asText() const
{
    if (m_kind == Kind::Text)
        return QString::fromUtf8(m_bytes);
    if (m_kind == Kind::Integer)
        return ValueText::longText(m_integer);
    return JsonValues::asText(toJson());
}

qsizetype RecordValue::length() const
{
    if (m_kind == Kind::Missing || m_kind == Kind::Null)
        return 0;
    if (m_kind != Kind::Text)
        return JsonValues::length(toJson());
    // UTF-16 units of valid UTF-8: every byte but the continuation bytes, and one more for
    // each character beyond the basic plane (a pair of units).
    qsizetype units = 0;
    // For example, é is the bytes c3 a9: c3 counts one and a9 none, so 1. An emoji such as f0 9f
    // 98 80 counts f0 twice and the other three not at all, so 2, as QString::size() would say.
    for (const char c : m_bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xc0) != 0x80)
            ++units;
        if (byte >= 0xf0)
            ++units;
    }
    return units;
}

bool RecordValue::isText(QByteArrayView latin1) const
{
    // The argument has to be ASCII for both branches to agree: here raw UTF-8 bytes are compared,
    // below Latin-1 characters, and é is two bytes in the first but one in the second.
    if (m_kind == Kind::Text)
        return m_bytes == latin1;
    if (m_kind == Kind::Json)
        return m_json.isString() && m_json.toString() == QLatin1StringView(latin1);
    return false;
}

bool RecordValue::isArray() const
{
    return m_kind == Kind::Array || (m_kind == Kind::Json && m_json.isArray());
}

bool RecordValue::isNonEmptyArray() const
{
    if (m_kind == Kind::Json)
        return m_json.isArray() && !m_json.toArray().isEmpty();
    if (m_kind != Kind::Array)
        return false;
    // The first character after the opening bracket that is not white space decides, so nothing is
    // parsed: "[ ]" is empty, "[ 0]" is not.
    for (const char c : m_bytes.sliced(1)) {
        if (c == ']')
            return false;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return true;
    }
    return false;
}

QDateTime RecordValue::orderDate(const QTimeZone& zone) const
{
    if (m_kind == Kind::Text)
        return JsonValues::orderDate(m_bytes, zone);
    if (m_kind == Kind::Json)
        return JsonValues::orderDate(m_json, zone);
    // Numbers, booleans, containers and nulls read from bytes have no date: the result is an
    // invalid QDateTime.
    return {};
}

QString RecordValue::elementTexts() const
{
    if (m_kind == Kind::Array) {
        // Whole numbers only, the common form, are written straight from their digits.
        QStringList texts;
        // The range leaves out both brackets, so reaching its end means every element was read.
        const char* p = m_bytes.data() + 1;
        const char* end = m_bytes.data() + m_bytes.size() - 1;
        bool plain = true;
        while (plain) {
            while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ','))
                ++p;
            if (p == end)
                break;
            qint64 number = 0;
            const std::from_chars_result read = std::from_chars(p, end, number);
            // A number must also end at a separator: for 2.5 from_chars reads 2 and stops at the
            // point, so the element is not plain. An overflowing number or a quoted text fails
            // through the error code.
            plain = read.ec == std::errc() &&
                    (read.ptr == end || *read.ptr == ',' || *read.ptr == ' ' || *read.ptr == '\t' ||
                     *read.ptr == '\n' || *read.ptr == '\r');
            if (plain) {
                texts.append(ValueText::longText(number));
                p = read.ptr;
            }
        }
        // "[3, 14]" returns "3, 14" here and an empty array an empty string. After "[1, 2.5]" the
        // collected 1 is dropped and the whole array is parsed below.
        if (plain)
            return texts.join(u", "_s);
    }
    QStringList texts;
    for (const QJsonValue& element : toJson().toArray())
        texts.append(ValueText::jsonText(element).value_or(QString()));
    return texts.join(u", "_s);
}
