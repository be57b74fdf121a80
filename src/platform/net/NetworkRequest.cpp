/*
 * Looks up and replaces headers by a linear, case-insensitive search in which the first match
 * wins, keeping the list in sending order.
 */
#include "platform/net/NetworkRequest.h"

void NetworkRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            // The stored spelling of the name and its position stay; later duplicates, if the list
            // holds some, are left untouched.
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}

QByteArray NetworkRequest::header(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

bool NetworkRequest::hasHeader(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
