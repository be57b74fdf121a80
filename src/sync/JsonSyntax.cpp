#include "sync/JsonSyntax.h"

#include <vector>

namespace {
class Scanner
{
public:
    explicit Scanner(QByteArrayView text)
        : m_p(text.data())
        , m_end(text.data() + text.size())
    {}

    bool document()
    {
        skipSpace();
        if (m_p == m_end || (*m_p != '[' && *m_p != '{'))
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

    bool number()
    {
        if (m_p != m_end && *m_p == '-')
            ++m_p;
        if (m_p == m_end || !isDigit(*m_p))
            return false;
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return false;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p == m_end || !isDigit(*m_p))
                return false;
            while (m_p != m_end && isDigit(*m_p))
                ++m_p;
        }
        return true;
    }

    bool string()
    {
        ++m_p; // the opening quote
        while (m_p != m_end) {
            const unsigned char c = static_cast<unsigned char>(*m_p++);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            if (m_p == m_end)
                return false;
            const char escape = *m_p++;
            switch (escape) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                break;
            case 'u':
                for (int i = 0; i < 4; ++i, ++m_p) {
                    if (m_p == m_end || !isHex(*m_p))
                        return false;
                }
                break;
            default:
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
                continue;
            }
            // After a value: a separator or the end of the container.
            const char c = *m_p++;
            if (c == open.back()) {
                open.pop_back();
                if (open.empty())
                    return true;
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

    const char* m_p;
    const char* m_end;
};
} // namespace

bool JsonSyntax::isArrayOrObject(QByteArrayView text)
{
    return Scanner(text).document();
}
