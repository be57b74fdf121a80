#include "sync/RecordReader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <cstring>

namespace {
// The parser drops a byte-order mark that opens a text or key: such a record is left to it.
bool opensWithByteOrderMark(QByteArrayView text)
{
    return text.size() >= 3 && text[0] == '\xef' && text[1] == '\xbb' && text[2] == '\xbf';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Cursor
{
public:
    Cursor(const char* begin, const char* end)
        : m_p(begin)
        , m_end(end)
    {}

    bool atEnd() const { return m_p == m_end; }
    char peek() const { return *m_p; }
    const char* position() const { return m_p; }
    void skipSpace()
    {
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
    }
    bool take(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    // A text after its opening quote, up to the closing one; false at an escape.
    bool plainText(QByteArrayView& text)
    {
        const char* start = m_p;
        const auto* quote = static_cast<const char*>(std::memchr(m_p, '"', size_t(m_end - m_p)));
        if (!quote || std::memchr(start, '\\', size_t(quote - start)))
            return false;
        text = QByteArrayView(start, quote - start);
        m_p = quote + 1;
        return true;
    }

    // Any value, passed over; its text.
    bool skipValue(QByteArrayView& text)
    {
        const char* start = m_p;
        if (m_p == m_end)
            return false;
        if (*m_p == '"') {
            ++m_p;
            if (!skipText())
                return false;
        } else if (*m_p == '[' || *m_p == '{') {
            int depth = 0;
            while (m_p != m_end) {
                const char c = *m_p++;
                if (!isStructural(c))
                    continue;
                if (c == '"') {
                    if (!skipText())
                        return false;
                } else if (c == '[' || c == '{') {
                    ++depth;
                } else if (--depth == 0) {
                    break;
                }
            }
            if (depth != 0)
                return false;
        } else {
            while (m_p != m_end && *m_p != ',' && *m_p != '}' && *m_p != ']' && !isSpace(*m_p))
                ++m_p;
        }
        text = QByteArrayView(start, m_p - start);
        return true;
    }

private:
    static bool isStructural(char c)
    {
        return c == '"' || c == '[' || c == ']' || c == '{' || c == '}';
    }

    // The rest of a text after its opening quote, escapes included: a quote ends it unless an
    // odd number of backslashes stands before it.
    bool skipText()
    {
        for (;;) {
            const auto* quote =
                static_cast<const char*>(std::memchr(m_p, '"', size_t(m_end - m_p)));
            if (!quote)
                return false;
            const char* before = quote;
            while (before != m_p && before[-1] == '\\')
                --before;
            m_p = quote + 1;
            if ((quote - before) % 2 == 0)
                return true;
        }
    }

    const char* m_p;
    const char* m_end;
};

// A scalar's text as the direct reading takes it; false for what it leaves to the parser.
bool scalar(QByteArrayView text, RecordValue& value)
{
    if (text == "true") {
        value = RecordValue::ofKind(RecordValue::Kind::True);
        return true;
    }
    if (text == "false") {
        value = RecordValue::ofKind(RecordValue::Kind::False);
        return true;
    }
    if (text == "null") {
        value = RecordValue::ofKind(RecordValue::Kind::Null);
        return true;
    }
    // Whole numbers a 64-bit integer holds, as the parser keeps them; fractions and exponents
    // are the parser's.
    qint64 number = 0;
    const std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), number);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size())
        return false;
    value = RecordValue::integer(text, number);
    return true;
}
} // namespace

RecordReader::RecordReader(std::initializer_list<const char*> keys)
{
    int slot = 0;
    for (const char* key : keys)
        m_slots.insert(QString::fromLatin1(key), slot++);
    m_values.resize(size_t(slot));
    m_seen.resize(size_t(slot));
}

void RecordReader::clear()
{
    for (RecordValue& value : m_values)
        value.reset();
}

int RecordReader::slotOf(QByteArrayView key) const
{
    // The keys looked for are ASCII, so the key's bytes compare as Latin-1 characters: a key
    // with other bytes matches none of them.
    return m_slots.position(QLatin1StringView(key.data(), key.size()));
}

bool RecordReader::read(QByteArrayView object)
{
    clear();
    std::fill(m_seen.begin(), m_seen.end(), false);
    Cursor cursor(object.data(), object.data() + object.size());
    cursor.skipSpace();
    if (!cursor.take('{'))
        return false;
    cursor.skipSpace();
    if (cursor.take('}'))
        return true;
    for (;;) {
        QByteArrayView key;
        if (!cursor.take('"') || !cursor.plainText(key) || opensWithByteOrderMark(key))
            return false;
        cursor.skipSpace();
        if (!cursor.take(':'))
            return false;
        cursor.skipSpace();
        const int slot = slotOf(key);
        if (cursor.atEnd())
            return false;
        if (slot < 0) {
            QByteArrayView skipped;
            if (!cursor.skipValue(skipped))
                return false;
        } else {
            // The parser keeps the last of twice-given keys; such a record is left to it.
            if (m_seen[size_t(slot)])
                return false;
            m_seen[size_t(slot)] = true;
            RecordValue& value = m_values[size_t(slot)];
            const char first = cursor.peek();
            if (first == '"') {
                cursor.take('"');
                QByteArrayView text;
                if (!cursor.plainText(text))
                    return false;
                if (opensWithByteOrderMark(text))
                    return false;
                value = RecordValue::text(text);
            } else {
                QByteArrayView text;
                if (!cursor.skipValue(text))
                    return false;
                if (first == '[')
                    value = RecordValue::ofKind(RecordValue::Kind::Array, text);
                else if (first == '{')
                    value = RecordValue::ofKind(RecordValue::Kind::Object, text);
                else if (!scalar(text, value))
                    return false;
            }
        }
        cursor.skipSpace();
        if (cursor.take(','))
            cursor.skipSpace();
        else
            return cursor.take('}');
    }
}

void RecordReader::read(const QJsonObject& object)
{
    clear();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const int slot = m_slots.position(it.key());
        if (slot >= 0)
            m_values[size_t(slot)] = RecordValue::json(it.value());
    }
}

void RecordReader::forEachObject(const RecordValue& array, const std::function<void()>& visit)
{
    if (array.kind() == RecordValue::Kind::Json) {
        for (const QJsonValue& element : array.toJson().toArray()) {
            if (!element.isObject())
                continue;
            read(element.toObject());
            visit();
        }
        return;
    }
    if (array.kind() != RecordValue::Kind::Array)
        return;
    const QByteArrayView text = array.utf8();
    Cursor cursor(text.data() + 1, text.data() + text.size() - 1);
    for (;;) {
        cursor.skipSpace();
        if (cursor.atEnd())
            return;
        const bool isObject = cursor.peek() == '{';
        QByteArrayView element;
        if (!cursor.skipValue(element))
            return;
        if (isObject) {
            if (!read(element))
                read(parsedObject(element));
            visit();
        }
        cursor.skipSpace();
        cursor.take(',');
    }
}

QJsonObject RecordReader::parsedObject(QByteArrayView object)
{
    // The bytes are read in place; the document copies what it keeps.
    const QByteArray text = QByteArray::fromRawData(object.data(), object.size());
    return QJsonDocument::fromJson(text).object();
}
