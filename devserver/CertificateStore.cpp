/*
 * Keeps a small certificate authority and one server certificate signed by it as files in a
 * folder, and replaces whichever no longer passes its checks. ensure() drives it all: it loads
 * each pair, judges it with the sound functions, makes and writes a new one if needed, and finally
 * hands the results to Qt as PEM text. The authority is settled before the server certificate,
 * which needs its key for both the check and the signature. The Qt objects stay null until
 * ensure() gets that far, while the file paths depend on the folder alone.
 */
#include "CertificateStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

// These deleters let unique_ptr release OpenSSL objects on every early return below.
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free
{
    void operator()(X509* cert) const { X509_free(cert); }
};
struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct BnFree
{
    void operator()(BIGNUM* bn) const { BN_free(bn); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Cert = std::unique_ptr<X509, X509Free>;
using Bio = std::unique_ptr<BIO, BioFree>;
using Bignum = std::unique_ptr<BIGNUM, BnFree>;

// In seconds, while the lifetimes below are in days and get multiplied where used: 3650 * 86400 =
// 315,360,000, which fits even a 32-bit long.
constexpr long kDay = 24L * 60 * 60;
constexpr long kAuthorityDays = 3650;
constexpr long kCertificateDays = 825;
// Certificates this close to their end are made again rather than reused.
constexpr long kRenewDays = 30;

// The BIO reads straight from data without copying it, so the array must outlive the BIO.
Bio memoryBio(const QByteArray& data)
{
    return Bio(BIO_new_mem_buf(data.constData(), int(data.size())));
}

// Copies the bytes, because the buffer belongs to the BIO and is freed with it.
QByteArray bioContents(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

// A file that cannot be opened gives the same empty array as an empty file; the loaders turn both
// into null.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
// leaves the old file whole. The result of write() needs no check, as commit() returns false after
// a write error.
bool writeFile(const QString& path, const QByteArray& data, bool secret)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file gets the final permissions before the key is written into it.
    if (secret && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(data);
    return file.commit();
}

// Null when the file is absent, empty or not a PEM certificate; ensure() treats all three as a
// reason to make a new one.
Cert loadCertificate(const QString& path)
{
    const QByteArray pem = readFile(path);
    if (pem.isEmpty())
        return nullptr;
    Bio bio = memoryBio(pem);
    return Cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

// No passphrase is supplied, since keyPem() writes the keys without one.
Pkey loadKey(const QString& path)
{
    const QByteArray pem = readFile(path);
    if (pem.isEmpty())
        return nullptr;
    Bio bio = memoryBio(pem);
    return Pkey(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

QByteArray certificatePem(X509* cert)
{
    Bio bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), cert);
    return bioContents(bio.get());
}

QByteArray certificateDer(X509* cert)
{
    // Given a null pointer, i2d_X509 allocates the buffer itself, and it must be released with
    // OPENSSL_free. A size of zero or less means the encoding failed.
    unsigned char* data = nullptr;
    const int size = i2d_X509(cert, &data);
    if (size <= 0)
        return {};
    QByteArray der(reinterpret_cast<const char*>(data), size);
    OPENSSL_free(data);
    return der;
}

// The null cipher leaves the key unencrypted, so callers must pass secret = true to writeFile().
QByteArray keyPem(EVP_PKEY* key)
{
    Bio bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    return bioContents(bio.get());
}

// True if the certificate has already started and ends later than the given seconds from now. With
// 30 days asked for, one that ends in 29 days fails. X509_cmp_time returns 0 for a time it cannot
// read, which fails both comparisons.
bool validFor(X509* cert, long seconds)
{
    std::time_t until = std::time(nullptr) + seconds;
    return X509_cmp_time(X509_get0_notAfter(cert), &until) > 0 &&
           X509_cmp_current_time(X509_get0_notBefore(cert)) < 0;
}

// The context names the issuer and the subject because values such as "hash" and "keyid" are
// computed from those certificates. X509_add_ext stores its own copy, so the local extension is
// freed whether or not adding worked.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

void setName(X509_NAME* name, const char* commonName)
{
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Kestrova development"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
}

// A certificate for key, signed by issuerKey (itself when issuer is null).
Cert makeCertificate(EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, bool authority)
{
    Cert cert(X509_new());
    if (!cert)
        return nullptr;
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return nullptr;
    serial[0] &= 0x7f; // a positive serial number
    Bignum number(BN_bin2bn(serial, sizeof serial, nullptr));
    BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(cert.get()));
    // Starts a day in the past, so that validFor() accepts the certificate at once and a slightly
    // slow clock does too.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kDay);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()),
                    (authority ? kAuthorityDays : kCertificateDays) * kDay);
    X509_set_pubkey(cert.get(), key);
    setName(X509_get_subject_name(cert.get()), authority ? "Kestrova development CA" : "127.0.0.1");
    // The subject must be set by now: a self-signed certificate copies its own subject as issuer.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer)
                                            : X509_get_subject_name(cert.get()));
    X509* signer = issuer ? issuer : cert.get();
    // The order matters for the authority, which is its own signer: "keyid:always" reads the
    // subject key identifier added just before it, and that in turn is a hash of the public key
    // set above.
    bool ok = addExtension(cert.get(), signer, NID_subject_key_identifier, "hash") &&
              addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (authority) {
        // pathlen:0 lets this authority sign server certificates but no further authorities.
        ok =
            ok &&
            addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
            addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // The names here must cover those soundCertificate() asks for, or the certificate would be
        // made again on each start.
        ok = ok && addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(cert.get(), signer, NID_key_usage,
                          "critical,digitalSignature,keyEncipherment") &&
             addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers every field and extension set above.
    if (!ok || X509_sign(cert.get(), issuerKey, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

// ensure() checks for null, and reads the key back as QSsl::Ec, so another key type needs a change
// there too.
Pkey makeKey()
{
    return Pkey(EVP_EC_gen("P-256"));
}

// The null tests come first, so a pair that failed to load is simply not sound.
bool soundAuthority(X509* cert, EVP_PKEY* key)
{
    return cert && key && X509_check_private_key(cert, key) == 1 && X509_check_ca(cert) > 0 &&
           validFor(cert, kRenewDays * kDay);
}

// authorityKey must not be null. X509_verify checks only the signature against that key, so dates
// and names are tested separately.
bool soundCertificate(X509* cert, EVP_PKEY* key, EVP_PKEY* authorityKey)
{
    return cert && key && X509_check_private_key(cert, key) == 1 &&
           X509_verify(cert, authorityKey) == 1 && validFor(cert, kRenewDays * kDay) &&
           X509_check_ip_asc(cert, "127.0.0.1", 0) == 1 &&
           X509_check_host(cert, "localhost", 0, 0, nullptr) == 1;
}

} // namespace

CertificateStore::CertificateStore(const QString& directory)
    : m_directory(directory)
{}

QString CertificateStore::path(const char* name) const
{
    return QDir(m_directory).filePath(QString::fromLatin1(name));
}

QString CertificateStore::caFile() const
{
    return path("ca.pem");
}

QString CertificateStore::certificateFile() const
{
    return path("server.pem");
}

QString CertificateStore::certificateDerFile() const
{
    return path("server.der");
}

// On failure it returns false with the reason in *error, which must not be null. Later calls reuse
// what is still sound.
bool CertificateStore::ensure(QString* error)
{
    // A folder made here is private; one that exists already keeps its permissions (the keys
    // themselves are always owner-only).
    const bool existed = QFileInfo(m_directory).isDir();
    if (!existed &&
        (!QDir().mkpath(m_directory) ||
         !QFile::setPermissions(m_directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner))) {
        *error = u"cannot create the state folder %1"_s.arg(m_directory);
        return false;
    }

    Cert authority = loadCertificate(caFile());
    Pkey authorityKey = loadKey(path("ca-key.pem"));
    m_madeNewAuthority = !soundAuthority(authority.get(), authorityKey.get());
    if (m_madeNewAuthority) {
        authorityKey = makeKey();
        authority = authorityKey
                        ? makeCertificate(authorityKey.get(), nullptr, authorityKey.get(), true)
                        : nullptr;
        // If the second write fails, the new key sits beside an old certificate or none;
        // soundAuthority() then rejects the pair on the next start and both are made again.
        if (!authority || !writeFile(path("ca-key.pem"), keyPem(authorityKey.get()), true) ||
            !writeFile(caFile(), certificatePem(authority.get()), false)) {
            *error = u"cannot make the certificate authority in %1"_s.arg(m_directory);
            return false;
        }
    }

    Cert server = loadCertificate(certificateFile());
    Pkey serverKey = loadKey(path("server-key.pem"));
    // A new authority forces a new server certificate, since the old one was signed with another
    // key. Otherwise authorityKey has passed soundAuthority(), so it is not null here.
    m_madeNewCertificate =
        m_madeNewAuthority || !soundCertificate(server.get(), serverKey.get(), authorityKey.get());
    if (m_madeNewCertificate) {
        serverKey = makeKey();
        server = serverKey
                     ? makeCertificate(serverKey.get(), authority.get(), authorityKey.get(), false)
                     : nullptr;
        if (!server || !writeFile(path("server-key.pem"), keyPem(serverKey.get()), true) ||
            !writeFile(certificateFile(), certificatePem(server.get()), false)) {
            *error = u"cannot make the server certificate in %1"_s.arg(m_directory);
            return false;
        }
    }
    // Written on every start, even when nothing was remade, so the DER file always matches the PEM
    // certificate.
    if (!writeFile(certificateDerFile(), certificateDer(server.get()), false)) {
        *error = u"cannot write %1"_s.arg(certificateDerFile());
        return false;
    }

    // Qt has its own certificate and key types, so the OpenSSL objects are passed over as PEM
    // text.
    m_caCertificate = QSslCertificate(certificatePem(authority.get()), QSsl::Pem);
    m_certificate = QSslCertificate(certificatePem(server.get()), QSsl::Pem);
    m_privateKey = QSslKey(keyPem(serverKey.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (m_caCertificate.isNull() || m_certificate.isNull() || m_privateKey.isNull()) {
        *error = u"the TLS layer cannot read the certificates in %1"_s.arg(m_directory);
        return false;
    }
    return true;
}

} // namespace devserver
