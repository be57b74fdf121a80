#pragma once

#include "platform/security/FaultCounter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// The password-based container of the encrypted data files, format version 3: a 34-byte header
// (version 3, options 1, encryption-key salt, HMAC-key salt, IV), AES-256-CBC cipher text and an
// HMAC-SHA256 tag over header and cipher text; both keys come from PBKDF2-HMAC-SHA1 (10,000
// rounds) of the password's UTF-8 bytes. Also reads and writes the data files "data<kind>.ktdata"
// in the documents folder. Stateless; any thread may call at once.
class DataFileContainer
{
public:
    static constexpr char version = 3;
    static constexpr char passwordOption = 1;
    static constexpr qsizetype saltLength = 8;
    static constexpr qsizetype ivLength = 16;
    static constexpr qsizetype headerLength = 2 + 2 * saltLength + ivLength;
    static constexpr qsizetype tagLength = 32;
    static constexpr int keyLength = 32;
    static constexpr int rounds = 10000;

    // Fresh salts and IV from the secure random source; absent when a draw fails.
    static std::optional<QByteArray> encrypt(QByteArrayView plain, const QString& password);
    // With the given salts (8 bytes each) and IV (16 bytes); absent when a length is wrong.
    static std::optional<QByteArray> encrypt(QByteArrayView plain, const QString& password,
                                             QByteArrayView encryptionSalt, QByteArrayView hmacSalt,
                                             QByteArrayView iv);
    // The plain bytes; absent for anything short, of another version, without salts, with a
    // tag that does not match (wrong password, altered bytes) or with invalid padding.
    static std::optional<QByteArray> decrypt(QByteArrayView container, const QString& password);
    // A first pass over the plain text made while the tag is still being checked (a large file
    // costs then about one pass less); the pass must act on nothing, since the text is known to
    // be genuine only when decrypt() returns it.
    using Inspection = std::function<void(QByteArrayView plain)>;
    static std::optional<QByteArray> decrypt(QByteArrayView container, const QString& password,
                                             const Inspection& inspect);

    // The file of a data-set kind ("HCP", "ORDER", ...); empty unless the kind is ASCII letters,
    // digits and underscores.
    static QString dataFilePath(const QString& kind);
    // Encrypts and replaces the kind's file atomically, owner-only; false when anything failed,
    // in which case an earlier file is left as it was. The container is made and written a part
    // at a time, so a large data set is not held a second time. mayReplace, when given, is
    // asked once the new file is complete and before it replaces the old one (the caller's own
    // check of the plain text may run meanwhile); false leaves the old file.
    static bool writeDataFile(const QString& kind, QByteArrayView plain, const QString& password,
                              const std::function<bool()>& mayReplace = {});
    // As writeDataFile, but the new file replaces the old one only when the returned calls run,
    // on any thread: flush() waits until the new file is on the disk (several files' flushes may
    // run side by side), replace() then renames it over the old one; each true when it
    // succeeded. Dropped without replace(), it leaves the old file. Empty when anything before
    // failed.
    struct Replacement
    {
        std::function<bool()> flush;
        std::function<bool()> replace;
        explicit operator bool() const { return bool(replace); }
    };
    static Replacement writeDataFileToReplace(const QString& kind, QByteArrayView plain,
                                              const QString& password,
                                              const std::function<bool()>& mayReplace = {});
    // Absent for a missing, short, altered or wrongly keyed file.
    static std::optional<QByteArray> readDataFile(const QString& kind, const QString& password);
    static std::optional<QByteArray> readDataFile(const QString& kind, const QString& password,
                                                  const Inspection& inspect);

    // For tests: the Nth data-file write from now is cut off half-way.
    static FaultCounter& failingWrite();
    // For tests: the Nth replacement from now fails as a rename refused by the disk would; the
    // old file stays.
    static FaultCounter& failingReplace();
};
