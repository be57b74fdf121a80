#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

struct evp_mac_ctx_st;

// HMAC with SHA-256.
class HmacSha256
{
public:
    static constexpr qsizetype tagLength = 32;

    // The 32-byte tag, or absent when the library fails.
    static std::optional<QByteArray> compute(QByteArrayView key, QByteArrayView data);

    // A tag computed part by part over data given in steps.
    explicit HmacSha256(QByteArrayView key);
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;
    bool update(QByteArrayView data);
    // The tag over every part given; absent when the library failed at any step.
    std::optional<QByteArray> finish();

private:
    evp_mac_ctx_st* m_context = nullptr;
    bool m_failed = false;
};
