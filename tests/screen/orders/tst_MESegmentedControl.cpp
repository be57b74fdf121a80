/*
 * Checks the number badges that a segmented control lays over its segments, as widgets in a real
 * parent window. The badges live in a separate overlay widget beside the control, not inside it,
 * so much of the checking is about keeping the two together: position, stacking, visibility,
 * reparenting and deletion. Setting a number creates, updates or removes a badge, and a callback
 * lets the caller style it. Positions are compared in the parent's coordinates, because the
 * overlay has a geometry of its own. Screen-reader output and mouse input are checked to reach the
 * control and not the overlay.
 */
#include "orders/MESegmentedControl.h"
#include "platform/ui/NumberBadgeView.h"
#include "support/AccessibleTree.h"

#include <QAccessible>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// 3 segments of 100 points in a parent, at (50, 100).
struct Fixture
{
    // Owns the control through Qt's parent-child tree, so the raw pointer below needs no delete
    // unless a test detaches the control first.
    std::unique_ptr<QWidget> parent = std::make_unique<QWidget>();
    MESegmentedControl* control = nullptr;

    Fixture()
    {
        parent->resize(600, 400);
        control = new MESegmentedControl({u"One"_s, u"Two"_s, u"Three"_s}, parent.get());
        control->setGeometry(50, 100, 300, 30);
        // A child widget reports itself visible only when its parent is shown, and several tests
        // ask for isVisible().
        parent->show();
    }
    // Maps the badge's top left corner into the parent's coordinates, so that the result does not
    // depend on where the overlay itself starts. A segment without a badge gives (-1, -1).
    QPoint badgeOrigin(unsigned segment) const
    {
        const NumberBadgeView* badge = control->badgeForSegmentAtIndex(segment);
        return badge ? badge->mapTo(parent.get(), QPoint(0, 0)) : QPoint(-1, -1);
    }
};
} // namespace

class tst_MESegmentedControl : public QObject
{
    Q_OBJECT
private slots:
    void badgeStates_data();
    void badgeStates();
    void badgeSizes_data();
    void badgeSizes();
    void badgeSitsAtTheSegmentsCorner();
    void widerNumberGrowsToTheRight();
    void overlayTakesNoInput();
    void badgeIsReadOnceAsTheSegmentsDescription();
    void overlayFollowsTheControl();
    void blockMayRestyle();
    void removedWithTheControl();
};

// A number of 0 removes the badge but keeps the overlay, while clearBadges removes both. A number
// after either of them makes a new badge widget, which is why "4 after 0 after 3" expects two
// made, and "3 then 12" just one.
void tst_MESegmentedControl::badgeStates_data()
{
    // Operations on segment 1: a number, or "clear" for clearBadges.
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<bool>("overlay");
    QTest::addColumn<QString>("badgeText"); // empty: no badge
    QTest::addColumn<int>("blockCalls");
    QTest::addColumn<int>("badgesMade");
    QTest::addColumn<unsigned>("number");

    QTest::newRow("0 first") << QStringList{u"0"_s} << true << QString() << 0 << 0 << 0U;
    QTest::newRow("3") << QStringList{u"3"_s} << true << u"3"_s << 1 << 1 << 3U;
    QTest::newRow("3 then 12") << QStringList{u"3"_s, u"12"_s} << true << u"12"_s << 2 << 1 << 12U;
    QTest::newRow("5 twice") << QStringList{u"5"_s, u"5"_s} << true << u"5"_s << 2 << 1 << 5U;
    QTest::newRow("0 after 3") << QStringList{u"3"_s, u"0"_s} << true << QString() << 1 << 1 << 0U;
    QTest::newRow("4 after 0 after 3")
        << QStringList{u"3"_s, u"0"_s, u"4"_s} << true << u"4"_s << 2 << 2 << 4U;
    QTest::newRow("after clearBadges")
        << QStringList{u"3"_s, u"clear"_s} << false << QString() << 1 << 1 << 0U;
    QTest::newRow("set after clearBadges")
        << QStringList{u"3"_s, u"clear"_s, u"2"_s} << true << u"2"_s << 2 << 2 << 2U;
    // The form "number@segment" aims at another segment: 7 for segment 9 of a control that has
    // three. Nothing is created, not even the overlay, and the callback is not run.
    QTest::newRow("index beyond the last")
        << QStringList{u"7@9"_s} << false << QString() << 0 << 0 << 0U;
}

void tst_MESegmentedControl::badgeStates()
{
    QFETCH(QStringList, operations);
    QFETCH(bool, overlay);
    QFETCH(QString, badgeText);
    QFETCH(int, blockCalls);
    QFETCH(int, badgesMade);
    QFETCH(unsigned, number);

    Fixture f;
    int calls = 0;
    int made = 0;
    // Counts calls and distinct widgets separately. A badge seen for the first time lacks the
    // dynamic property and gets it here, so a reused badge raises only the number of calls.
    const auto block = [&](NumberBadgeView* badge) {
        ++calls;
        if (!badge->property("seen").isValid()) {
            badge->setProperty("seen", true);
            ++made;
        }
    };
    for (const QString& operation : operations) {
        if (operation == QLatin1String("clear")) {
            f.control->clearBadges();
        } else {
            const QStringList parts = operation.split(u'@');
            const unsigned segment = parts.size() > 1 ? parts.at(1).toUInt() : 1U;
            f.control->setBadgeNumber(parts.at(0).toUInt(), segment, block);
        }
    }
    QCOMPARE(f.control->badgeOverlay() != nullptr, overlay);
    const NumberBadgeView* badge = f.control->badgeForSegmentAtIndex(1);
    QCOMPARE(badge ? badge->text() : QString(), badgeText);
    // Looks inside the overlay as well, so that a removed badge which lingers as a hidden child
    // would still be noticed.
    if (overlay)
        QCOMPARE(f.control->badgeOverlay()->findChildren<NumberBadgeView*>().size(),
                 badgeText.isEmpty() ? 0 : 1);
    QCOMPARE(calls, blockCalls);
    QCOMPARE(made, badgesMade);
    QCOMPARE(f.control->getBadgeNumberForSegmentAtIndex(1), number);
    // The neighbours must stay at 0, and so must index 9, which has no segment: reading out of
    // range gives 0 and does not fail.
    QCOMPARE(f.control->getBadgeNumberForSegmentAtIndex(0), 0U);
    QCOMPARE(f.control->getBadgeNumberForSegmentAtIndex(2), 0U);
    QCOMPARE(f.control->getBadgeNumberForSegmentAtIndex(9), 0U);
}

void tst_MESegmentedControl::badgeSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("square");
    QTest::newRow("one digit") << u"7"_s << true;
    QTest::newRow("two digits") << u"12"_s << false;
    QTest::newRow("four digits") << u"1024"_s << false;
}

void tst_MESegmentedControl::badgeSizes()
{
    QFETCH(QString, text);
    QFETCH(bool, square);
    // One digit gives a 25 by 25 square. Longer texts keep the height of 25 and widen with the
    // text, rounded up to whole pixels so that the last digit is not clipped.
    const QSize size = NumberBadgeView::sizeForText(text);
    QCOMPARE(size.height(), 25);
    if (square) {
        QCOMPARE(size.width(), 25);
    } else {
        // The text's width in bold 12, plus one per character, plus 15.
        QFont font;
        font.setPixelSize(12);
        font.setBold(true);
        const double expected = QFontMetricsF(font).horizontalAdvance(text) + text.size() + 15;
        QCOMPARE(size.width(), static_cast<int>(std::ceil(expected)));
    }
    NumberBadgeView badge(text);
    QCOMPARE(badge.size(), size);
}

void tst_MESegmentedControl::badgeSitsAtTheSegmentsCorner()
{
    Fixture f;
    f.control->setBadgeNumber(3, 1);
    // Right edge 5 right of the segment's right edge (x 200), top 5 above the control.
    QCOMPARE(f.control->badgeFrameForSegmentAtIndex(1), QRect(180, -5, 25, 25));
    // The frame above is relative to the control, which stands at (50, 100): 50 + 180 = 230 and
    // 100 - 5 = 95. For segment 2 the right edge is 300, so x is 50 + 300 + 5 - 25 = 330.
    QCOMPARE(f.badgeOrigin(1), QPoint(230, 95));
    f.control->setBadgeNumber(1, 2);
    QCOMPARE(f.badgeOrigin(2), QPoint(330, 95));
    QVERIFY(f.control->badgeForSegmentAtIndex(2)->isVisible());
}

// Changing the number of an existing badge keeps its left edge, although a new badge is placed by
// its right edge.
void tst_MESegmentedControl::widerNumberGrowsToTheRight()
{
    Fixture f;
    f.control->setBadgeNumber(3, 0);
    const QPoint origin = f.badgeOrigin(0);
    f.control->setBadgeNumber(1234, 0);
    QCOMPARE(f.badgeOrigin(0), origin);
    QCOMPARE(f.control->badgeForSegmentAtIndex(0)->width(),
             NumberBadgeView::sizeForText(u"1234"_s).width());
    // The overlay grew with it: nothing of the badge is cut off.
    const QRect badge(f.badgeOrigin(0), f.control->badgeForSegmentAtIndex(0)->size());
    QVERIFY(f.control->badgeOverlay()->geometry().contains(badge));
}

void tst_MESegmentedControl::overlayTakesNoInput()
{
    Fixture f;
    f.control->setBadgeNumber(8, 1);
    // With the badge at (230, 95) this is (242, 110): below the control's top at 100 and inside
    // segment 1, which spans 150 to 250 in the parent.
    const QPoint inside = f.badgeOrigin(1) + QPoint(12, 15); // on the badge, over the control
    QWidget* hit = f.parent->childAt(inside);
    QVERIFY(hit);
    QVERIFY(!qobject_cast<NumberBadgeView*>(hit));
    QVERIFY(hit != f.control->badgeOverlay());
    QVERIFY(f.control->isAncestorOf(hit));

    int changes = 0;
    connect(f.control, &SegmentedControl::valueChanged, f.control, [&changes] { ++changes; });
    // The click goes to whatever widget lies under the point, so it selects segment 1 only if the
    // overlay lets the lookup pass through.
    QTest::mouseClick(f.parent.get()->childAt(inside), Qt::LeftButton);
    QCOMPARE(changes, 1);
    QCOMPARE(f.control->selectedSegmentIndex(), 1);
    // Selecting in code is not the user's change.
    f.control->setSelectedSegmentIndex(2);
    QCOMPARE(changes, 1);
}

void tst_MESegmentedControl::badgeIsReadOnceAsTheSegmentsDescription()
{
    Fixture f;
    f.control->setBadgeNumber(1, 0);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(f.control);
    QAccessibleInterface* segment = AccessibleTree::shownChild(control, u"One"_s);
    QVERIFY(segment != nullptr);
    QCOMPARE(segment->text(QAccessible::Description), u"badge 1"_s);
    // The badge the overlay draws is not read again: nothing beside the control reads "1".
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(f.parent.get());
    QVERIFY(AccessibleTree::shownNamed(parent, u"1"_s).isEmpty());
    QAccessibleInterface* overlay =
        QAccessible::queryAccessibleInterface(f.control->badgeOverlay());
    // The overlay is visible on screen but reports itself invisible and childless to assistive
    // technology; otherwise the number would be read a second time.
    QVERIFY(overlay->state().invisible);
    QCOMPARE(overlay->childCount(), 0);
    // Nor one made later, for a new number.
    f.control->clearBadges();
    f.control->setBadgeNumber(12, 2);
    QVERIFY(AccessibleTree::shownNamed(parent, u"12"_s).isEmpty());
    QCOMPARE(AccessibleTree::shownChild(control, u"Three"_s)->text(QAccessible::Description),
             u"badge 12"_s);
}

void tst_MESegmentedControl::overlayFollowsTheControl()
{
    Fixture f;
    f.control->setBadgeNumber(3, 1);
    f.control->move(80, 150);
    // The move by (30, 50) carries the badge from (230, 95) to (260, 145).
    QCOMPARE(f.badgeOrigin(1), QPoint(260, 145));
    f.control->resize(600, 30); // segments of 200: the badge follows its segment's end
    QCOMPARE(f.badgeOrigin(1), QPoint(80 + 400 - 25 + 5, 145));
    f.control->hide();
    QVERIFY(!f.control->badgeOverlay()->isVisible());
    f.control->show();
    QVERIFY(f.control->badgeOverlay()->isVisible());
    f.control->raise();
    // Qt keeps sibling widgets in stacking order in the children list, so a higher index means
    // drawn on top. After raise() the overlay must have moved up again, or the control would cover
    // the lower part of the badge.
    const QObjectList siblings = f.parent->children();
    QVERIFY(siblings.indexOf(f.control->badgeOverlay()) > siblings.indexOf(f.control));
    QCOMPARE(f.control->badgeForSegmentAtIndex(1)->accessibleName(), u"3"_s);

    // Declared after the fixture and so destroyed before it, taking the reparented control along.
    // The fixture's own parent no longer holds the control by then, so nothing is deleted twice.
    QWidget other;
    f.control->setParent(&other);
    QCOMPARE(f.control->badgeOverlay()->parentWidget(), &other);
}

void tst_MESegmentedControl::blockMayRestyle()
{
    Fixture f;
    f.control->setBadgeNumber(2, 0, [](NumberBadgeView* badge) {
        badge->setFillColour(Qt::darkGreen);
        badge->setShining(false);
    });
    NumberBadgeView* badge = f.control->badgeForSegmentAtIndex(0);
    QCOMPARE(badge->fillColour(), QColor(Qt::darkGreen));
    // Samples the painted pixels, since the property alone would not prove that the colour is
    // used. Six pixels above the bottom edge, in the middle, the body colour is expected.
    const QImage image = badge->grab().toImage();
    const QColor middle = image.pixelColor(image.width() / 2, image.height() - 6);
    QCOMPARE(middle.green() > 80 && middle.red() < 60, true);

    // The default look: a red body under the gloss, a white border.
    f.control->setBadgeNumber(4, 2);
    const QImage red = f.control->badgeForSegmentAtIndex(2)->grab().toImage();
    const QColor lower = red.pixelColor(red.width() / 2, red.height() - 6);
    QVERIFY(lower.red() > 180 && lower.green() < 140);
    const QColor border = red.pixelColor(red.width() / 2, 2);
    QVERIFY(border.red() > 230 && border.green() > 230 && border.blue() > 230);
}

void tst_MESegmentedControl::removedWithTheControl()
{
    Fixture f;
    f.control->setBadgeNumber(3, 1);
    // A QPointer turns null when its object is destroyed, so the check below proves deletion and
    // not merely hiding.
    QPointer<QWidget> overlay = f.control->badgeOverlay();
    f.control->removeFromSuperview();
    QVERIFY(!overlay);
    QCOMPARE(f.control->parentWidget(), nullptr);
    // Without a parent the control belongs to the test. The second fixture deletes its control
    // while it is still parented, which Qt allows: the child takes itself off the parent's list.
    delete f.control;

    Fixture g;
    g.control->setBadgeNumber(3, 1);
    overlay = g.control->badgeOverlay();
    delete g.control;
    QVERIFY(!overlay);
}

QTEST_MAIN(tst_MESegmentedControl)
#include "tst_MESegmentedControl.moc"
