/*
 * Checks the hashing, encryption, key derivation, comparison, Base64 and random-byte helpers
 * against known vectors and against input they must refuse. Most tests come in pairs: a _data slot
 * fills a table, and Qt Test runs the slot of the same name once per row, where QFETCH reads the
 * columns back by name and type. Where a helper returns an optional, refusal is an empty one, so
 * success is compared with a filled optional. The AES rows share the key, IV and texts of the
 * unnamed namespace, and every row runs between its own init() and cleanup().
 */
#include "platform/security/AesCbc.h"
#include "platform/security/Base64.h"
#include "platform/security/ConstantTime.h"
#include "platform/security/HmacSha256.h"
#include "platform/security/Pbkdf2.h"
#include "platform/security/SecureRandom.h"
#include "platform/security/Sha256.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Known answers and edge cases of the crypto primitives.
class SecurityPrimitivesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup()
    {
        // A failed check returns from its test at once, so the draw failure armed in
        // secureRandom() could outlast it. cleanup() runs after a failed test too and sets the
        // count back to 0.
        SecureRandom::failingDraw().failNth(0);
        // Released here and not left to the next init(): the assignment there builds the new
        // sandbox before it destroys the old one, so two would exist for a moment.
        m_sandbox.reset();
    }

    void sha256_data();
    void sha256();
    void aesCbcNistVector();
    void aesCbcRejects_data();
    void aesCbcRejects();
    void pbkdf2Rfc6070_data();
    void pbkdf2Rfc6070();
    void pbkdf2RejectsBadParameters();
    void hmacRfc4231_data();
    void hmacRfc4231();
    void constantTimeEqual_data();
    void constantTimeEqual();
    void base64Encode_data();
    void base64Encode();
    void base64Strict_data();
    void base64Strict();
    void base64Lenient_data();
    void base64Lenient();
    void secureRandom();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

namespace {
// 32 bytes, the key length of AES-256. The rejection rows cut or extend this key by one byte.
const QByteArray nistKey =
    QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const QByteArray nistIV = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const QByteArray nistPlain =
    QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
// Cipher text of the four plain blocks alone, 64 bytes without any padding block.
const QByteArray nistCipher =
    QByteArray::fromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                        "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

// One block whose plain text ends in the given bytes, so its padding is whatever we choose.
QByteArray blockEndingIn(const QByteArray& tail)
{
    // The filler brings plain to exactly 16 bytes, so tail may hold at most 16. encrypt() then
    // adds a whole block of its own padding, which first(16) cuts off again. With the tail 05 00
    // the block is fourteen 'x', 05, 00, and decrypt() has to take that last 00 as the padding
    // length.
    const QByteArray plain = QByteArray(16 - tail.size(), 'x') + tail;
    return AesCbc::encrypt(plain, nistKey, nistIV).value().first(16);
}
} // namespace

void SecurityPrimitivesTest::sha256_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QByteArray()
                           << QByteArray::fromHex("e3b0c44298fc1c149afbf4c8996fb924"
                                                  "27ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc") << "abc"_ba
                         << QByteArray::fromHex("ba7816bf8f01cfea414140de5dae2223"
                                                "b00361a396177a9cb410ff61f20015ad");
    // 56 bytes of input, and with the marker byte and the 8-byte length that makes 65. This is one
    // more than a 64-byte block holds, so the padding spills into a second block.
    QTest::newRow("two blocks") << "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"_ba
                                << QByteArray::fromHex("248d6a61d20638b8e5c026930c3e6039"
                                                       "a33ce45964ff2167f6ecedd419db06c1");
}

void SecurityPrimitivesTest::sha256()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, digest);
    QCOMPARE(Sha256::digest(input), digest);
}

void SecurityPrimitivesTest::aesCbcNistVector()
{
    const auto cipher = AesCbc::encrypt(nistPlain, nistKey, nistIV);
    // QVERIFY leaves the slot when it fails, so the optional is dereferenced below only when it
    // holds a value.
    QVERIFY(cipher);
    // Whole blocks of input get a whole block of padding after the vector's cipher text.
    QCOMPARE(cipher->size(), nistPlain.size() + 16);
    // 80 bytes came out for 64 bytes of input, and only the first 64 have a counterpart in the
    // vector.
    QCOMPARE(cipher->first(nistCipher.size()), nistCipher);
    // Decrypting takes all 80 bytes, since the last block carries the padding that has to be
    // checked and removed.
    QCOMPARE(AesCbc::decrypt(*cipher, nistKey, nistIV), std::optional<QByteArray>(nistPlain));
}

// Each row spoils one thing in an otherwise working call, so a row that fails points to the one
// check that is missing.
void SecurityPrimitivesTest::aesCbcRejects_data()
{
    QTest::addColumn<bool>("decrypting");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    // Nine bytes of text and seven of padding make one 16-byte block. The row "not whole blocks"
    // drops its last byte and passes 15.
    const QByteArray valid = AesCbc::encrypt("some text"_ba, nistKey, nistIV).value();
    QTest::newRow("short key") << false << "x"_ba << nistKey.first(31) << nistIV;
    QTest::newRow("long key") << false << "x"_ba << nistKey + 'k' << nistIV;
    QTest::newRow("short iv") << false << "x"_ba << nistKey << nistIV.first(15);
    QTest::newRow("decrypt short iv") << true << valid << nistKey << nistIV.first(15);
    QTest::newRow("empty cipher text") << true << QByteArray() << nistKey << nistIV;
    QTest::newRow("not whole blocks") << true << valid.first(valid.size() - 1) << nistKey << nistIV;
    // The _ba literal knows its length, so the zero byte is kept. Padding lengths run from 1 to
    // 16, and a length of 0 must not be read as "nothing to remove".
    QTest::newRow("padding byte zero") << true << blockEndingIn("\x05\x00"_ba) << nistKey << nistIV;
    // 0x11 is 17, one more than a block. Removing that many bytes from a 16-byte text would reach
    // before its start.
    QTest::newRow("padding byte 17") << true << blockEndingIn("\x11"_ba) << nistKey << nistIV;
    // The last byte announces two bytes of padding, but the one before it is 03 and not 02. Code
    // that looks at the last byte alone would accept this and return 14 bytes.
    QTest::newRow("padding bytes differ")
        << true << blockEndingIn("\x03\x02"_ba) << nistKey << nistIV;
}

void SecurityPrimitivesTest::aesCbcRejects()
{
    QFETCH(bool, decrypting);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    const auto result =
        decrypting ? AesCbc::decrypt(input, key, iv) : AesCbc::encrypt(input, key, iv);
    // The optional itself must be empty. An empty byte array inside it would count as success.
    QVERIFY(!result);
}

void SecurityPrimitivesTest::pbkdf2Rfc6070_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("1 round") << "password"_ba
                             << "salt"_ba << 1
                             << QByteArray::fromHex("0c60c80f961f0e71f3a9b524af6012062fe037a6");
    QTest::newRow("2 rounds") << "password"_ba
                              << "salt"_ba << 2
                              << QByteArray::fromHex("ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    QTest::newRow("4096 rounds") << "password"_ba
                                 << "salt"_ba << 4096
                                 << QByteArray::fromHex("4b007901b765489abead49d926f721d065a429c1");
    // SHA-1 yields 20 bytes at a time, so 25 bytes need a second derived block, of which only the
    // first five bytes are used.
    QTest::newRow("long, 25 bytes")
        << "passwordPASSWORDpassword"_ba
        << "saltSALTsaltSALTsaltSALTsaltSALTsalt"_ba << 4096
        << QByteArray::fromHex("3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    // The explicit lengths 9 and 5 keep what follows the zero bytes. Built from the bare pointers,
    // the arrays would end at "pass" and "sa". The 16-byte key also covers a result shorter than
    // one 20-byte block.
    QTest::newRow("embedded zero bytes")
        << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096
        << QByteArray::fromHex("56fa6aa75548099dcc37d7f03425e0c3");
}

void SecurityPrimitivesTest::pbkdf2Rfc6070()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, rounds);
    QFETCH(QByteArray, key);
    // The length to derive is taken from the expected key, so a row sets it just by the number of
    // hex digits it lists.
    QCOMPARE(Pbkdf2::hmacSha1(password, salt, rounds, static_cast<int>(key.size())),
             std::optional<QByteArray>(key));
}

void SecurityPrimitivesTest::pbkdf2RejectsBadParameters()
{
    // Zero rounds and a zero key length are refused one at a time, with the other arguments valid.
    QVERIFY(!Pbkdf2::hmacSha1("password"_ba, "salt"_ba, 0, 32));
    QVERIFY(!Pbkdf2::hmacSha1("password"_ba, "salt"_ba, 1, 0));
    // An empty password and salt are legal and deterministic.
    QCOMPARE(Pbkdf2::hmacSha1({}, {}, 2, 32), Pbkdf2::hmacSha1(""_ba, ""_ba, 2, 32));
}

void SecurityPrimitivesTest::hmacRfc4231_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("tag");
    QTest::newRow("case 1") << QByteArray(20, '\x0b') << "Hi There"_ba
                            << QByteArray::fromHex("b0344c61d8db38535ca8afceaf0bf12b"
                                                   "881dc200c9833da726e9376c2e32cff7");
    QTest::newRow("case 2") << "Jefe"_ba
                            << "what do ya want for nothing?"_ba
                            << QByteArray::fromHex("5bdcc146bf60754e6a042426089575c7"
                                                   "5a003f089d2739839dec58b964ec3843");
    // HMAC hashes a key longer than the 64-byte block first and uses the digest in its place. The
    // 131-byte key takes that path, the 20-byte and 4-byte keys above do not.
    QTest::newRow("case 6, key longer than a block")
        << QByteArray(131, '\xaa') << "Test Using Larger Than Block-Size Key - Hash Key First"_ba
        << QByteArray::fromHex("60e431591ee0b67f0d8a26aacbf5b77f"
                               "8e0bc6213728c5140546040f0ee37f54");
}

void SecurityPrimitivesTest::hmacRfc4231()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, tag);
    QCOMPARE(HmacSha256::compute(key, data), std::optional<QByteArray>(tag));
}

void SecurityPrimitivesTest::constantTimeEqual_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << "0123456789"_ba
                          << "0123456789"_ba << true;
    // This row and the next put the difference at either end, where a loop that starts late or
    // stops early would miss it.
    QTest::newRow("first byte differs") << "0123456789"_ba
                                        << "x123456789"_ba << false;
    QTest::newRow("last byte differs") << "0123456789"_ba
                                       << "012345678x"_ba << false;
    // The nine bytes both sides have are equal, so only the lengths tell them apart.
    QTest::newRow("prefix") << "0123456789"_ba
                            << "012345678"_ba << false;
    // A null array and an empty one that is not null must count as equal.
    QTest::newRow("both empty") << QByteArray() << ""_ba << true;
    QTest::newRow("one empty") << QByteArray() << "0"_ba << false;
}

void SecurityPrimitivesTest::constantTimeEqual()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    QCOMPARE(ConstantTime::equal(a, b), equal);
    // The order is swapped because the lengths may differ: the prefix row is tried with the longer
    // side first and then second.
    QCOMPARE(ConstantTime::equal(b, a), equal);
}

void SecurityPrimitivesTest::base64Encode_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("one byte") << "A"_ba
                              << "QQ=="_ba;
    QTest::newRow("two bytes") << "AB"_ba
                               << "QUI="_ba;
    QTest::newRow("three bytes") << "ABC"_ba
                                 << "QUJD"_ba;
    // The bits of fb ff split into 62, 63 and, with two zero bits added, 60. These are the
    // characters '+', '/' and '8', and one '=' fills the quartet.
    QTest::newRow("both high characters") << "\xfb\xff"_ba
                                          << "+/8="_ba;
    // 60 bytes would be wrapped by encoders that break lines at 76 characters.
    QTest::newRow("long, no line breaks") << QByteArray(60, '\0') << QByteArray(80, 'A');
}

void SecurityPrimitivesTest::base64Encode()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, text);
    QCOMPARE(Base64::encode(data), text);
    // What encode() writes must also pass the strict decoder and come back unchanged, the empty
    // input included.
    QCOMPARE(Base64::decodeStrict(text), std::optional<QByteArray>(data));
}

// Rows with valid set to false carry an empty data column that is not compared.
void SecurityPrimitivesTest::base64Strict_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray() << true << QByteArray();
    QTest::newRow("padded") << "QUI="_ba << true << "AB"_ba;
    // "QUJD" gives "ABC" and "QQ==" gives "A". Padding is accepted only in the last quartet.
    QTest::newRow("two quartets") << "QUJDQQ=="_ba << true << "ABCA"_ba;
    QTest::newRow("line break inside") << "QUJD\nQQ=="_ba << false << QByteArray();
    QTest::newRow("trailing line break") << "QUJD\n"_ba << false << QByteArray();
    QTest::newRow("blank inside") << "QU JD"_ba << false << QByteArray();
    QTest::newRow("missing padding") << "QQ"_ba << false << QByteArray();
    QTest::newRow("short padding") << "QQ="_ba << false << QByteArray();
    // The length is a multiple of four, but a single character holds six bits, too few for a byte.
    QTest::newRow("too much padding") << "Q==="_ba << false << QByteArray();
    QTest::newRow("only padding") << "===="_ba << false << QByteArray();
    // Each quartet would be valid alone. The lenient decoder accepts this same text and stops at
    // the padding.
    QTest::newRow("padding in the middle") << "QQ==QUJD"_ba << false << QByteArray();
    QTest::newRow("padding first") << "=QUJ"_ba << false << QByteArray();
    // The URL spelling of "+/8=", which the strict decoder does not translate.
    QTest::newRow("URL alphabet") << "-_8="_ba << false << QByteArray();
    QTest::newRow("non-ASCII") << "QUJ\xc3\xa9"_ba << false << QByteArray();
    // The explicit size keeps the zero byte, so the length is a proper four and only the check of
    // the characters can refuse it.
    QTest::newRow("zero byte") << QByteArray("QUJ\0", 4) << false << QByteArray();
}

void SecurityPrimitivesTest::base64Strict()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, data);
    const auto decoded = Base64::decodeStrict(text);
    QCOMPARE(decoded.has_value(), valid);
    if (valid)
        QCOMPARE(*decoded, data);
}

void SecurityPrimitivesTest::base64Lenient_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("line breaks") << "QU\r\nJD\nQQ==\n"_ba << true << "ABCA"_ba;
    // Characters outside the alphabet are skipped, '-' among them, which leaves "QUJD".
    QTest::newRow("blanks and symbols") << " Q-U*J D "_ba << true << "ABC"_ba;
    // Three characters hold 18 bits: two bytes, and two spare bits that are dropped.
    QTest::newRow("missing padding") << "QUI"_ba << true << "AB"_ba;
    QTest::newRow("padding ends the data") << "QQ==QUJD"_ba << true << "A"_ba;
    // Nothing is left after skipping, and that counts as a success with no data.
    QTest::newRow("nothing of the alphabet") << "\n\t !"_ba << true << QByteArray();
    // Behind the full quartet one character remains. Its six bits make no byte, so even the
    // lenient decoder refuses.
    QTest::newRow("one character too many") << "QUJDQ"_ba << false << QByteArray();
}

void SecurityPrimitivesTest::base64Lenient()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, data);
    const auto decoded = Base64::decodeLenient(text);
    QCOMPARE(decoded.has_value(), valid);
    if (valid)
        QCOMPARE(*decoded, data);
}

void SecurityPrimitivesTest::secureRandom()
{
    // Asking for no bytes succeeds with an empty array, which differs from the empty optional of a
    // failure.
    QCOMPARE(SecureRandom::bytes(0), std::optional<QByteArray>(QByteArray()));
    const auto first = SecureRandom::bytes(16);
    const auto second = SecureRandom::bytes(16);
    QVERIFY(first && second);
    QCOMPARE(first->size(), 16);
    // Two honest draws of 16 bytes agree with a chance of 1 in 2^128, so an equal pair means a
    // source that repeats itself.
    QVERIFY(*first != *second);

    // Counting starts here, not with the draws above: the first draw passes, the second fails, and
    // the third passes again because the failure strikes once.
    SecureRandom::failingDraw().failNth(2);
    QVERIFY(SecureRandom::bytes(16));
    QVERIFY(!SecureRandom::bytes(16));
    QVERIFY(SecureRandom::bytes(16));
}

// Runs on a core application without a GUI. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(SecurityPrimitivesTest)
#include "SecurityPrimitivesTest.moc"
