/*
 * Builds and reads the outcome of a web call. A failure carries its error kind and nothing else,
 * while header lookups scan the received list from the front without regard to case. As the list
 * keeps repeated names apart, one lookup stops at the first match and the other gathers them all.
 */
#include "platform/net/NetworkResult.h"

NetworkResult NetworkResult::failure(TransportError error)
{
    NetworkResult result;
    // httpStatus, headers and body keep their defaults, so a failed call has no status.
    result.transportError = error;
    return result;
}

QByteArray NetworkResult::header(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

QList<QByteArray> NetworkResult::headerValues(const QByteArray& name) const
{
    QList<QByteArray> values;
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            values.append(header.second);
    }
    return values;
}

const char* NetworkResult::kindName(TransportError error)
{
    switch (error) {
    case TransportError::None:
        return "none";
    case TransportError::InvalidRequest:
        return "invalid-request";
    case TransportError::ConnectionRefused:
        return "connection-refused";
    case TransportError::HostNotFound:
        return "host-not-found";
    case TransportError::ConnectionClosed:
        return "connection-closed";
    case TransportError::TimedOut:
        return "timed-out";
    case TransportError::TlsFailed:
        return "tls-failed";
    case TransportError::ServerTrustRefused:
        return "server-trust-refused";
    case TransportError::Redirect:
        return "redirect";
    case TransportError::Cancelled:
        return "cancelled";
    case TransportError::Protocol:
        return "protocol";
    case TransportError::Network:
        return "network";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new kind lacks its case.
    return "network";
}
