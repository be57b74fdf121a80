#include "sync/JsonSyntax.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

namespace {
class Scanner
{
public:
    explicit Scanner(QByteArrayView text, QList<JsonSyntax::Span>* elements = nullptr)
        : m_begin(text.data())
        , m_p(text.data())
        , m_end(text.data() + text.size())
        , m_elements(elements)
    {}

    bool document()
    {
        // A byte-order mark may open the text.
        if (m_end - m_p >= 3 && static_cast<unsigned char>(m_p[0]) == 0xef &&
            static_cast<unsigned char>(m_p[1]) == 0xbb &&
            static_cast<unsigned char>(m_p[2]) == 0xbf)
            m_p += 3;
        skipSpace();
        if (m_p == m_end || (*m_p != '[' && *m_p != '{'))
            return false;
        if (m_elements && *m_p != '[')
            return false;
        if (!value())
            return false;
        skipSpace();
        return m_p == m_end;
    }

private:
    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool literal(const char* word)
    {
        for (; *word != '\0'; ++word, ++m_p) {
            if (m_p == m_end || *m_p != *word)
                return false;
        }
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isHex(char c)
    {
        return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    // Numbers as the platform reader takes them: an optional minus, digits (a leading zero
    // alone), an optional fraction and exponent; "1." and ".5" pass there, so they pass here.
    bool number()
    {
        const char* start = m_p;
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        int digits = 0;
        if (m_p != m_end && *m_p == '0') {
            ++m_p;
            ++digits;
        } else {
            while (m_p != m_end && isDigit(*m_p)) {
                ++m_p;
                ++digits;
            }
        }
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            while (m_p != m_end && isDigit(*m_p)) {
                ++m_p;
                ++digits;
            }
        }
        if (digits == 0 || m_p == start)
            return false;
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return false;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        // A number a double cannot hold (too large or too small) is refused there too.
        double value = 0;
        const std::from_chars_result read = std::from_chars(start, m_p, value);
        return read.ec == std::errc() && read.ptr == m_p && std::isfinite(value);
    }

    // One UTF-8 sequence after its lead byte; overlong forms, surrogates and values past
    // U+10FFFF are refused, as the platform reader refuses them.
    bool utf8(unsigned char lead)
    {
        int length = 0;
        char32_t code = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 1;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 2;
            code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        for (int i = 0; i < length; ++i, ++m_p) {
            if (m_p == m_end || (static_cast<unsigned char>(*m_p) & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (static_cast<unsigned char>(*m_p) & 0x3f);
        }
        if ((length == 2 && code < 0x800) || (length == 3 && code < 0x10000) || code > 0x10ffff ||
            (code >= 0xd800 && code <= 0xdfff))
            return false;
        return true;
    }

    // Whether any of eight bytes is a quote, a backslash or not ASCII (the bytes a text's
    // plain run stops at): most of a reply is such runs, passed over a word at a time.
    static bool stopsPlainRun(std::uint64_t bytes)
    {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        constexpr std::uint64_t highs = 0x8080808080808080ULL;
        const auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
        return ((bytes & highs) | hasZero(bytes ^ (ones * '"')) | hasZero(bytes ^ (ones * '\\'))) !=
               0;
    }

    bool string()
    {
        ++m_p; // the opening quote
        while (m_p != m_end) {
            if (m_end - m_p >= 8) {
                std::uint64_t bytes;
                std::memcpy(&bytes, m_p, sizeof bytes);
                if (!stopsPlainRun(bytes)) {
                    m_p += 8;
                    continue;
                }
            }
            const unsigned char c = static_cast<unsigned char>(*m_p++);
            if (c == '"')
                return true;
            if (c >= 0x80) {
                if (!utf8(c))
                    return false;
                continue;
            }
            if (c != '\\')
                continue;
            if (m_p == m_end)
                return false;
            // The platform reader takes any escaped character; \u needs four hex digits.
            if (*m_p++ != 'u')
                continue;
            for (int i = 0; i < 4; ++i, ++m_p) {
                if (m_p == m_end || !isHex(*m_p))
                    return false;
            }
        }
        return false;
    }

    // One value, containers walked with an explicit stack.
    bool value()
    {
        std::vector<char> open; // ']' or '}' expected
        bool expectValue = true;
        for (;;) {
            skipSpace();
            if (m_p == m_end)
                return false;
            if (expectValue) {
                const char c = *m_p;
                if (m_elements && open.size() == 1)
                    m_elementStart = m_p;
                if (c == '[' || c == '{') {
                    if (int(open.size()) >= JsonSyntax::maxDepth)
                        return false;
                    open.push_back(c == '[' ? ']' : '}');
                    ++m_p;
                    skipSpace();
                    if (m_p != m_end && *m_p == open.back()) {
                        ++m_p;
                        open.pop_back();
                        expectValue = false;
                        noteElementEnd(open.size());
                    } else if (open.back() == '}') {
                        if (!member())
                            return false;
                    }
                    if (open.empty())
                        return true;
                    continue;
                }
                bool ok = false;
                if (c == '"')
                    ok = string();
                else if (c == 't')
                    ok = literal("true");
                else if (c == 'f')
                    ok = literal("false");
                else if (c == 'n')
                    ok = literal("null");
                else
                    ok = number();
                if (!ok)
                    return false;
                expectValue = false;
                if (open.empty())
                    return true;
                noteElementEnd(open.size());
                continue;
            }
            // After a value: a separator or the end of the container.
            const char c = *m_p++;
            if (c == open.back()) {
                open.pop_back();
                if (open.empty())
                    return true;
                noteElementEnd(open.size());
                continue;
            }
            if (c != ',')
                return false;
            if (open.back() == '}') {
                skipSpace();
                if (!member())
                    return false;
            }
            expectValue = true;
        }
    }

    // A value just ended at this depth: at depth 1 it was an element of the top-level array.
    void noteElementEnd(size_t depth)
    {
        if (m_elements && depth == 1)
            m_elements->append(
                {qsizetype(m_elementStart - m_begin), qsizetype(m_p - m_elementStart)});
    }

    // A member's key and colon; the value follows.
    bool member()
    {
        if (m_p == m_end || *m_p != '"' || !string())
            return false;
        skipSpace();
        if (m_p == m_end || *m_p != ':')
            return false;
        ++m_p;
        return true;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    QList<JsonSyntax::Span>* m_elements;
    const char* m_elementStart = nullptr;
};
} // namespace

bool JsonSyntax::isArrayOrObject(QByteArrayView text)
{
    return Scanner(text).document();
}

std::optional<QList<JsonSyntax::Span>> JsonSyntax::arrayElements(QByteArrayView text)
{
    QList<Span> elements;
    if (!Scanner(text, &elements).document())
        return std::nullopt;
    return elements;
}
