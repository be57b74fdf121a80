#include "platform/net/ContentDecoding.h"

#include <QList>

#include <zlib.h>

#include <climits>

namespace {

// windowBits as zlib counts them: 16 + 15 a gzip member, 15 a zlib stream, -15 raw deflate.
std::optional<QByteArray> inflateAll(QByteArrayView input, int windowBits, qint64 limit)
{
    QByteArray out;
    qsizetype consumed = 0;
    // A gzip body may hold several members one after another; each decodes into the same text.
    do {
        z_stream stream{};
        if (inflateInit2(&stream, windowBits) != Z_OK)
            return std::nullopt;
        const QByteArrayView rest = input.sliced(consumed);
        if (rest.size() > qsizetype(UINT_MAX)) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest.data()));
        stream.avail_in = uInt(rest.size());
        int status = Z_OK;
        while (status != Z_STREAM_END) {
            constexpr qsizetype chunk = 64 * 1024;
            const qsizetype start = out.size();
            out.resize(start + chunk);
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + start);
            stream.avail_out = uInt(chunk);
            status = inflate(&stream, Z_NO_FLUSH);
            out.resize(start + (chunk - qsizetype(stream.avail_out)));
            // Not the coding it claims, past the limit, or cut off inside the stream.
            const bool truncated = status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0;
            if ((status != Z_OK && status != Z_STREAM_END) || out.size() > limit || truncated) {
                inflateEnd(&stream);
                return std::nullopt;
            }
        }
        consumed += rest.size() - qsizetype(stream.avail_in);
        inflateEnd(&stream);
    } while (windowBits > 16 && consumed < input.size());
    if (consumed != input.size())
        return std::nullopt; // bytes after the end of the stream
    return out;
}

std::optional<QByteArray> decodeOne(const QByteArray& coding, QByteArrayView body, qint64 limit)
{
    if (coding == "identity")
        return body.size() > limit ? std::nullopt : std::optional<QByteArray>(body.toByteArray());
    if (coding == "gzip" || coding == "x-gzip")
        return inflateAll(body, 16 + MAX_WBITS, limit);
    if (coding == "deflate") {
        // Meant as a zlib stream; some servers send raw deflate data under the same name.
        if (auto zlib = inflateAll(body, MAX_WBITS, limit))
            return zlib;
        return inflateAll(body, -MAX_WBITS, limit);
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> ContentDecoding::decode(QByteArrayView contentEncoding,
                                                  QByteArrayView body, qint64 limit)
{
    QList<QByteArray> codings;
    for (const QByteArray& part : contentEncoding.toByteArray().split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty())
            codings.append(coding);
    }
    std::optional<QByteArray> decoded = body.toByteArray();
    // Nothing to decode (a reply without content may still name a coding).
    if (body.isEmpty())
        return decoded;
    // The last coding named was applied last: it comes off first.
    for (auto it = codings.crbegin(); it != codings.crend(); ++it) {
        decoded = decodeOne(*it, *decoded, limit);
        if (!decoded)
            return std::nullopt;
    }
    return decoded;
}
