/*
 * Pins down the enciphering chain from hex text to stored string. The lower layer turns hex digits
 * into fixed-size key and IV buffers and runs AES over bytes; the upper one hashes a pass phrase
 * into the key, enciphers the UTF-8 form of a text and writes the result as Base64. Deciphering
 * goes the same way back and gives no value as soon as one stage refuses its input. Pass phrase
 * and IV come from SecuritySettings, which installation settings can override, so each test runs
 * in its own sandbox.
 */
#include "platform/foundation/BuildInfo.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/security/Base64.h"
#include "security/AES256Encryption.h"
#include "security/PXRCrypter.h"
#include "security/SecuritySettings.h"
#include "support/TestSandbox.h"

#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// The hex-keyed AES routines and the string crypter built on them.
class CrypterTest : public QObject
{
    Q_OBJECT

private slots:
    // A new sandbox for each row keeps the settings written by settingsChangeTheCipher() away from
    // the other tests.
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup() { m_sandbox.reset(); }

    void dataFromHexString_data();
    void dataFromHexString();
    void fillDataArray_data();
    void fillDataArray();
    void aesRoutinesUseTheFrontOfTheBuffers_data();
    void aesRoutinesUseTheFrontOfTheBuffers();
    void aesRoutinesNistVector();
    void aesRoutinesReject_data();
    void aesRoutinesReject();
    void generateKeySha256_data();
    void generateKeySha256();
    void roundTrip_data();
    void roundTrip();
    void builtInValuesAreStable();
    void settingsChangeTheCipher();
    void decipherFailures_data();
    void decipherFailures();
    void concurrentUse();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

namespace {
// Cipher bytes under the crypter's own key and IV, for inputs the crypter would never make.
QString encipheredBytes(const QByteArray& plain, bool dropLastBlock = false)
{
    // Takes the key and IV from the same settings as the crypter, so that deciphraData() gets past
    // decryption and fails only at the later stage a row is meant for.
    QByteArray cipher = AES256Encryption::encryptedDataWithHexKey(
                            plain, PXRCrypter::generateKeySha256(SecuritySettings::passPhrase()),
                            SecuritySettings::initVector())
                            .value();
    // Sixteen plain bytes encipher to 32, the second block being padding alone. Dropping it leaves
    // the plain bytes as the last block, whose final byte is then read as the padding length.
    if (dropLastBlock)
        cipher.chop(16);
    return QString::fromLatin1(Base64::encode(cipher));
}
} // namespace

void CrypterTest::dataFromHexString_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("pairs") << u"00ff7f80"_s << QByteArray::fromHex("00ff7f80");
    QTest::newRow("upper case") << u"ABCDEF"_s << QByteArray::fromHex("abcdef");
    // A digit with nothing after it yields no byte: "abc" gives ab and the c is dropped.
    QTest::newRow("trailing lone digit") << u"abc"_s << QByteArray::fromHex("ab");
    QTest::newRow("single digit") << u"a"_s << QByteArray();
    // A character that is not a hex digit is skipped when a byte would start there: 0a is read,
    // the hyphen passed over, then 1b.
    QTest::newRow("separator skipped") << u"0a-1b"_s << QByteArray::fromHex("0a1b");
    QTest::newRow("blanks skipped") << u" 0a 1b "_s << QByteArray::fromHex("0a1b");
    // If the character after a digit is not a digit, the digit alone forms the byte, so "a-" gives
    // 0a although "a" alone gives nothing. Likewise "1g2h" below gives 01 and 02.
    QTest::newRow("second not a digit") << u"a-"_s << QByteArray::fromHex("0a");
    QTest::newRow("pairs broken up") << u"1g2h"_s << QByteArray::fromHex("0102");
    // The prefix has no special meaning: "0x" is a digit followed by a non-digit and gives 00,
    // then "1f" gives 1f.
    QTest::newRow("0x prefix") << u"0x1f"_s << QByteArray::fromHex("001f");
    QTest::newRow("leading junk") << u"zz12"_s << QByteArray::fromHex("12");
    QTest::newRow("junk before the last digit") << u"-a"_s << QByteArray();
    // Only ASCII digits and letters count, even though these characters look like a and b.
    QTest::newRow("full-width letters") << u"\uff41\uff42"_s << QByteArray();
}

void CrypterTest::dataFromHexString()
{
    QFETCH(QString, hex);
    QFETCH(QByteArray, bytes);
    QCOMPARE(AES256Encryption::dataFromHexString(hex), bytes);
}

void CrypterTest::fillDataArray_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QByteArray>("buffer");
    // The result has exactly the requested length whatever the text holds: missing bytes become
    // zero and surplus ones are cut.
    QTest::newRow("zero filled") << qsizetype(4) << u"0102"_s << QByteArray::fromHex("01020000");
    QTest::newRow("cut") << qsizetype(4) << u"0102030405"_s << QByteArray::fromHex("01020304");
    QTest::newRow("exact") << qsizetype(2) << u"0102"_s << QByteArray::fromHex("0102");
    QTest::newRow("nothing parsed") << qsizetype(3) << u"xyz"_s << QByteArray(3, '\0');
    QTest::newRow("no length") << qsizetype(0) << u"0102"_s << QByteArray();
}

void CrypterTest::fillDataArray()
{
    QFETCH(qsizetype, length);
    QFETCH(QString, hex);
    QFETCH(QByteArray, buffer);
    QCOMPARE(AES256Encryption::fillDataArray(length, hex), buffer);
}

void CrypterTest::aesRoutinesUseTheFrontOfTheBuffers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("iv");
    QTest::addColumn<QString>("sameKey");
    QTest::addColumn<QString>("sameIV");
    // The hash gives 64 hex digits, exactly the 32 bytes of an AES-256 key, so adding "ff" makes a
    // 33rd byte that must have no effect.
    const QString key = PXRCrypter::generateKeySha256(u"k"_s);
    const QString iv = u"000102030405060708090A0B0C0D0E0F"_s;
    QTest::newRow("33rd key byte unused") << key + u"ff"_s << iv << key << iv;
    QTest::newRow("17th IV byte unused") << key << iv + u"ff"_s << key << iv;
    // Two digits and 62 zeros make 64 digits, the full key written out. It must act like the short
    // key that the routine fills up itself.
    QTest::newRow("short key zero filled") << u"01"_s << iv << u"01"_s + QString(62, u'0') << iv;
    QTest::newRow("no IV is zeros") << key << QString() << key << QString(32, u'0');
    QTest::newRow("case of the key") << key.toUpper() << iv << key << iv;
}

void CrypterTest::aesRoutinesUseTheFrontOfTheBuffers()
{
    QFETCH(QString, key);
    QFETCH(QString, iv);
    QFETCH(QString, sameKey);
    QFETCH(QString, sameIV);
    // These 42 bytes are no multiple of 16, so the comparison also covers a padded last block.
    const QByteArray plain = "forty-two bytes of plain text, or about it"_ba;
    const auto cipher = AES256Encryption::encryptedDataWithHexKey(plain, key, iv);
    // Needed before the comparison below: two calls that both gave no value would count as equal.
    QVERIFY(cipher);
    QCOMPARE(AES256Encryption::encryptedDataWithHexKey(plain, sameKey, sameIV), cipher);
    // Deciphers with the equivalent key and IV, not the ones used above, so both directions must
    // prepare their buffers alike.
    QCOMPARE(AES256Encryption::originalDataWithHexKey(*cipher, sameKey, sameIV),
             std::optional<QByteArray>(plain));
}

void CrypterTest::aesRoutinesNistVector()
{
    const QString key = u"603DEB1015CA71BE2B73AEF0857D77811F352C073B6108D72D9810A30914DFF4"_s;
    const QString iv = u"000102030405060708090A0B0C0D0E0F"_s;
    const auto cipher = AES256Encryption::encryptedDataWithHexKey(
        QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172a"), key, iv);
    QVERIFY(cipher);
    // The plain text fills one block, so padding adds a whole second one: 32 bytes. The published
    // vector has no padding, hence only the first 16 bytes are compared.
    QCOMPARE(cipher->size(), 32);
    QCOMPARE(cipher->first(16), QByteArray::fromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"));
}

void CrypterTest::aesRoutinesReject_data()
{
    QTest::addColumn<QByteArray>("cipher");
    const QString key = PXRCrypter::generateKeySha256(u"k"_s);
    // Seventeen plain bytes are padded to two blocks, 32 cipher bytes, from which the damaged rows
    // are cut.
    const QByteArray valid =
        AES256Encryption::encryptedDataWithHexKey("0123456789abcdef0"_ba, key, QString()).value();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not whole blocks") << valid.first(20);
    // One whole block remains and decrypts to "0123456789abcdef". Its last byte, the letter f, is
    // 102 as a padding length, more than the 16 allowed, so the data is refused.
    QTest::newRow("last block missing") << valid.first(16);
    QTest::newRow("one byte more") << valid + 'x';
}

void CrypterTest::aesRoutinesReject()
{
    QFETCH(QByteArray, cipher);
    // The key and IV are the ones the rows were enciphered with, which leaves the damaged data as
    // the only reason for a refusal.
    QVERIFY(!AES256Encryption::originalDataWithHexKey(cipher, PXRCrypter::generateKeySha256(u"k"_s),
                                                      QString()));
}

void CrypterTest::generateKeySha256_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    // An empty pass phrase is hashed like any other text and yields a full-length key.
    QTest::newRow("empty") << QString()
                           << u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s;
    QTest::newRow("abc") << u"abc"_s
                         << u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s;
    // UTF-8 bytes c3 a9, not the Latin-1 byte e9.
    QTest::newRow("non-ASCII")
        << u"\u00e9"_s << u"4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"_s;
}

void CrypterTest::generateKeySha256()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const QString result = PXRCrypter::generateKeySha256(text);
    // The form is checked apart from the value: 64 lower-case digits, since the key is handed on
    // as text.
    QVERIFY(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(result).hasMatch());
    QCOMPARE(result, key);
}

void CrypterTest::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length"); // of the enciphered text; -1: nothing is enciphered
    // An empty text still becomes one block of padding: 16 bytes, which Base64 writes as 24
    // characters.
    QTest::newRow("empty") << u""_s << 24;
    // A null string means there is no text at all, so there is no result, unlike the empty but
    // non-null string above.
    QTest::newRow("absent (null): nothing") << QString() << -1;
    QTest::newRow("15 bytes") << u"123456789012345"_s << 24;
    // A full block gains another block of padding: 16 + 16 = 32 bytes, 44 characters in Base64.
    QTest::newRow("16 bytes, a block of padding") << u"1234567890123456"_s << 44;
    QTest::newRow("47 bytes") << QString(47, u'u') << 64;
    // 48 bytes grow to 64, which makes 88 characters; with one byte fewer, 47 grow to 48 and make
    // 64.
    QTest::newRow("48 bytes") << QString(48, u'u') << 88;
    // Length follows UTF-8 bytes, not characters: this text takes 28 bytes, is padded to 32 and
    // gives 44 characters.
    QTest::newRow("non-ASCII") << u"Zo\u00eb M\u00fcller \u2713 \u65e5\u672c \U0001F600"_s << 44;
    // The leading mark belongs to the text and must come back; a decoder that strips it would fail
    // this row.
    QTest::newRow("byte-order mark first") << u"\ufeffuser"_s << 24;
    // The zero character must not end the text early.
    QTest::newRow("zero character") << u"a\u0000b"_s << 24;
}

void CrypterTest::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    const auto enciphered = PXRCrypter::enciphraData(text);
    if (length < 0) {
        QVERIFY(!enciphered);
        return;
    }
    QVERIFY(enciphered);
    QCOMPARE(enciphered->size(), length);
    // The enciphered text is one unbroken line even at 88 characters, as deciphraData() refuses
    // line breaks.
    QVERIFY(!enciphered->contains(u'\n'));
    // Enciphering is repeatable: the same text under the same settings gives the same result.
    QCOMPARE(PXRCrypter::enciphraData(text), enciphered);
    const auto deciphered = PXRCrypter::deciphraData(*enciphered);
    QVERIFY(deciphered);
    QCOMPARE(*deciphered, text);
}

void CrypterTest::builtInValuesAreStable()
{
    // Stored credentials and the client table depend on these: they must never change. The
    // texts below are those of the default build; a build for other values has its own.
    if (QLatin1String(KESTROVA_BUILD_PASS_PHRASE) != "JFsN2z5DSH"_L1 ||
        QLatin1String(KESTROVA_BUILD_INIT_VECTOR) != "B135A0BAE7C17F840BBF06B2A9E58325"_L1)
        QSKIP("a build for other values");
    // A fixed expected text catches a change that a round trip would miss, such as a different key
    // derivation used in both directions.
    QCOMPARE(PXRCrypter::enciphraData(u"PXR_Utilities"_s),
             std::optional<QString>(u"wKoAbBhUtualyHHjZFuTuw=="_s));
    QCOMPARE(PXRCrypter::enciphraData(u""_s),
             std::optional<QString>(u"HOI+sLEM68GwXhcPu5wNLA=="_s));
    QCOMPARE(SecuritySettings::storagePivot(), SecuritySettings::passPhrase());
    QVERIFY(QRegularExpression(u"^[A-Za-z0-9]{10}$"_s)
                .match(SecuritySettings::passPhrase())
                .hasMatch());
    // 32 hex digits make the 16 bytes of an AES block, so no part of the built-in IV is filled up
    // or cut.
    QVERIFY(
        QRegularExpression(u"^[0-9A-F]{32}$"_s).match(SecuritySettings::initVector()).hasMatch());
}

void CrypterTest::settingsChangeTheCipher()
{
    const QString builtIn = PXRCrypter::enciphraData(u"user"_s).value();
    // The new pass phrase must take effect at the very next call, so the crypter may not hold on
    // to a key made from the earlier one.
    InstallationSettings::instance().setValue(QLatin1String(SecuritySettings::passPhraseKey),
                                              u"Other1Pass"_s);
    const QString otherPassPhrase = PXRCrypter::enciphraData(u"user"_s).value();
    QVERIFY(otherPassPhrase != builtIn);
    QCOMPARE(PXRCrypter::deciphraData(otherPassPhrase), std::optional<QString>(u"user"_s));
    QCOMPARE(SecuritySettings::storagePivot(), u"Other1Pass"_s);

    InstallationSettings::instance().setValue(QLatin1String(SecuritySettings::initVectorKey),
                                              QString(32, u'0'));
    // The pass phrase is still the replaced one here, so the difference comes from the IV alone.
    QVERIFY(PXRCrypter::enciphraData(u"user"_s).value() != otherPassPhrase);

    // An empty value is a missing one, not an empty pass phrase.
    InstallationSettings::instance().setValue(QLatin1String(SecuritySettings::passPhraseKey),
                                              QString());
    InstallationSettings::instance().remove(QLatin1String(SecuritySettings::initVectorKey));
    // One setting was emptied and the other removed. Only if both fall back to the built-in values
    // does the first result return.
    QCOMPARE(PXRCrypter::enciphraData(u"user"_s), std::optional<QString>(builtIn));
}

void CrypterTest::decipherFailures_data()
{
    QTest::addColumn<QString>("text");
    // 27 bytes are padded to 32 and give 44 Base64 characters, the intact text that the rows below
    // damage.
    const QString valid = PXRCrypter::enciphraData(u"a longer text of two blocks"_s).value();
    QTest::newRow("empty") << QString();
    QTest::newRow("not Base64") << u"not base64!"_s;
    // The Base64 reading is strict: line breaks and blanks are refused, not skipped, wherever they
    // stand.
    QTest::newRow("line break inside") << valid.left(20) + u"\n"_s + valid.mid(20);
    QTest::newRow("trailing line break") << valid + u"\n"_s;
    QTest::newRow("leading blank") << u" "_s + valid;
    // Removing two characters leaves 42, which is no multiple of four.
    QTest::newRow("padding removed") << valid.left(valid.size() - 2);
    // Valid Base64 this time, but 15 bytes, like the 17 below, are not a whole number of 16-byte
    // blocks.
    QTest::newRow("15 bytes") << QString::fromLatin1(Base64::encode(QByteArray(15, 'x')));
    QTest::newRow("17 bytes") << QString::fromLatin1(Base64::encode(QByteArray(17, 'x')));
    // The only block deciphers to sixteen zero bytes: a padding length of zero.
    QTest::newRow("bad padding") << encipheredBytes(QByteArray(16, '\0'), true);
    // From here on, decryption and padding succeed, and the refusal has to come from checking the
    // UTF-8. Replacing bad bytes with a substitute character would hide the damage.
    QTest::newRow("invalid UTF-8") << encipheredBytes("\xff\xfe"_ba);
    QTest::newRow("overlong UTF-8") << encipheredBytes("\xc0\xaf"_ba);
    QTest::newRow("UTF-8 surrogate") << encipheredBytes("\xed\xa0\x80"_ba);
    // The last two bytes begin a three-byte sequence whose third byte is absent.
    QTest::newRow("cut UTF-8 sequence") << encipheredBytes("ab\xe2\x82"_ba);
}

void CrypterTest::decipherFailures()
{
    QFETCH(QString, text);
    // Any warning logged while deciphering fails the test, so a refusal must be reported by the
    // return value alone.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // No value is expected, which callers can tell apart from an enciphered empty text.
    QCOMPARE(PXRCrypter::deciphraData(text), std::nullopt);
}

void CrypterTest::concurrentUse()
{
    // The threads only count mismatches; the check itself runs on the test's own thread after they
    // have ended. Eight threads with 200 texts each make 1600 round trips.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop variable moves on while the
        // threads run.
        threads.emplace_back([t, &mismatches] {
            for (int i = 0; i < 200; ++i) {
                // Each text is unique to its thread and turn, so a result mixed up with that of
                // another thread shows as a mismatch.
                const QString text = u"thread %1 text %2"_s.arg(t).arg(i);
                const auto enciphered = PXRCrypter::enciphraData(text);
                if (!enciphered || PXRCrypter::deciphraData(*enciphered) != text)
                    ++mismatches;
            }
        });
    }
    // Joining comes before the count is read and before the vector is destroyed, because
    // destroying a thread that is still joinable ends the program.
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(mismatches.load(), 0);
}

QTEST_GUILESS_MAIN(CrypterTest)
#include "CrypterTest.moc"
