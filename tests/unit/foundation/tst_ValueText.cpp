/*
 * Checks the conversions between texts, JSON values and numbers. Reading a number from text is
 * lenient and never fails, giving 0 where no digits are found. Turning JSON into text keeps a
 * missing value apart from an empty one and keeps all digits of whole numbers that fit in 64 bits.
 */
#include "platform/foundation/ValueText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <limits>

class tst_ValueText : public QObject
{
    Q_OBJECT
private slots:
    void integerValue_data();
    void integerValue();
    void jsonText_data();
    void jsonText();
    void formats();
};

// Reading skips leading blanks, takes an optional sign and then digits, and stops at the first
// other character. QString::toLongLong would instead reject "12ab" as a whole and give 0.
void tst_ValueText::integerValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << QStringLiteral("15") << qint64(15);
    QTest::newRow("leading blanks") << QStringLiteral("  42") << qint64(42);
    QTest::newRow("trailing letters") << QStringLiteral("12ab") << qint64(12);
    QTest::newRow("negative") << QStringLiteral("-7") << qint64(-7);
    QTest::newRow("plus") << QStringLiteral("+8") << qint64(8);
    QTest::newRow("letters first") << QStringLiteral("abc") << qint64(0);
    QTest::newRow("empty") << QString() << qint64(0);
    QTest::newRow("decimal") << QStringLiteral("3.9") << qint64(3);
    QTest::newRow("sign alone") << QStringLiteral("-") << qint64(0);
    // Twenty nines exceed the largest 64-bit number, 9223372036854775807, and the result stays at
    // that limit instead of wrapping round.
    QTest::newRow("saturates") << QStringLiteral("99999999999999999999")
                               << std::numeric_limits<qint64>::max();
    // Stops at the first colon, so a time gives its hour.
    QTest::newRow("time text") << QStringLiteral("14:30:00") << qint64(14);
}

void tst_ValueText::integerValue()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(ValueText::integerValue(text), value);
}

// Null and missing values give no text at all, while an empty text is present. Numbers come
// without needless decimals, and an array comes as compact JSON.
void tst_ValueText::jsonText_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QJsonValue(QStringLiteral("1")) << true << QStringLiteral("1");
    QTest::newRow("integer number") << QJsonValue(1) << true << QStringLiteral("1");
    QTest::newRow("fraction") << QJsonValue(2.5) << true << QStringLiteral("2.5");
    // true gives the same text as the number 1, so a flag reads alike in either form.
    QTest::newRow("true") << QJsonValue(true) << true << QStringLiteral("1");
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << QString();
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false << QString();
    QTest::newRow("array") << QJsonValue(QJsonArray{1, 2}) << true << QStringLiteral("[1,2]");
    QTest::newRow("empty text") << QJsonValue(QString()) << true << QString();
    // Whole numbers beyond 2^53 keep every digit, as built and as read from a text.
    QTest::newRow("2^53 + 1") << QJsonValue(qint64(9007199254740993)) << true
                              << QStringLiteral("9007199254740993");
    QTest::newRow("largest 64-bit") << QJsonValue(std::numeric_limits<qint64>::max()) << true
                                    << QStringLiteral("9223372036854775807");
    QTest::newRow("smallest 64-bit") << QJsonValue(std::numeric_limits<qint64>::min()) << true
                                     << QStringLiteral("-9223372036854775808");
    // A double has 53 bits for its digits, so passing through one would turn 9007199254740993 into
    // 9007199254740992. The parsed value has to be read as a 64-bit integer.
    QTest::newRow("read: 2^53 + 1") << QJsonDocument::fromJson("[9007199254740993]").array().at(0)
                                    << true << QStringLiteral("9007199254740993");
    QTest::newRow("read: negative, 17 digits")
        << QJsonDocument::fromJson("[-12345678901234567]").array().at(0) << true
        << QStringLiteral("-12345678901234567");
    // This is 2^64, too large for qint64, so it is held as a double and shown with 17 significant
    // digits and an exponent.
    QTest::newRow("read: past 64 bits, a double")
        << QJsonDocument::fromJson("[18446744073709551616]").array().at(0) << true
        << QStringLiteral("1.8446744073709552e+19");
}

void tst_ValueText::jsonText()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, present);
    QFETCH(QString, text);
    const std::optional<QString> result = ValueText::jsonText(value);
    QCOMPARE(result.has_value(), present);
    // Without a value there is no text to compare, and reading an empty optional would be
    // undefined.
    if (present)
        QCOMPARE(*result, text);
}

// Doubles are written with six decimals, trailing zeros included, so 45.5 becomes 45.500000.
void tst_ValueText::formats()
{
    QCOMPARE(ValueText::longText(-12), QStringLiteral("-12"));
    QCOMPARE(ValueText::doubleText(45.5), QStringLiteral("45.500000"));
    QCOMPARE(ValueText::doubleText(-73.25), QStringLiteral("-73.250000"));
}

QTEST_GUILESS_MAIN(tst_ValueText)
#include "tst_ValueText.moc"
