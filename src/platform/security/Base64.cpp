/*
 * Encodes Base64 through Qt and decodes it with a lookup table built at compile time. Strict
 * decoding refuses a text with a foreign character, while lenient decoding skips such characters
 * and stops at the first '='. Both pass bare alphabet characters, without padding, to one shared
 * decoder.
 */
#include "platform/security/Base64.h"

#include <array>

namespace {
constexpr signed char invalid = -1;

constexpr std::array<signed char, 256> makeTable()
{
    std::array<signed char, 256> table{};
    for (auto& entry : table)
        entry = invalid;
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return table;
}

constexpr std::array<signed char, 256> table = makeTable();

int sextet(char c)
{
    // Without the cast, a byte above 127 would be a negative index where char is signed.
    return table[static_cast<unsigned char>(c)];
}

// Decodes characters that are all in the alphabet; 2 or 3 trailing characters give 1 or 2
// bytes.
std::optional<QByteArray> decodeClean(QByteArrayView clean)
{
    // A single left-over character carries 6 bits, too few for a byte.
    if (clean.size() % 4 == 1)
        return std::nullopt;
    QByteArray out;
    out.reserve(clean.size() / 4 * 3 + 2);
    quint32 accumulator = 0;
    int bits = 0;
    for (const char c : clean) {
        // For "TWE", the values 19 and 22 give 12 bits, so 0x4D goes out and 4 bits stay; 4 makes
        // them 10, 0x61 goes out and the last 2 bits are dropped.
        accumulator = (accumulator << 6) | static_cast<quint32>(sextet(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(static_cast<char>((accumulator >> bits) & 0xff));
        }
    }
    return out;
}
} // namespace

QByteArray Base64::encode(QByteArrayView data)
{
    return data.toByteArray().toBase64();
}

std::optional<QByteArray> Base64::decodeStrict(QByteArrayView text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    if (!text.isEmpty() && text.back() == '=') {
        padding = 1;
        if (text.size() >= 2 && text[text.size() - 2] == '=')
            padding = 2;
    }
    // At most two '=' are taken off; one further in, as in "A===", stays in the body and is
    // refused below.
    const QByteArrayView body = text.first(text.size() - padding);
    for (const char c : body) {
        if (sextet(c) == invalid)
            return std::nullopt;
    }
    return decodeClean(body);
}

std::optional<QByteArray> Base64::decodeLenient(QByteArrayView text)
{
    QByteArray clean;
    clean.reserve(text.size());
    for (const char c : text) {
        if (c == '=')
            break;
        if (sextet(c) != invalid)
            clean.append(c);
    }
    return decodeClean(clean);
}
