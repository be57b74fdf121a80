#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <utility>

// One web call as the caller describes it: method, URL, exactly the headers to send, the body,
// the two time-outs and an optional check of the server's leaf certificate.
struct NetworkRequest
{
    using Header = std::pair<QByteArray, QByteArray>;
    // Given the DER bytes of the server's leaf certificate after the system's own evaluation
    // has passed; false refuses the server before any request data is sent.
    using LeafCertificateCheck = std::function<bool(const QByteArray& leafDer)>;

    static constexpr std::chrono::milliseconds defaultTimeout{60000};
    // A reply body that arrives compressed is refused once decoded past this: four times 100 MB,
    // taken as the largest reply the development back end's large data set produces.
    static constexpr qint64 defaultDecodedBodyLimit = 400LL * 1000 * 1000;

    QByteArray method = QByteArrayLiteral("POST");
    QUrl url;
    QList<Header> headers;
    QByteArray body;
    // Longest time without any byte moving, and longest time for the whole call.
    std::chrono::milliseconds inactivityTimeout = defaultTimeout;
    std::chrono::milliseconds totalTimeout = defaultTimeout;
    LeafCertificateCheck leafCertificateCheck;
    qint64 decodedBodyLimit = defaultDecodedBodyLimit;

    void setTimeout(std::chrono::milliseconds timeout)
    {
        inactivityTimeout = timeout;
        totalTimeout = timeout;
    }
    void setHeader(const QByteArray& name, const QByteArray& value);
    // The value of the first header of that name (case-insensitive), or a null array.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};
