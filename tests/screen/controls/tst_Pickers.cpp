/*
 * Drives the time and duration pickers with simulated mouse clicks and checks what they show
 * afterwards. Buttons are found by integer tag: 100 to 103 for minutes, 201 and 202 for AM/PM and
 * 500 to 511 for hours in the time picker, 100 to 115 in the duration picker. The tap tests are
 * data-driven: a row gives the tags to click, in order, and the tags that must then be yellow,
 * which yellowAmong() reads back from the buttons. The last test clicks nothing and checks
 * geometry, names and tags on views that are not shown.
 */
#include "controls/PickerButton.h"
#include "controls/ZADuration.h"
#include "controls/ZATime.h"
#include "platform/ui/ViewTags.h"
#include "support/TestSandbox.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The tags of the yellow buttons among tags.
QList<int> yellowAmong(const std::function<PickerButton*(int)>& button, int first, int last)
{
    // Walks the range upwards, so the result is sorted by tag and not by the order of the taps.
    // The lists {-1} (no button has the tag) and {-2} (an unexpected colour) hold numbers outside
    // the tag ranges, so a comparison with the expected tags fails on them.
    QList<int> yellow;
    for (int tag = first; tag <= last; ++tag) {
        PickerButton* b = button(tag);
        if (b == nullptr)
            return {-1};
        if (b->backgroundColor() == QColor(Qt::yellow))
            yellow.append(tag);
        else if (b->backgroundColor().alpha() != 0)
            return {-2}; // neither clear nor yellow
    }
    return yellow;
}
} // namespace

class tst_Pickers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void timeTaps_data();
    void timeTaps();
    void durationTaps_data();
    void durationTaps();
    void everyButtonInsideAndNamed();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

void tst_Pickers::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
}

void tst_Pickers::cleanup()
{
    m_sandbox.reset();
}

void tst_Pickers::timeTaps_data()
{
    QTest::addColumn<QList<int>>("taps");
    QTest::addColumn<QStringList>("labels"); // hour, minutes, AM/PM
    QTest::addColumn<QList<int>>("yellow");

    QTest::newRow("nothing tapped")
        << QList<int>{} << QStringList{u""_s, u""_s, u""_s} << QList<int>{};
    // Hours start at 500 for 1, so 502 is 3; minutes start at 100 and go up in quarters, so 101 is
    // 15; 202 is PM. The expected list is not in tap order but in the order timeTaps() scans the
    // groups: minutes, AM/PM, hours.
    QTest::newRow("3, then 15, then PM")
        << QList<int>{502, 101, 202} << QStringList{u"3"_s, u"15"_s, u"PM"_s}
        << QList<int>{101, 202, 502};
    QTest::newRow("7 after 3 moves the highlight")
        << QList<int>{502, 506} << QStringList{u"7"_s, u""_s, u""_s} << QList<int>{506};
    QTest::newRow("AM after PM") << QList<int>{202, 201} << QStringList{u""_s, u""_s, u"AM"_s}
                                 << QList<int>{201};
    // A second tap on a chosen button keeps it chosen; it does not toggle it off.
    QTest::newRow("12 and 00, twice each")
        << QList<int>{511, 100, 511, 100} << QStringList{u"12"_s, u"00"_s, u""_s}
        << QList<int>{100, 511};
    QTest::newRow("the last of each group")
        << QList<int>{500, 103, 201, 509, 102, 202} << QStringList{u"10"_s, u"30"_s, u"PM"_s}
        << QList<int>{102, 202, 509};
}

void tst_Pickers::timeTaps()
{
    QFETCH(QList<int>, taps);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, yellow);

    ZATime time(QRect(0, 0, 320, 240));
    time.show();
    QVERIFY(QTest::qWaitForWindowExposed(&time));
    for (int tag : taps) {
        PickerButton* button = time.buttonWithTag(tag);
        // Returns from the test before a null button could be clicked, and names the tag that was
        // not found.
        QVERIFY2(button != nullptr, qPrintable(QString::number(tag)));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(time.labelWithTag(ZATime::hourLabelTag)->text(), labels.at(0));
    QCOMPARE(time.labelWithTag(ZATime::minuteLabelTag)->text(), labels.at(1));
    QCOMPARE(time.labelWithTag(ZATime::meridiemLabelTag)->text(), labels.at(2));

    // One yellow button at most per group: the last one tapped.
    const auto button = [&time](int tag) { return time.buttonWithTag(tag); };
    QList<int> shown = yellowAmong(button, 100, 103) + yellowAmong(button, 201, 202) +
                       yellowAmong(button, 500, 511);
    QCOMPARE(shown, yellow);

    // The result labels are red, the colon between hour and minutes.
    for (int tag : {300, 301, 302})
        QVERIFY(time.labelWithTag(tag)->styleSheet().contains(u"color: red"_s));
    QCOMPARE(time.labelWithTag(ZATime::hourLabelTag)->alignment() & Qt::AlignRight, Qt::AlignRight);
    bool colon = false;
    for (QLabel* label : time.findChildren<QLabel*>())
        colon = colon || (label->text() == u":"_s && label->geometry() == QRect(145, 180, 30, 40));
    QVERIFY(colon);
}

void tst_Pickers::durationTaps_data()
{
    QTest::addColumn<QList<int>>("taps");
    QTest::addColumn<QList<int>>("yellow");

    QTest::newRow("nothing tapped") << QList<int>{} << QList<int>{};
    QTest::newRow("2.5, then 6") << QList<int>{104, 111} << QList<int>{111};
    // Tag 100 + n stands for (n + 1) * 0.5, so 100 is 0.5 and 115 is 8. The sixteen buttons are a
    // single group: the second tap clears the first.
    QTest::newRow("0.5 and 8") << QList<int>{100, 115} << QList<int>{115};
    QTest::newRow("the same twice") << QList<int>{107, 107} << QList<int>{107};
}

void tst_Pickers::durationTaps()
{
    QFETCH(QList<int>, taps);
    QFETCH(QList<int>, yellow);

    ZADuration duration(QRect(0, 0, 400, 150));
    duration.show();
    QVERIFY(QTest::qWaitForWindowExposed(&duration));
    for (int tag : taps)
        QTest::mouseClick(duration.buttonWithTag(tag), Qt::LeftButton);
    const auto button = [&duration](int tag) { return duration.buttonWithTag(tag); };
    QCOMPARE(yellowAmong(button, 100, 115), yellow);
    // last() needs a non-empty list, hence the guard. The tag less 100 is the index in
    // allDurations: 111 gives index 11, the entry for 6.
    if (!taps.isEmpty())
        QCOMPARE(duration.buttonWithTag(taps.last())->text(),
                 duration.allDurations.at(taps.last() - 100));
}

void tst_Pickers::everyButtonInsideAndNamed()
{
    ZATime time(QRect(10, 20, 320, 240));
    ZADuration duration(QRect(0, 0, 400, 150));
    QCOMPARE(time.geometry(), QRect(10, 20, 320, 240));
    QCOMPARE(time.allTimes.size(), 12);
    QCOMPARE(time.allMinutes, (QStringList{u"00"_s, u"15"_s, u"30"_s, u"45"_s}));
    QCOMPARE(duration.allDurations.first(), u"0.5"_s);
    QCOMPARE(duration.allDurations.last(), u"8"_s);
    QCOMPARE(time.delegate(), nullptr);
    QCOMPARE(duration.delegate(), nullptr);

    // The casts give both list elements one type, without which the loop's initializer list could
    // not be deduced.
    for (QWidget* view : {static_cast<QWidget*>(&time), static_cast<QWidget*>(&duration)}) {
        QSet<int> tags;
        for (PickerButton* button : view->findChildren<PickerButton*>()) {
            QVERIFY(!button->accessibleName().isEmpty());
            // A child's geometry is relative to its parent, so the bounds start at (0, 0) even
            // though the time picker itself stands at (10, 20).
            QVERIFY(QRect(QPoint(0, 0), view->size()).contains(button->geometry()));
            const int tag = ViewTags::tag(button);
            QVERIFY2(!tags.contains(tag), "tags are unique within a view");
            tags.insert(tag);
        }
        QCOMPARE(view->palette().color(QPalette::Window), QColor(Qt::white));
    }
    QCOMPARE(time.buttonWithTag(507)->geometry(), QRect(130, 100, 20, 20));    // 8: row 2, column 4
    QCOMPARE(duration.buttonWithTag(108)->geometry(), QRect(50, 100, 30, 30)); // 4.5: row 2
}

QTEST_MAIN(tst_Pickers)
#include "tst_Pickers.moc"
