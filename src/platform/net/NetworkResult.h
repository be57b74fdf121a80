#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

// How a web call failed below HTTP, by kind. None means an HTTP response arrived.
enum class TransportError {
    None,
    InvalidRequest, // refused before sending: not an https URL, a header with a line break
    ConnectionRefused,
    HostNotFound,
    ConnectionClosed,   // the peer closed the connection before the response was complete
    TimedOut,           // inactivity or total time-out
    TlsFailed,          // handshake failed: untrusted chain, wrong host name, old protocol
    ServerTrustRefused, // the leaf-certificate check refused the server
    Redirect,           // too many redirects, or one to a less safe scheme
    Cancelled,          // ended because the network thread stopped
    Protocol, // not readable: not HTTP, or a body that does not decode or passes the limit
    Network   // any other failure of the network
};

// What one web call ended with: the transport error, or the HTTP status, every response header
// (each Set-Cookie value on its own) and the body (possibly empty).
struct NetworkResult
{
    using Header = std::pair<QByteArray, QByteArray>;

    TransportError transportError = TransportError::None;
    std::optional<int> httpStatus; // absent on a transport error
    QList<Header> headers;
    QByteArray body;

    static NetworkResult failure(TransportError error);

    bool hasTransportError() const { return transportError != TransportError::None; }
    // The first value of a header (case-insensitive), or a null array.
    QByteArray header(const QByteArray& name) const;
    // Every value of a header, in the order received.
    QList<QByteArray> headerValues(const QByteArray& name) const;

    // A short name of the kind for log lines ("timed-out", "tls-failed").
    static const char* kindName(TransportError error);
};
