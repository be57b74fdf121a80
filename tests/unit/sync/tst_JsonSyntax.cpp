/*
 * Feeds each sample text to JsonSyntax::isArrayOrObject() and to QJsonDocument, and expects the
 * same verdict from both. A change to the judge that makes it stricter or more lenient than the
 * platform's reader on a sample therefore fails, and so does a platform reader that changes its
 * own mind. Nesting depth is tested apart, against the judge's own limit.
 */
#include "sync/JsonSyntax.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The judge of the load's replies against the platform's JSON reader: what it passes always
// parses, and it refuses fragments and broken text.
class tst_JsonSyntax : public QObject
{
    Q_OBJECT
private slots:
    void judge_data();
    void judge();
    void deepNesting();
};

void tst_JsonSyntax::judge_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty array") << "[]"_ba << true;
    QTest::newRow("empty object, blanks") << " \r\n{ }\t"_ba << true;
    QTest::newRow("records") << R"([{"Id":"1","Max":-2.5e3,"Ok":true,"No":null,"L":[{}]}])"_ba
                             << true;
    // The literal is split after \xa9 because a hexadecimal escape takes in all hex digits that
    // follow, and would swallow the "a" of the next letters.
    QTest::newRow("accents and escapes") << "[\"Montr\xc3\xa9"
                                            "al \\\"\\u00e9\\n\"]"_ba
                                         << true;
    QTest::newRow("byte-order mark") << "\xef\xbb\xbf[1]"_ba << true;
    // Standard JSON wants digits on both sides of the point, but the platform's reader takes both
    // forms, so the judge has to as well.
    QTest::newRow("lenient fraction") << "[1., .5]"_ba << true;
    QTest::newRow("a fragment") << "42"_ba << false;
    QTest::newRow("null") << "null"_ba << false;
    QTest::newRow("a text") << "\"x\""_ba << false;
    QTest::newRow("nothing") << ""_ba << false;
    QTest::newRow("HTML") << "<!DOCTYPE html><html></html>"_ba << false;
    QTest::newRow("truncated") << R"([{"Id":"1","Na)"_ba << false;
    QTest::newRow("trailing comma") << "[1,]"_ba << false;
    QTest::newRow("trailing text") << "[]x"_ba << false;
    QTest::newRow("two documents") << "[][]"_ba << false;
    QTest::newRow("leading zero") << "[01]"_ba << false;
    QTest::newRow("plus sign") << "[+1]"_ba << false;
    QTest::newRow("bare minus") << "[-]"_ba << false;
    QTest::newRow("key without value") << R"({"a"})"_ba << false;
    QTest::newRow("number as key") << "{1:2}"_ba << false;
    QTest::newRow("short escape") << R"(["\u12"])"_ba << false;
    QTest::newRow("invalid UTF-8") << "[\"\xff\"]"_ba << false;
    QTest::newRow("overlong UTF-8") << "[\"\xc0\xaf\"]"_ba << false;
    QTest::newRow("unterminated string") << "[\"a]"_ba << false;
    QTest::newRow("form feed") << "[\x0c]"_ba << false;
    // -2.5e7777 overflows a double and 1e-999 underflows to zero, and both are refused. -0e99999
    // below passes, because zero stays exact whatever its exponent.
    QTest::newRow("too large a number") << "[-2.5e7777]"_ba << false;
    QTest::newRow("too small a number") << "[1e-999]"_ba << false;
    QTest::newRow("a large whole number") << "[123456789012345678901234567890]"_ba << true;
    QTest::newRow("zero with a large exponent") << "[-0e99999]"_ba << true;
}

void tst_JsonSyntax::judge()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, accepted);
    QCOMPARE(JsonSyntax::isArrayOrObject(text), accepted);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Counts as parsed only without an error and with a document that is not null.
    const bool platform = error.error == QJsonParseError::NoError && !document.isNull();
    QCOMPARE(platform, accepted);
}

void tst_JsonSyntax::deepNesting()
{
    const QByteArray deep =
        QByteArray(JsonSyntax::maxDepth, '[') + QByteArray(JsonSyntax::maxDepth, ']');
    QVERIFY(JsonSyntax::isArrayOrObject(deep));
    // Still balanced and one level deeper than the limit, so depth alone is the reason for the
    // refusal.
    const QByteArray deeper = '[' + deep + ']';
    QVERIFY(!JsonSyntax::isArrayOrObject(deeper));
}

QTEST_APPLESS_MAIN(tst_JsonSyntax)
#include "tst_JsonSyntax.moc"
