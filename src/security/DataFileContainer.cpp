/*
 * Seals bytes under a password into one authenticated container and opens them again, in memory or
 * as files in the documents folder. Two salts in the header yield two keys, one for the cipher and
 * one for the tag. encrypt() builds the container in a single buffer, while
 * writeDataFileToReplace() streams the same layout into a temporary file and leaves the rename to
 * the calls it returns. Reading ends in the decrypt() that takes an inspection, which returns
 * plain bytes only after the tag has matched. Apart from the test hooks, calls share no state.
 */
#include "security/DataFileContainer.h"

#include "platform/foundation/FileWriteback.h"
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

#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>

namespace {
// Version and options take the first two bytes. With 8-byte salts the HMAC salt starts at 10, the
// IV at 18 and the cipher text at 34.
constexpr qsizetype encryptionSaltOffset = 2;
constexpr qsizetype hmacSaltOffset = encryptionSaltOffset + DataFileContainer::saltLength;
constexpr qsizetype ivOffset = hmacSaltOffset + DataFileContainer::saltLength;

// Password, rounds and length are the same for both keys, so only the salt makes them differ.
std::optional<QByteArray> deriveKey(const QByteArray& password, QByteArrayView salt)
{
    return Pbkdf2::hmacSha1(password, salt, DataFileContainer::rounds,
                            DataFileContainer::keyLength);
}

struct Keys
{
    QByteArray encryption;
    QByteArray hmac;
};

// The two keys are independent: derived side by side, they cost one derivation's time.
std::optional<Keys> deriveKeys(const QString& password, QByteArrayView encryptionSalt,
                               QByteArrayView hmacSalt)
{
    const QByteArray passwordBytes = password.toUtf8();
    std::optional<QByteArray> hmacKey;
    // Declared after the values the lambda refers to: a future from std::async waits in its
    // destructor, so the task has ended before they are destroyed, even when an exception leaves
    // this function.
    std::future<void> other;
    try {
        // launch::async demands a thread of its own; the default policy could put the work off
        // until get() and save no time.
        other =
            std::async(std::launch::async, [&] { hmacKey = deriveKey(passwordBytes, hmacSalt); });
    } catch (const std::system_error&) {
        // No thread could be started, so this key is derived here. The future stays empty and
        // valid() is false below.
        hmacKey = deriveKey(passwordBytes, hmacSalt);
    }
    const auto encryptionKey = deriveKey(passwordBytes, encryptionSalt);
    // hmacKey may be read only after this wait, since the other thread writes it.
    if (other.valid())
        other.get();
    if (!encryptionKey || !hmacKey)
        return std::nullopt;
    return Keys{*encryptionKey, *hmacKey};
}

// Version, options, salts and IV.
QByteArray header(QByteArrayView encryptionSalt, QByteArrayView hmacSalt, QByteArrayView iv)
{
    QByteArray bytes;
    bytes.reserve(DataFileContainer::headerLength);
    bytes.append(DataFileContainer::version);
    bytes.append(DataFileContainer::passwordOption);
    bytes.append(encryptionSalt);
    bytes.append(hmacSalt);
    bytes.append(iv);
    return bytes;
}

// The kind becomes part of a file name, so a dot or a separator must not pass: "ORDER_2" is
// accepted, "../x" is not. The ranges are spelled out because QChar's own letter test also accepts
// letters of other scripts.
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
    // Readers find each field by a fixed offset, so a salt or IV of another length would shift
    // everything behind it.
    if (encryptionSalt.size() != saltLength || hmacSalt.size() != saltLength ||
        iv.size() != ivLength)
        return std::nullopt;
    const std::optional<Keys> keys = deriveKeys(password, encryptionSalt, hmacSalt);
    if (!keys)
        return std::nullopt;
    // Header, cipher text and tag are made in place in one buffer of the container's size.
    const qsizetype cipherLength = AesCbc::paddedLength(plain.size());
    QByteArray container = header(encryptionSalt, hmacSalt, iv);
    // For 20 plain bytes the padding gives 32 cipher bytes, and the container has 34 + 32 + 32 =
    // 98 bytes.
    container.resize(headerLength + cipherLength + tagLength);
    // Taken after the resize, which may move the buffer.
    char* out = container.data();
    if (!AesCbc::encryptInto(plain, keys->encryption, iv, out + headerLength))
        return std::nullopt;
    // The tag is computed last and covers the header too, so a changed salt or IV is noticed just
    // as changed cipher text is.
    const auto tag =
        HmacSha256::compute(keys->hmac, QByteArrayView(out, headerLength + cipherLength));
    if (!tag || tag->size() != tagLength)
        return std::nullopt;
    std::memcpy(out + headerLength + cipherLength, tag->constData(), size_t(tagLength));
    return container;
}

std::optional<QByteArray> DataFileContainer::decrypt(QByteArrayView container,
                                                     const QString& password)
{
    return decrypt(container, password, {});
}

std::optional<QByteArray> DataFileContainer::decrypt(QByteArrayView container,
                                                     const QString& password,
                                                     const Inspection& inspect)
{
    // The size is tested first because bytes 0 and 1 are read right after it.
    if (container.size() < 2 || container[0] != version)
        return std::nullopt;
    // Without salts the keys are not derived from a password; this reader cannot use them.
    if ((static_cast<unsigned char>(container[1]) & passwordOption) == 0)
        return std::nullopt;
    // Negative when the container is shorter than header and tag together; the lower bound below
    // refuses that before anything is sliced. The smallest size accepted is 34 + 16 + 32 = 82
    // bytes.
    const qsizetype cipherLength = container.size() - headerLength - tagLength;
    if (cipherLength < AesCbc::blockLength || cipherLength % AesCbc::blockLength != 0)
        return std::nullopt;

    const QByteArray passwordBytes = password.toUtf8();
    const QByteArrayView authenticated = container.first(headerLength + cipherLength);
    const QByteArrayView givenTag = container.last(tagLength);
    // Derives its own key and only reads locals that outlive the task, so it can run on another
    // thread. A failed derivation or tag computation counts as a mismatch.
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
        // Without a second thread the tag is checked first: a mismatch costs no decryption, and
        // the inspection sees only text whose tag has matched.
        if (!tagMatches())
            return std::nullopt;
        std::optional<QByteArray> plain = decryptCipherText();
        if (plain && inspect)
            inspect(*plain);
        return plain;
    }
    // May be absent because of bad padding, for one. The caller cannot tell that from a wrong tag,
    // as both end in the same absent result.
    std::optional<QByteArray> plain = decryptCipherText();
    // The caller's first pass over the text overlaps the tag check too; what it found counts
    // only once the tag has matched.
    if (plain && inspect)
        inspect(*plain);
    // Waits for the other thread. On a mismatch the plain bytes are dropped here, whatever the
    // inspection made of them.
    if (!check.get())
        return std::nullopt;
    return plain;
}

QString DataFileContainer::dataFilePath(const QString& kind)
{
    if (!isValidKind(kind))
        return {};
    // The kind "HCP" gives "dataHCP.ktdata".
    return QDir(Paths::documentsDirectory())
        .filePath(QStringLiteral("data") + kind + QStringLiteral(".ktdata"));
}

bool DataFileContainer::writeDataFile(const QString& kind, QByteArrayView plain,
                                      const QString& password,
                                      const std::function<bool()>& mayReplace)
{
    const Replacement replacement = writeDataFileToReplace(kind, plain, password, mayReplace);
    // An empty Replacement converts to false, so its missing calls are not run. The separate
    // flush() is left out here.
    return replacement && replacement.replace();
}

DataFileContainer::Replacement
DataFileContainer::writeDataFileToReplace(const QString& kind, QByteArrayView plain,
                                          const QString& password,
                                          const std::function<bool()>& mayReplace)
{
    const QString path = dataFilePath(kind);
    if (path.isEmpty())
        return {};
    const auto encryptionSalt = SecureRandom::bytes(saltLength);
    const auto hmacSalt = SecureRandom::bytes(saltLength);
    const auto iv = SecureRandom::bytes(ivLength);
    if (!encryptionSalt || !hmacSalt || !iv)
        return {};
    // Derived before the temporary file is opened, so a failure here leaves nothing to clean up.
    const std::optional<Keys> keys = deriveKeys(password, *encryptionSalt, *hmacSalt);
    if (!keys)
        return {};
    // Cipher and mac carry their state from one part to the next, so the parts must pass through
    // them in order, with finish() last.
    AesCbc cipher(keys->encryption, *iv);
    HmacSha256 mac(keys->hmac);
    if (!cipher.isValid())
        return {};

    // The new copy goes to a temporary file in the same folder and replaces the old one only
    // when complete: an interrupted write must not destroy the last good copy.
    // Held by the replacement: dropped uncommitted, it removes the temporary file.
    auto saved = std::make_shared<QSaveFile>(path);
    QSaveFile& file = *saved;
    // The rights are narrowed while the file is still empty, before any content is in it.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    // A test's cut: the failing write stops half-way, the crash test is killed there.
    const qsizetype total = headerLength + AesCbc::paddedLength(plain.size()) + tagLength;
    // Asked once per file and not inside write below, so a test's count goes by data files and not
    // by parts.
    const bool failing = failingWrite().shouldFail();
    const bool killing = TestKillPoint::armed();
    // written counts the bytes given to the file, flushed those whose writeback has been started;
    // their difference decides when the next one is due.
    qsizetype written = 0;
    qsizetype flushed = 0;
    constexpr qsizetype writebackStep = 8 * 1024 * 1024;
    const auto write = [&](QByteArrayView bytes) {
        const qsizetype half = total / 2;
        // True only for the part that reaches the middle: with a total of 1000 and 400 already
        // written, a part of 200 is split after its first 100 bytes. Afterwards written equals
        // half, so later parts go through whole.
        if ((failing || killing) && written < half && written + bytes.size() >= half) {
            const qsizetype first = half - written;
            // The flush moves the first half out of Qt's buffer into the file, so that a process
            // killed at the next step leaves a truly half-written file.
            if (file.write(bytes.data(), first) != first || !file.flush())
                return false;
            written += first;
            bytes = bytes.sliced(first);
            if (failing)
                return false;
            TestKillPoint::reach(QStringLiteral("write:") + kind);
        }
        if (file.write(bytes.data(), bytes.size()) != bytes.size())
            return false;
        written += bytes.size();
        // A large file goes to the disk as it is made, not all at its end.
        if (written - flushed >= writebackStep) {
            // Qt's buffer has to be emptied first, or the range named below would not yet be
            // wholly in the file.
            if (!file.flush())
                return false;
            FileWriteback::start(file.handle(), flushed, written - flushed);
            flushed = written;
        }
        return true;
    };
    // The container is made and written a part at a time: header, cipher text, tag, with the
    // tag computed as the cipher text goes by. A large data set is never held a second time.
    const QByteArray head = header(*encryptionSalt, *hmacSalt, *iv);
    // Everything before the tag goes to the mac in the same order as to the file, since the reader
    // computes the tag over those bytes as they lie there.
    bool ok = mac.update(head) && write(head);
    constexpr qsizetype part = 256 * 1024;
    // The extra block leaves room for bytes the cipher held over from the part before.
    QByteArray buffer(part + AesCbc::blockLength, Qt::Uninitialized);
    // 600 KiB go through as parts of 256, 256 and 88 KiB. Empty input skips the loop, and finish()
    // alone supplies the padding block.
    for (qsizetype offset = 0; ok && offset < plain.size(); offset += part) {
        const qsizetype produced = cipher.encryptPart(
            plain.sliced(offset, std::min(part, plain.size() - offset)), buffer.data());
        ok = produced >= 0 && mac.update(buffer.first(produced)) && write(buffer.first(produced));
    }
    if (ok) {
        const qsizetype produced = cipher.finish(buffer.data());
        ok = produced >= 0 && mac.update(buffer.first(produced)) && write(buffer.first(produced));
    }
    const std::optional<QByteArray> tag = ok ? mac.finish() : std::nullopt;
    ok = tag && write(*tag);
    // After a failed write mayReplace is not asked at all; a refusal is handled like a failed
    // write.
    if (!ok || (mayReplace && !mayReplace())) {
        // The temporary file goes away with saved, whose only reference is still the local one.
        file.cancelWriting();
        return {};
    }
    // Both calls share the one QSaveFile, which lives as long as a copy of either. flush() has to
    // come before replace(), because commit() closes the file and its handle.
    return {[saved] { return saved->flush() && FileWriteback::wait(saved->handle()); },
            [saved] { return !failingReplace().shouldFail() && saved->commit(); }};
}

std::optional<QByteArray> DataFileContainer::readDataFile(const QString& kind,
                                                          const QString& password)
{
    return readDataFile(kind, password, {});
}

std::optional<QByteArray> DataFileContainer::readDataFile(const QString& kind,
                                                          const QString& password,
                                                          const Inspection& inspect)
{
    const QString path = dataFilePath(kind);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // readAll() returns what it could read and reports no error by itself; a container cut short
    // that way fails the length or tag check in decrypt().
    QByteArray container = file.readAll();
    file.close();
    std::optional<QByteArray> plain = decrypt(container, password, inspect);
    return plain;
}

FaultCounter& DataFileContainer::failingWrite()
{
    // Made at first use and shared by the whole process, so a count set by a test applies to
    // whichever thread writes next.
    static FaultCounter counter;
    return counter;
}

FaultCounter& DataFileContainer::failingReplace()
{
    static FaultCounter counter;
    return counter;
}
