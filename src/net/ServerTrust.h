#pragma once

#include "platform/net/NetworkRequest.h"

#include <QByteArray>
#include <QString>

// The server-trust rule of the calls that carry it: the system's evaluation of the chain and
// host name must pass (always done by the network layer) and, unless the environment is exactly
// "qa" or "www", the server's leaf certificate must equal the pinned one.
class ServerTrust
{
public:
    // Installation setting: the file (DER or PEM) of the pinned server certificate.
    static constexpr const char* pinnedCertificateKey = "net/pinnedCertificate";
    static constexpr const char* defaultPinnedCertificate = ":/certs/server.cer";

    // Adds the rule to a request, with the environment and pinned certificate of now.
    static void applyTo(NetworkRequest& request);

    // False for exactly "qa" and "www", where a leaf that passes the system's evaluation is enough.
    static bool requiresPinnedLeaf(const QString& environment);
    // For a leaf that passed the system's evaluation. The environment is compared as it is.
    static bool acceptsLeaf(const QByteArray& leafDer, const QString& environment,
                            const QByteArray& pinnedDer);

    // The pinned certificate's DER bytes; empty when the file is missing or holds none.
    static QByteArray pinnedCertificateDer();
};
