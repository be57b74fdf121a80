#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Standard Base64 (RFC 4648 alphabet with '=' padding, no line breaks).
class Base64
{
public:
    static QByteArray encode(QByteArrayView data);

    // Fails on any character outside the alphabet (line breaks and blanks included), on a
    // length that is not a multiple of 4 and on padding anywhere but at the end.
    static std::optional<QByteArray> decodeStrict(QByteArrayView text);

    // Skips characters outside the alphabet; the first '=' ends the data. Fails only when the
    // remaining characters cannot form whole bytes (one character too many).
    static std::optional<QByteArray> decodeLenient(QByteArrayView text);
};
