#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The bodies a server sends compressed although every call asks for "identity": decoded here,
// with a bound on the decoded size, since a small compressed body can inflate without end.
class ContentDecoding
{
public:
    // The body decoded by its Content-Encoding header ("gzip", "x-gzip", "deflate", "identity",
    // or a list of them, applied in order); absent for any other coding, a body that does not
    // decode, or one that decodes past limit bytes.
    static std::optional<QByteArray> decode(QByteArrayView contentEncoding, QByteArrayView body,
                                            qint64 limit);
};
