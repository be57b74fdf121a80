/*
 * Checks which periods RepeatOrder offers for an interval, how a choice is titled, and the sheet
 * built from such values. It also checks the state change when an interval is chosen. The sheet is
 * inspected through its accessors and its handler is called directly, so it is never shown. All
 * slots share the language set before the first one runs.
 */
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "request_form/RepeatOrder.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The repeat-order sheets: periods per interval, the choices' titles and check marks, and the
// fall-back of the period when the interval changes.
class TestRepeatOrder : public QObject
{
    Q_OBJECT

private slots:
    // The expected titles are English text, so the language is fixed once for all slots instead of
    // following the machine's settings.
    void initTestCase() { Localization::setPreferredLanguages({u"en"_s}); }
    void cleanupTestCase() { Localization::setPreferredLanguages({}); }

    void periods_data();
    void periods();
    void titles_data();
    void titles();
    void sheetMarksTheCurrentValue();
    void choosingTheIntervalResetsThePeriod();
};

void TestRepeatOrder::periods_data()
{
    QTest::addColumn<int>("months");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("0") << 0 << QList<int>{0};
    QTest::newRow("1") << 1 << QList<int>{1, 2, 3, 4, 5, 6};
    // The periods are the multiples of the interval up to 6. An interval of 4 offers only itself,
    // since 8 is too large.
    QTest::newRow("2") << 2 << QList<int>{2, 4, 6};
    QTest::newRow("3") << 3 << QList<int>{3, 6};
    QTest::newRow("4") << 4 << QList<int>{4};
    QTest::newRow("5") << 5 << QList<int>{5};
    QTest::newRow("6") << 6 << QList<int>{6};
    // Intervals outside 0 to 6 give the same single 0 as interval 0, not an empty list.
    QTest::newRow("7") << 7 << QList<int>{0};
    QTest::newRow("-1") << -1 << QList<int>{0};
}

void TestRepeatOrder::periods()
{
    QFETCH(int, months);
    QFETCH(QList<int>, values);
    QCOMPARE(RepeatOrder::periodValues(months), values);
}

void TestRepeatOrder::titles_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("title");
    // Zero takes the singular form; the plural starts at 2.
    QTest::newRow("0") << 0 << u"0 month"_s;
    QTest::newRow("1") << 1 << u"1 month"_s;
    QTest::newRow("2") << 2 << u"2 months"_s;
    QTest::newRow("6") << 6 << u"6 months"_s;
}

void TestRepeatOrder::titles()
{
    QFETCH(int, value);
    QFETCH(QString, title);
    QCOMPARE(RepeatOrder::choiceTitle(value), title);
}

void TestRepeatOrder::sheetMarksTheCurrentValue()
{
    int chosen = -1;
    // The handler writes to chosen by reference, so that variable has to live as long as the
    // actions can be called.
    const auto sheet =
        RepeatOrder::makeSheet(RepeatOrder::intervalValues(), 3, [&chosen](int n) { chosen = n; });
    QCOMPARE(sheet->style(), AlertController::Style::ActionSheet);
    QVERIFY(sheet->title().isEmpty());
    QVERIFY(sheet->message().isEmpty());
    QCOMPARE(sheet->actionTitles(),
             (QStringList{u"0 month"_s, u"1 month"_s, u"2 months"_s, u"3 months"_s, u"4 months"_s,
                          u"5 months"_s, u"6 months"_s}));
    QList<bool> checks;
    for (const AlertController::Action& action : sheet->actions()) {
        checks.append(action.checked);
        QCOMPARE(action.titleColour, QColor(Qt::black));
    }
    // The interval values run from 0 to 6, so position and value coincide: the current value 3
    // marks the fourth entry.
    QCOMPARE(checks, (QList<bool>{false, false, false, true, false, false, false}));
    QVERIFY(sheet->dismissesOnOutsideTap());
    // Calls the sixth action as a tap would; it has to report its own value 5, not the current 3.
    sheet->actions().at(5).handler();
    QCOMPARE(chosen, 5);
}

void TestRepeatOrder::choosingTheIntervalResetsThePeriod()
{
    int months = 0;
    int times = 0;
    QList<int> offered{0};
    RepeatOrder::choosingMonth(3, months, offered, times);
    QCOMPARE(months, 3);
    QCOMPARE(offered, (QList<int>{3, 6}));
    QCOMPARE(times, 3);
    // 6 is also valid for interval 2, yet the next call sets the period to 2. The period goes back
    // to the first offered value even when the old one would still fit.
    times = 6;
    RepeatOrder::choosingMonth(2, months, offered, times);
    QCOMPARE(offered, (QList<int>{2, 4, 6}));
    QCOMPARE(times, 2);
    RepeatOrder::choosingMonth(0, months, offered, times);
    QCOMPARE(offered, QList<int>{0});
    QCOMPARE(times, 0);
}

QTEST_MAIN(TestRepeatOrder)
#include "tst_RepeatOrder.moc"
