/*
 * Builds a JSON request to the stored base URL, adds the server-trust rule to pinned calls before
 * sending, and blocks the calling thread until the result is there.
 */
#include "reports/ReportCall.h"

#include "net/ServerTrust.h"
#include "net/ServiceRequest.h"
#include "platform/net/NetworkSession.h"

NetworkResult ReportCall::post(const QString& path, const QByteArray& body, Trust trust)
{
    NetworkRequest request = ServiceRequest::request(ServiceRequest::Variant::Json,
                                                     ServiceRequest::globalBaseUrl(), path, body);
    if (trust == Trust::Pinned)
        ServerTrust::applyTo(request);
    return NetworkSession::sendSynchronousDataTaskWithRequest(request);
}
