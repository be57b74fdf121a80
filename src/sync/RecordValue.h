#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonValue>
#include <QTimeZone>
#include <QVariant>

// One value of a data-set record as an importer reads it, with the meaning JsonValues gives a
// QJsonValue. Read straight from the record's text, a value is a view of its bytes (a text
// without escapes, a whole number, true, false, null, or the text of an array or object), so
// a text can be stored without being converted twice; read from a parsed record, it holds the
// QJsonValue. Either way the importers see the same values.
class RecordValue
{
public:
    enum class Kind { Missing, Null, False, True, Integer, Text, Array, Object, Json };

    RecordValue() = default;
    static RecordValue text(QByteArrayView utf8) { return {Kind::Text, utf8, 0}; }
    static RecordValue integer(QByteArrayView digits, qint64 value)
    {
        return {Kind::Integer, digits, value};
    }
    static RecordValue ofKind(Kind kind, QByteArrayView bytes = {}) { return {kind, bytes, 0}; }
    static RecordValue json(const QJsonValue& value);

    Kind kind() const { return m_kind; }
    // Back to missing.
    void reset()
    {
        if (m_kind == Kind::Json)
            m_json = QJsonValue();
        m_kind = Kind::Missing;
    }
    bool isNullOrMissing() const;
    // A text read from the record's bytes: its UTF-8 bytes (without quotes or escapes).
    bool isUtf8Text() const { return m_kind == Kind::Text; }
    QByteArrayView utf8() const { return m_bytes; }

    // The value as QJsonObject::value() would give it.
    QJsonValue toJson() const;
    // JsonValues::asSent, asText and length of the value.
    QVariant asSent() const;
    QVariant asText() const;
    qsizetype length() const;
    // Whether it is the text given (compared exactly).
    bool isText(QByteArrayView latin1) const;
    bool isArray() const;
    // An array with at least one element.
    bool isNonEmptyArray() const;
    // JsonValues::orderDate of the value.
    QDateTime orderDate(const QTimeZone& zone) const;
    // The text "%@" writes for each element of an array, joined by ", ".
    QString elementTexts() const;

private:
    RecordValue(Kind kind, QByteArrayView bytes, qint64 number)
        : m_kind(kind)
        , m_bytes(bytes)
        , m_integer(number)
    {}

    Kind m_kind = Kind::Missing;
    QByteArrayView m_bytes;
    qint64 m_integer = 0;
    QJsonValue m_json;
};
