#include "security/DataFileContainer.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/TestKillPoint.h"
#include "platform/security/AesCbc.h"
#include "platform/security/ConstantTime.h"
#include "platform/security/HmacSha256.h"
#include "platform/security/Pbkdf2.h"
#include "platform/security/SecureRandom.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <future>
#include <system_error>

namespace {
constexpr qsizetype encryptionSaltOffset = 2;
constexpr qsizetype hmacSaltOffset = encryptionSaltOffset + DataFileContainer::saltLength;
constexpr qsizetype ivOffset = hmacSaltOffset + DataFileContainer::saltLength;

std::optional<QByteArray> deriveKey(const QByteArray& password, QByteArrayView salt)
{
    return Pbkdf2::hmacSha1(password, salt, DataFileContainer::rounds,
                            DataFileContainer::keyLength);
}

bool isValidKind(const QString& kind)
{
    if (kind.isEmpty())
        return false;
    for (const QChar c : kind) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
              u == u'_'))
            return false;
    }
    return true;
}
} // namespace

std::optional<QByteArray> DataFileContainer::encrypt(QByteArrayView plain, const QString& password)
{
    const auto encryptionSalt = SecureRandom::bytes(saltLength);
    const auto hmacSalt = SecureRandom::bytes(saltLength);
    const auto iv = SecureRandom::bytes(ivLength);
    if (!encryptionSalt || !hmacSalt || !iv)
        return std::nullopt;
    return encrypt(plain, password, *encryptionSalt, *hmacSalt, *iv);
}

std::optional<QByteArray> DataFileContainer::encrypt(QByteArrayView plain, const QString& password,
                                                     QByteArrayView encryptionSalt,
                                                     QByteArrayView hmacSalt, QByteArrayView iv)
{
    if (encryptionSalt.size() != saltLength || hmacSalt.size() != saltLength ||
        iv.size() != ivLength)
        return std::nullopt;
    const QByteArray passwordBytes = password.toUtf8();
    // The two keys are independent: derived side by side, they cost one derivation's time.
    std::optional<QByteArray> hmacKey;
    std::future<void> other;
    try {
        other =
            std::async(std::launch::async, [&] { hmacKey = deriveKey(passwordBytes, hmacSalt); });
    } catch (const std::system_error&) {
        hmacKey = deriveKey(passwordBytes, hmacSalt);
    }
    const auto encryptionKey = deriveKey(passwordBytes, encryptionSalt);
    if (other.valid())
        other.get();
    if (!encryptionKey || !hmacKey)
        return std::nullopt;
    const auto cipher = AesCbc::encrypt(plain, *encryptionKey, iv);
    if (!cipher)
        return std::nullopt;

    QByteArray container;
    container.reserve(headerLength + cipher->size() + tagLength);
    container.append(version);
    container.append(passwordOption);
    container.append(encryptionSalt);
    container.append(hmacSalt);
    container.append(iv);
    container.append(*cipher);
    const auto tag = HmacSha256::compute(*hmacKey, container);
    if (!tag)
        return std::nullopt;
    container.append(*tag);
    return container;
}

std::optional<QByteArray> DataFileContainer::decrypt(QByteArrayView container,
                                                     const QString& password)
{
    if (container.size() < 2 || container[0] != version)
        return std::nullopt;
    // Without salts the keys are not derived from a password; this reader cannot use them.
    if ((static_cast<unsigned char>(container[1]) & passwordOption) == 0)
        return std::nullopt;
    const qsizetype cipherLength = container.size() - headerLength - tagLength;
    if (cipherLength < AesCbc::blockLength || cipherLength % AesCbc::blockLength != 0)
        return std::nullopt;

    const QByteArray passwordBytes = password.toUtf8();
    const QByteArrayView authenticated = container.first(headerLength + cipherLength);
    const QByteArrayView givenTag = container.last(tagLength);
    auto tagMatches = [&] {
        const auto hmacKey = deriveKey(passwordBytes, container.sliced(hmacSaltOffset, saltLength));
        if (!hmacKey)
            return false;
        const auto tag = HmacSha256::compute(*hmacKey, authenticated);
        return tag && ConstantTime::equal(*tag, givenTag);
    };
    auto decryptCipherText = [&]() -> std::optional<QByteArray> {
        const auto encryptionKey =
            deriveKey(passwordBytes, container.sliced(encryptionSaltOffset, saltLength));
        if (!encryptionKey)
            return std::nullopt;
        return AesCbc::decrypt(container.sliced(headerLength, cipherLength), *encryptionKey,
                               container.sliced(ivOffset, ivLength));
    };

    // The tag check and the decryption need their own keys and only read the container, so
    // they run side by side: a large file then costs about one pass instead of two. The plain
    // bytes are handed out only after the tag has matched.
    std::future<bool> check;
    try {
        check = std::async(std::launch::async, tagMatches);
    } catch (const std::system_error&) {
        if (!tagMatches())
            return std::nullopt;
        return decryptCipherText();
    }
    std::optional<QByteArray> plain = decryptCipherText();
    if (!check.get())
        return std::nullopt;
    return plain;
}

QString DataFileContainer::dataFilePath(const QString& kind)
{
    if (!isValidKind(kind))
        return {};
    return QDir(Paths::documentsDirectory())
        .filePath(QStringLiteral("data") + kind + QStringLiteral(".ktdata"));
}

bool DataFileContainer::writeDataFile(const QString& kind, QByteArrayView plain,
                                      const QString& password)
{
    const QString path = dataFilePath(kind);
    if (path.isEmpty())
        return false;
    const auto container = encrypt(plain, password);
    if (!container)
        return false;
    // The new copy goes to a temporary file in the same folder and replaces the old one only
    // when complete: an interrupted write must not destroy the last good copy.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    if (failingWrite().shouldFail()) {
        file.write(container->first(container->size() / 2));
        file.cancelWriting();
        return false;
    }
    if (TestKillPoint::armed()) {
        // A crash test stops half-way through the write.
        const qsizetype half = container->size() / 2;
        if (file.write(container->first(half)) != half || !file.flush())
            return false;
        TestKillPoint::reach(QStringLiteral("write:") + kind);
        if (file.write(container->sliced(half)) != container->size() - half) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }
    if (file.write(*container) != container->size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QByteArray> DataFileContainer::readDataFile(const QString& kind,
                                                          const QString& password)
{
    const QString path = dataFilePath(kind);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decrypt(file.readAll(), password);
}

FaultCounter& DataFileContainer::failingWrite()
{
    static FaultCounter counter;
    return counter;
}
