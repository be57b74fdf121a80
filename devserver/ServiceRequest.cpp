/*
 * Copies a server request into plain values and looks up its headers by name, ignoring letter
 * case.
 */
#include "ServiceRequest.h"

#include <QHttpServerRequest>
#include <QMetaEnum>

namespace devserver {

ServiceRequest ServiceRequest::from(const QHttpServerRequest& request)
{
    ServiceRequest copy;
    const QMetaEnum methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
    // The enum key is mixed case, so "Get" becomes "GET".
    copy.method = QString::fromLatin1(methods.valueToKey(int(request.method()))).toUpper();
    copy.path = request.url().path();
    copy.query = request.url().query();
    copy.headers = request.headers();
    copy.body = request.body();
    return copy;
}

// A missing header and one with an empty value both give an empty result; hasHeader() tells them
// apart.
QByteArray ServiceRequest::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool ServiceRequest::hasHeader(QByteArrayView name) const
{
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace devserver
