/*
 * Checks three pure decisions about scrolling: how far down the end of the content lies, whether
 * the form still scrolls once it is there, and whether a locked form may scroll while a signature
 * is taken. Each call gets plain values and keeps no state, so the rows can run in any order.
 */
#include "request_form/FormScrolling.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Mode = RequestFormMode::Mode;

// Where the form scrolls to at its end, whether it scrolls afterwards, and its scroll lock.
class TestFormScrolling : public QObject
{
    Q_OBJECT

private slots:
    void bottomOffset_data();
    void bottomOffset();
    void scrollsAfterBottom_data();
    void scrollsAfterBottom();
    void stopscroll_data();
    void stopscroll();
};

// The offset is content minus bounds, 2400 - 700 = 1700 for instance, and exists only when the
// content is longer. Equal heights give no offset rather than 0.
void TestFormScrolling::bottomOffset_data()
{
    QTest::addColumn<int>("content");
    QTest::addColumn<int>("bounds");
    QTest::addColumn<int>("offset"); // -1: no scrolling

    QTest::newRow("longer by one") << 801 << 800 << 1;
    QTest::newRow("much longer") << 2400 << 700 << 1700;
    QTest::newRow("exactly fits") << 800 << 800 << -1;
    QTest::newRow("shorter") << 300 << 800 << -1;
    QTest::newRow("empty table") << 0 << 800 << -1;
}

void TestFormScrolling::bottomOffset()
{
    QFETCH(int, content);
    QFETCH(int, bounds);
    QFETCH(int, offset);
    QCOMPARE(FormScrolling::bottomOffset(content, bounds).value_or(-1), offset);
}

// Scrolling stops only for the exact text "YES", and not in View mode. A null text counts as open.
void TestFormScrolling::scrollsAfterBottom_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("preventEdit");
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("new, open") << Mode::NewRequest << QString() << true;
    QTest::newRow("new, unlocked") << Mode::NewRequest << u"NO"_s << true;
    QTest::newRow("new, locked") << Mode::NewRequest << u"YES"_s << false;
    QTest::newRow("draft, locked") << Mode::Draft << u"YES"_s << false;
    QTest::newRow("template, locked") << Mode::Template << u"YES"_s << false;
    QTest::newRow("view, locked") << Mode::View << u"YES"_s << true;
    QTest::newRow("lower-case yes is no lock") << Mode::NewRequest << u"yes"_s << true;
}

void TestFormScrolling::scrollsAfterBottom()
{
    QFETCH(Mode, mode);
    QFETCH(QString, preventEdit);
    QFETCH(bool, scrolls);
    QCOMPARE(FormScrolling::scrollsAfterBottom(mode, preventEdit), scrolls);
}

// The first row meets every condition: landscape, a mode other than View, and "YES" for both
// texts. Each row after it fails at least one of them and must not scroll.
void TestFormScrolling::stopscroll_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("preventEdit");
    QTest::addColumn<QString>("activeSignature");
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("signature entry") << true << Mode::NewRequest << u"YES"_s << u"YES"_s << true;
    QTest::newRow("portrait") << false << Mode::NewRequest << u"YES"_s << u"YES"_s << false;
    QTest::newRow("view") << true << Mode::View << u"YES"_s << u"YES"_s << false;
    QTest::newRow("not locked") << true << Mode::Draft << u"NO"_s << u"YES"_s << false;
    QTest::newRow("no signature") << true << Mode::Draft << u"YES"_s << QString() << false;
    QTest::newRow("open form") << true << Mode::NewRequest << QString() << QString() << false;
}

void TestFormScrolling::stopscroll()
{
    QFETCH(bool, landscape);
    QFETCH(Mode, mode);
    QFETCH(QString, preventEdit);
    QFETCH(QString, activeSignature);
    QFETCH(bool, scrolls);
    QCOMPARE(FormScrolling::stopscrollAllows(landscape, mode, preventEdit, activeSignature),
             scrolls);
}

// No application object is made: these functions need neither an event loop nor a window.
QTEST_APPLESS_MAIN(TestFormScrolling)
#include "tst_FormScrolling.moc"
