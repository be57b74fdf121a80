/*
 * Checks which URLs UrlOpener accepts, first with the system backend and then with a replacement
 * made of two functions. The backend is static state shared by the tests, so it is put back after
 * each one.
 */
#include "platform/ui/UrlOpener.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_UrlOpener : public QObject
{
    Q_OBJECT
private slots:
    // Runs even when a check fails midway; otherwise the replaced backend would stay, holding a
    // reference to a local list that no longer exists.
    void cleanup() { UrlOpener::resetBackend(); }

    void systemHandles_data();
    void systemHandles();
    void replacedAndPutBack();
};

void tst_UrlOpener::systemHandles_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("handled");
    QTest::newRow("https") << u"https://www.kestrova.com"_s << true;
    QTest::newRow("http") << u"http://carrier.kestrova.com/x?y=1"_s << true;
    QTest::newRow("mail") << u"mailto:desk@kestrova.com"_s << true;
    // The scheme alone is not enough: a web address needs a host, and a mail address a recipient.
    QTest::newRow("web without a host") << u"https:///x"_s << false;
    QTest::newRow("mail without a recipient") << u"mailto:"_s << false;
    QTest::newRow("script") << u"javascript:alert(1)"_s << false;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("no scheme") << u"www.kestrova.com"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_UrlOpener::systemHandles()
{
    QFETCH(QString, url);
    QFETCH(bool, handled);
    QCOMPARE(UrlOpener::systemCanOpenUrl(QUrl(url)), handled);
    // With no replacement set, the general call must agree with the system rule.
    QCOMPARE(UrlOpener::canOpenUrl(QUrl(url)), handled);
    // What the system has no handler for is never handed on.
    if (!handled)
        QVERIFY(!UrlOpener::systemOpenUrl(QUrl(url)));
}

void tst_UrlOpener::replacedAndPutBack()
{
    QList<QUrl> opened;
    UrlOpener::setBackend({[](const QUrl&) { return true; },
                           [&opened](const QUrl& url) {
                               opened.append(url);
                               return true;
                           }});
    // The system refuses this URL, so a yes proves the replacement was asked.
    QVERIFY(UrlOpener::canOpenUrl(QUrl(u"javascript:alert(1)"_s)));
    QVERIFY(UrlOpener::openUrl(QUrl(u"https://www.kestrova.com"_s)));
    // Exactly one entry: asking with canOpenUrl() must not open anything.
    QCOMPARE(opened, QList<QUrl>{QUrl(u"https://www.kestrova.com"_s)});

    UrlOpener::resetBackend();
    QVERIFY(!UrlOpener::canOpenUrl(QUrl(u"javascript:alert(1)"_s)));
}

QTEST_MAIN(tst_UrlOpener)
#include "tst_UrlOpener.moc"
