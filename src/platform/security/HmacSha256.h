#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// HMAC with SHA-256.
class HmacSha256
{
public:
    static constexpr qsizetype tagLength = 32;

    // The 32-byte tag, or absent when the library fails.
    static std::optional<QByteArray> compute(QByteArrayView key, QByteArrayView data);
};
