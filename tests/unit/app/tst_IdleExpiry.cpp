/*
 * Checks the idle limit with a table of idle seconds, limit text in minutes and expected verdict.
 * The rows fix two rules: the limit is passed only when the idle time is strictly greater, and a
 * text that gives no positive number means 900 seconds.
 */
#include "app/IdleExpiry.h"

#include <QTest>

class tst_IdleExpiry : public QObject
{
    Q_OBJECT
private slots:
    void isExpired_data();
    void isExpired();
};

void tst_IdleExpiry::isExpired_data()
{
    QTest::addColumn<double>("idleSeconds");
    QTest::addColumn<QString>("timeout");
    QTest::addColumn<bool>("expired");

    QTest::newRow("no limit, 900 s") << 900.0 << QStringLiteral("0") << false;
    QTest::newRow("no limit, 901 s") << 901.0 << QStringLiteral("0") << true;
    QTest::newRow("empty limit, 900 s") << 900.0 << QString() << false;
    QTest::newRow("empty limit, 901 s") << 901.0 << QString() << true;
    QTest::newRow("15 min exactly") << 900.0 << QStringLiteral("15") << false;
    QTest::newRow("15 min and 1 s") << 901.0 << QStringLiteral("15") << true;
    QTest::newRow("30 min, 20 min idle") << 1200.0 << QStringLiteral("30") << false;
    QTest::newRow("1 min, 61 s") << 61.0 << QStringLiteral("1") << true;
    QTest::newRow("leading integer 20abc") << 1201.0 << QStringLiteral("20abc") << true;
    // 1199 s lies under 20 minutes (1200 s) but over the 900 s fallback, so false shows that the
    // blanks were skipped and the 20 was read.
    QTest::newRow("leading blanks") << 1199.0 << QStringLiteral("  20") << false;
    QTest::newRow("abc falls back, 900 s") << 900.0 << QStringLiteral("abc") << false;
    QTest::newRow("abc falls back, 901 s") << 901.0 << QStringLiteral("abc") << true;
    QTest::newRow("negative falls back, 900 s") << 900.0 << QStringLiteral("-5") << false;
    QTest::newRow("negative falls back, 901 s") << 901.0 << QStringLiteral("-5") << true;
    // Half a second over is enough, so the seconds must not be cut to a whole number before they
    // are compared.
    QTest::newRow("fraction above 900") << 900.5 << QStringLiteral("0") << true;
}

void tst_IdleExpiry::isExpired()
{
    QFETCH(double, idleSeconds);
    QFETCH(QString, timeout);
    QFETCH(bool, expired);
    QCOMPARE(IdleExpiry::isExpired(idleSeconds, timeout), expired);
}

QTEST_GUILESS_MAIN(tst_IdleExpiry)
#include "tst_IdleExpiry.moc"
