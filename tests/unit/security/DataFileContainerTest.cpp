/*
 * Checks the sealed container format down to its bytes, and the small data files kept in it. A
 * container is two header bytes, an 8-byte encryption salt, an 8-byte HMAC salt, a 16-byte IV,
 * padded cipher text and a 32-byte tag, which is where the offsets 2, 10, 18 and 34 below come
 * from. Known answers are computed by a separate openssl process; the other tests encrypt, damage
 * and decrypt with the class itself. Qt Test calls a _data function once, then init, the test and
 * cleanup for each row, so a _data function has no sandbox to use.
 */
#include "security/DataFileContainer.h"
#include "platform/foundation/Paths.h"
#include "platform/security/SecureRandom.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

// The version-3 container against the openssl tool's own answers, its failure cases, and the
// data files written with it.
class DataFileContainerTest : public QObject
{
    Q_OBJECT

private slots:
    // A new sandbox for each row means an empty documents folder; dataFileKinds counts files and
    // depends on that.
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup()
    {
        // A failed QVERIFY leaves its test early, perhaps with a failure still armed. These
        // switches are reached through static functions and outlive the row, so they are cleared
        // before the next one runs.
        SecureRandom::failingDraw().failNth(0);
        DataFileContainer::failingWrite().failNth(0);
        m_sandbox.reset();
    }

    void knownAnswer_data();
    void knownAnswer();
    void lengths_data();
    void lengths();
    void everySingleByteFlipFails();
    void malformedContainersFail_data();
    void malformedContainersFail();
    void wrongPasswordFails();
    void twoEncryptionsDiffer();
    void failedRandomDrawFailsTheEncryption_data();
    void failedRandomDrawFailsTheEncryption();
    void givenSaltsAndIVMustHaveTheirLengths();
    void dataFileRoundTrip();
    void dataFileKinds_data();
    void dataFileKinds();
    void failedWriteKeepsTheLastGoodCopy_data();
    void failedWriteKeepsTheLastGoodCopy();
    void unreadableDataFiles_data();
    void unreadableDataFiles();
    void fuzzSeedsAreValidContainers_data();
    void fuzzSeedsAreValidContainers();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

namespace {
// Runs the openssl tool and returns its standard output.
QByteArray openssl(const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(u"openssl"_s);
    // A missing tool ends the whole program instead of skipping, so the known answers cannot go
    // unchecked unnoticed.
    if (program.isEmpty())
        qFatal("The openssl tool is missing; scripts/setup installs it.");
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program could not start. The exit code means
    // something only after a normal exit, so the status is tested first.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("openssl %s failed: %s", qPrintable(arguments.join(u' ')),
               process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// Derives the key outside the class. The password travels as the hex of its UTF-8 bytes ("ä"
// becomes c3a4), so the locale's argument encoding cannot change it. Digest, round count and key
// length must match the class, or knownAnswer fails.
QByteArray opensslPbkdf2(const QString& password, const QByteArray& salt)
{
    // The tool prints the key as colon-separated hex pairs.
    const QByteArray text =
        openssl({u"kdf"_s, u"-keylen"_s, u"32"_s, u"-kdfopt"_s, u"digest:SHA1"_s, u"-kdfopt"_s,
                 u"hexpass:"_s + QString::fromLatin1(password.toUtf8().toHex()), u"-kdfopt"_s,
                 u"hexsalt:"_s + QString::fromLatin1(salt.toHex()), u"-kdfopt"_s, u"iter:10000"_s,
                 u"PBKDF2"_s});
    return QByteArray::fromHex(text.trimmed().replace(':', ""));
}

// Returns the path in the file system's encoding, so callers decode it again for a QString
// argument. The data may still be buffered after write(); the QFile destructor flushes it before
// the caller can hand the path to openssl.
QByteArray writeTemporary(const QTemporaryDir& dir, const QString& name, const QByteArray& data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("cannot write %s", qPrintable(path));
    return QFile::encodeName(path);
}

// A file that cannot be opened gives the same empty result as an empty file, so callers should
// compare with something non-empty.
QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mask keeps the set-id and sticky bits too, so a stray one fails a comparison with 0600. A
// missing file gives -1, which equals no mode.
int modeOf(const QString& path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

// Hidden files are included so that a leftover temporary file with a leading dot is counted as
// well.
QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// Repeatable bytes 3, 10, 17 and so on. As 7 is odd, 256 bytes in a row hold each byte value once,
// so the longer samples include zero bytes and would expose code that stops at one.
QByteArray sample(qsizetype length)
{
    QByteArray data(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        data[i] = static_cast<char>((i * 7 + 3) % 256);
    return data;
}
} // namespace

// The lengths exercise the padding: nothing and 15 bytes both fill one 16-byte block, while 4096
// bytes become 4112, because a full last block is followed by a whole block of padding.
void DataFileContainerTest::knownAnswer_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << QByteArray() << u"JFsN2z5DSH"_s;
    QTest::newRow("one block less a byte") << sample(15) << u"pass phrase"_s;
    QTest::newRow("JSON reply") << R"([{"id":1,"name":"Dr. X"}])"_ba << u"a1b2c3d4e5"_s;
    QTest::newRow("4 KiB") << sample(4096) << u"a1b2c3d4e5"_s;
    QTest::newRow("non-ASCII password") << sample(100) << u"p\u00e4ssw\u00f6rd"_s;
}

void DataFileContainerTest::knownAnswer()
{
    QFETCH(QByteArray, plain);
    QFETCH(QString, password);
    const QByteArray encryptionSalt = QByteArray::fromHex("0102030405060708");
    // Different from the encryption salt, so exchanging the two salts or the two derived keys
    // would change the result.
    const QByteArray hmacSalt = QByteArray::fromHex("a1a2a3a4a5a6a7a8");
    const QByteArray iv = QByteArray::fromHex("f0e0d0c0b0a090807060504030201000");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray encryptionKey = opensslPbkdf2(password, encryptionSalt);
    const QByteArray hmacKey = opensslPbkdf2(password, hmacSalt);
    // Stops here if the tool's text did not parse; a short key would otherwise surface only as a
    // puzzling mismatch further down.
    QCOMPARE(encryptionKey.size(), 32);
    const QByteArray plainPath = writeTemporary(dir, u"plain"_s, plain);
    // With the key and IV given directly, the tool derives nothing and writes no salt header of
    // its own: its output is the bare padded cipher text.
    const QByteArray cipher = openssl(
        {u"enc"_s, u"-aes-256-cbc"_s, u"-K"_s, QString::fromLatin1(encryptionKey.toHex()), u"-iv"_s,
         QString::fromLatin1(iv.toHex()), u"-in"_s, QFile::decodeName(plainPath)});
    const QByteArray header = "\x03\x01"_ba + encryptionSalt + hmacSalt + iv;
    const QByteArray signedPath = writeTemporary(dir, u"signed"_s, header + cipher);
    // The tag is computed over header and cipher text together, hence the file holding both.
    // -binary gives the 32 raw bytes instead of hex text.
    const QByteArray tag = openssl({u"dgst"_s, u"-sha256"_s, u"-mac"_s, u"HMAC"_s, u"-macopt"_s,
                                    u"hexkey:"_s + QString::fromLatin1(hmacKey.toHex()),
                                    u"-binary"_s, QFile::decodeName(signedPath)});
    const QByteArray expected = header + cipher + tag;

    // Both directions are held against the tool's bytes, because an encrypt and a decrypt sharing
    // one mistake would still agree with each other.
    QCOMPARE(DataFileContainer::encrypt(plain, password, encryptionSalt, hmacSalt, iv),
             std::optional<QByteArray>(expected));
    QCOMPARE(DataFileContainer::decrypt(expected, password), std::optional<QByteArray>(plain));
}

void DataFileContainerTest::lengths_data()
{
    QTest::addColumn<qsizetype>("plainLength");
    QTest::addColumn<qsizetype>("containerLength");
    // The length is 34 bytes of header, the padded text and 32 bytes of tag: 34 + 16 + 32 = 82 for
    // 0 to 15 bytes, 34 + 32 + 32 = 98 for 16, and 34 + 112 + 32 = 178 for 100.
    QTest::newRow("empty") << qsizetype(0) << qsizetype(82);
    QTest::newRow("1") << qsizetype(1) << qsizetype(82);
    QTest::newRow("15") << qsizetype(15) << qsizetype(82);
    QTest::newRow("16") << qsizetype(16) << qsizetype(98);
    QTest::newRow("100") << qsizetype(100) << qsizetype(178);
}

void DataFileContainerTest::lengths()
{
    QFETCH(qsizetype, plainLength);
    QFETCH(qsizetype, containerLength);
    const QByteArray plain = sample(plainLength);
    const auto container = DataFileContainer::encrypt(plain, u"pw"_s);
    QVERIFY(container);
    QCOMPARE(container->size(), containerLength);
    QCOMPARE(container->at(0), '\x03');
    QCOMPARE(container->at(1), '\x01');
    const auto decrypted = DataFileContainer::decrypt(*container, u"pw"_s);
    QVERIFY(decrypted);
    QCOMPARE(*decrypted, plain);
}

// Flips the lowest bit of each of the 178 bytes in turn. The IV, bytes 18 to 33, shows why the tag
// must cover the header: in CBC a changed IV alters only the first block of plain text and leaves
// the padding intact, so nothing else would give it away.
void DataFileContainerTest::everySingleByteFlipFails()
{
    const QByteArray container = DataFileContainer::encrypt(sample(100), u"pw"_s).value();
    for (qsizetype i = 0; i < container.size(); ++i) {
        QByteArray altered = container;
        altered[i] = static_cast<char>(altered[i] ^ 0x01);
        QVERIFY2(!DataFileContainer::decrypt(altered, u"pw"_s),
                 qPrintable(u"byte %1 flipped"_s.arg(i)));
    }
}

void DataFileContainerTest::malformedContainersFail_data()
{
    QTest::addColumn<QByteArray>("container");
    // 20 bytes pad to 32, so this container has two cipher blocks and 98 bytes; the cuts below are
    // measured from that.
    const QByteArray valid = DataFileContainer::encrypt(sample(20), u"pw"_s).value();
    QByteArray version2 = valid;
    version2[0] = 2;
    QByteArray noSalts = valid;
    noSalts[1] = 0;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << valid.first(1);
    QTest::newRow("preamble only") << valid.first(2);
    // 66 bytes. Padding adds at least one byte, so even an empty text has a cipher block and this
    // shape cannot come from encrypt.
    QTest::newRow("header and tag, no cipher text") << valid.first(34) + valid.last(32);
    QTest::newRow("one byte short") << valid.first(valid.size() - 1);
    // Drops the first cipher block, bytes 34 to 49. The 82 bytes left have a plausible length, so
    // a length check alone would let them pass.
    QTest::newRow("one block short") << valid.first(34) + valid.sliced(50);
    QTest::newRow("one byte more") << valid + '\0';
    QTest::newRow("version 2") << version2;
    QTest::newRow("no salts") << noSalts;
    QTest::newRow("tag only") << valid.last(32);
}

void DataFileContainerTest::malformedContainersFail()
{
    QFETCH(QByteArray, container);
    QVERIFY(!DataFileContainer::decrypt(container, u"pw"_s));
}

void DataFileContainerTest::wrongPasswordFails()
{
    const QByteArray container = DataFileContainer::encrypt("data"_ba, u"right"_s).value();
    QVERIFY(!DataFileContainer::decrypt(container, u"wrong"_s));
    QVERIFY(!DataFileContainer::decrypt(container, u"Right"_s));
    QVERIFY(!DataFileContainer::decrypt(container, QString()));
    // An empty password is accepted and can be used to decrypt, so the refusal just above comes
    // from the mismatch, not from the emptiness.
    const QByteArray emptyPassword = DataFileContainer::encrypt("data"_ba, QString()).value();
    QCOMPARE(DataFileContainer::decrypt(emptyPassword, QString()), std::optional("data"_ba));
}

void DataFileContainerTest::twoEncryptionsDiffer()
{
    const QByteArray first = DataFileContainer::encrypt("same bytes"_ba, u"pw"_s).value();
    const QByteArray second = DataFileContainer::encrypt("same bytes"_ba, u"pw"_s).value();
    // The ranges are the encryption salt, the HMAC salt and the IV. Equal random 8-byte values are
    // so unlikely that a failure here points to reuse.
    QVERIFY(first.sliced(2, 8) != second.sliced(2, 8));
    QVERIFY(first.sliced(10, 8) != second.sliced(10, 8));
    QVERIFY(first.sliced(18, 16) != second.sliced(18, 16));
    // Within one container the two salts must differ too, or both derived keys would be the same.
    QVERIFY(first.sliced(2, 8) != first.sliced(10, 8));
    QCOMPARE(DataFileContainer::decrypt(first, u"pw"_s), std::optional("same bytes"_ba));
    QCOMPARE(DataFileContainer::decrypt(second, u"pw"_s), std::optional("same bytes"_ba));
}

// The numbers follow the order in which encrypt draws its random values; a change of that order
// leaves the row names wrong.
void DataFileContainerTest::failedRandomDrawFailsTheEncryption_data()
{
    QTest::addColumn<int>("draw");
    QTest::newRow("encryption salt") << 1;
    QTest::newRow("HMAC salt") << 2;
    QTest::newRow("IV") << 3;
}

void DataFileContainerTest::failedRandomDrawFailsTheEncryption()
{
    QFETCH(int, draw);
    SecureRandom::failingDraw().failNth(draw);
    QVERIFY(!DataFileContainer::encrypt("data"_ba, u"pw"_s));
    // The armed failure is used up by the call before, so the same encryption now succeeds. This
    // also shows that the refusal came from the draw.
    QVERIFY(DataFileContainer::encrypt("data"_ba, u"pw"_s));
}

void DataFileContainerTest::givenSaltsAndIVMustHaveTheirLengths()
{
    const QByteArray salt(8, 's');
    const QByteArray iv(16, 'i');
    // The correct lengths 8, 8 and 16 go first, so the refusals that follow can be put down to the
    // one length that each changes.
    QVERIFY(DataFileContainer::encrypt("x"_ba, u"pw"_s, salt, salt, iv));
    QVERIFY(!DataFileContainer::encrypt("x"_ba, u"pw"_s, salt.first(7), salt, iv));
    QVERIFY(!DataFileContainer::encrypt("x"_ba, u"pw"_s, salt, QByteArray(salt + 's'), iv));
    QVERIFY(!DataFileContainer::encrypt("x"_ba, u"pw"_s, salt, salt, iv.first(15)));
}

void DataFileContainerTest::dataFileRoundTrip()
{
    const QString path = DataFileContainer::dataFilePath(u"HCP"_s);
    QCOMPARE(path, QDir(Paths::documentsDirectory()).filePath(u"dataHCP.ktdata"_s));
    // No file exists yet: reading gives no value rather than an empty one.
    QVERIFY(!DataFileContainer::readDataFile(u"HCP"_s, u"pw"_s));

    QVERIFY(DataFileContainer::writeDataFile(u"HCP"_s, "[1,2,3]"_ba, u"pw"_s));
    QCOMPARE(modeOf(path), 0600);
    // Seven bytes of JSON fit in one cipher block, so the file is exactly one container with
    // nothing around it.
    QCOMPARE(fileContents(path).size(), 82);
    QCOMPARE(DataFileContainer::readDataFile(u"HCP"_s, u"pw"_s), std::optional("[1,2,3]"_ba));

    QVERIFY(DataFileContainer::writeDataFile(u"HCP"_s, "[4]"_ba, u"pw"_s));
    QCOMPARE(DataFileContainer::readDataFile(u"HCP"_s, u"pw"_s), std::optional("[4]"_ba));
    // Overwriting leaves one file; a temporary file left behind, even a hidden one, would show up
    // in this list.
    QCOMPARE(QDir(Paths::documentsDirectory()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"dataHCP.ktdata"_s});
}

void DataFileContainerTest::dataFileKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("valid");
    QTest::newRow("REPINV") << u"REPINV"_s << true;
    QTest::newRow("digits and underscore") << u"ALLOC_2"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("parent folder") << u"../HCP"_s << false;
    QTest::newRow("slash") << u"a/b"_s << false;
    QTest::newRow("dot") << u"HCP."_s << false;
    // This and the next row are a letter and a digit to Unicode-aware tests such as
    // QChar::isLetterOrNumber, so the check has to be limited to ASCII.
    QTest::newRow("non-ASCII letter") << u"\u00c9"_s << false;
    QTest::newRow("non-ASCII digit") << u"\u0663"_s << false;
}

void DataFileContainerTest::dataFileKinds()
{
    QFETCH(QString, kind);
    QFETCH(bool, valid);
    QCOMPARE(DataFileContainer::dataFilePath(kind).isEmpty(), !valid);
    QCOMPARE(DataFileContainer::writeDataFile(kind, "{}"_ba, u"pw"_s), valid);
    QCOMPARE(DataFileContainer::readDataFile(kind, u"pw"_s).has_value(), valid);
    // The whole sandbox is searched, not just the documents folder, so a kind like "../HCP" that
    // got one level up would still be found.
    QCOMPARE(filesUnder(m_sandbox->root()).size(), valid ? 1 : 0);
}

void DataFileContainerTest::failedWriteKeepsTheLastGoodCopy_data()
{
    QTest::addColumn<bool>("cutOff");
    QTest::newRow("write cut off") << true;
    QTest::newRow("random draw fails") << false;
}

void DataFileContainerTest::failedWriteKeepsTheLastGoodCopy()
{
    QFETCH(bool, cutOff);
    QVERIFY(DataFileContainer::writeDataFile(u"ORDER"_s, "[\"good\"]"_ba, u"pw"_s));
    // Armed only after the good copy is written, otherwise that first write would take the
    // failure. One row breaks off while writing the file, the other while still encrypting.
    if (cutOff)
        DataFileContainer::failingWrite().failNth(1);
    else
        SecureRandom::failingDraw().failNth(1);
    QVERIFY(!DataFileContainer::writeDataFile(u"ORDER"_s, "[\"new\"]"_ba, u"pw"_s));
    QCOMPARE(DataFileContainer::readDataFile(u"ORDER"_s, u"pw"_s), std::optional("[\"good\"]"_ba));
    QCOMPARE(QDir(Paths::documentsDirectory()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"dataORDER.ktdata"_s});
}

void DataFileContainerTest::unreadableDataFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    const QByteArray valid = DataFileContainer::encrypt("[1]"_ba, u"pw"_s).value();
    QTest::newRow("empty file") << QByteArray();
    // One byte less than the 66 that header and tag need by themselves.
    QTest::newRow("short file") << valid.first(65);
    QByteArray altered = valid;
    // Byte 40 lies in the only cipher block, bytes 34 to 49, so the header still looks right.
    altered[40] = static_cast<char>(altered[40] ^ 0x01);
    QTest::newRow("altered file") << altered;
    QTest::newRow("other pass phrase") << DataFileContainer::encrypt("[1]"_ba, u"pw2"_s).value();
}

void DataFileContainerTest::unreadableDataFiles()
{
    QFETCH(QByteArray, contents);
    // Written straight to the path, as writeDataFile would only produce readable files. Closing
    // flushes the bytes before they are read back.
    QFile file(DataFileContainer::dataFilePath(u"USER"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    QVERIFY(!DataFileContainer::readDataFile(u"USER"_s, u"pw"_s));
}

void DataFileContainerTest::fuzzSeedsAreValidContainers_data()
{
    // The container fuzz target reaches its round trip only from inputs that pass the tag: its
    // seeds named valid-* must stay readable under its password as the format evolves.
    QTest::addColumn<QString>("path");
    const QDir corpus(TestSandbox::dataPath(u"../fuzz/corpus/fuzz_security_container"_s));
    const QStringList seeds = corpus.entryList({u"valid-*"_s}, QDir::Files, QDir::Name);
    // Without seeds there would be no row to run; this one has an empty path, which cannot be
    // opened, so a moved or emptied corpus fails the test.
    if (seeds.isEmpty())
        QTest::newRow("no valid seed") << QString();
    for (const QString& seed : seeds)
        QTest::newRow(qPrintable(seed)) << corpus.filePath(seed);
}

void DataFileContainerTest::fuzzSeedsAreValidContainers()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray container = file.readAll();
    const auto plain = DataFileContainer::decrypt(container, u"fuzz-pass"_s);
    // Must come before the slicing below, which needs at least 34 bytes; a container that decrypts
    // has them.
    QVERIFY(plain);
    QCOMPARE(container[1], DataFileContainer::passwordOption);
    // With the seed's own salts and IV, encryption is deterministic and must give back the seed
    // byte for byte. A seed that merely decrypts is not enough.
    QCOMPARE(DataFileContainer::encrypt(*plain, u"fuzz-pass"_s, container.sliced(2, 8),
                                        container.sliced(10, 8), container.sliced(18, 16)),
             std::optional<QByteArray>(container));
}

QTEST_GUILESS_MAIN(DataFileContainerTest)
#include "DataFileContainerTest.moc"
