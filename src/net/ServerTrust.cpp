/*
 * Attaches a certificate check to a request and supplies the bytes it compares. The environment
 * decides whether a pinned certificate is needed, and only then is its file read. Every failure to
 * load one ends as empty bytes, which the check refuses.
 */
#include "net/ServerTrust.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/InstallationSettings.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSslCertificate>

Q_LOGGING_CATEGORY(lcServerTrust, "kestrova.net.trust")

void ServerTrust::applyTo(NetworkRequest& request)
{
    const QString environment = BundleInfo::environment();
    const QByteArray pinned =
        requiresPinnedLeaf(environment) ? pinnedCertificateDer() : QByteArray();
    // Captured by value, so a later change of environment or file does not affect a request
    // already prepared.
    request.leafCertificateCheck = [environment, pinned](const QByteArray& leafDer) {
        return acceptsLeaf(leafDer, environment, pinned);
    };
}

bool ServerTrust::requiresPinnedLeaf(const QString& environment)
{
    // The comparison is case-sensitive: "QA" or an empty name still needs the pinned leaf.
    return environment != QLatin1String("qa") && environment != QLatin1String("www");
}

bool ServerTrust::acceptsLeaf(const QByteArray& leafDer, const QString& environment,
                              const QByteArray& pinnedDer)
{
    if (!requiresPinnedLeaf(environment))
        return true;
    // Without the emptiness test an empty leaf would equal a pinned certificate that failed to
    // load.
    return !pinnedDer.isEmpty() && leafDer == pinnedDer;
}

QByteArray ServerTrust::pinnedCertificateDer()
{
    const QString path = InstallationSettings::instance().text(
        QLatin1String(pinnedCertificateKey), QLatin1String(defaultPinnedCertificate));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcServerTrust) << "no pinned server certificate at" << path;
        return {};
    }
    const QByteArray bytes = file.readAll();
    QList<QSslCertificate> certificates = QSslCertificate::fromData(bytes, QSsl::Der);
    if (certificates.isEmpty())
        certificates = QSslCertificate::fromData(bytes, QSsl::Pem);
    if (certificates.isEmpty()) {
        qCWarning(lcServerTrust) << "the pinned server certificate file holds no certificate:"
                                 << path;
        return {};
    }
    // Re-encoding as DER makes a PEM file comparable byte for byte with the server's leaf. Further
    // certificates in the file are ignored.
    return certificates.first().toDer();
}
