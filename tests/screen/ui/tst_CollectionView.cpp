/*
 * Tests the collection view from outside, through its visible cells, scroll bars, viewport
 * children and current index path. Each test builds its own fixture, changes one thing such as the
 * scroll position, the size, the item counts or the focus, and then compares the result with
 * numbers that follow from 100 × 30 cells. Most of them finish with the fixture's consistency
 * check, which catches a cell left with another item's place or content.
 */
#include "platform/ui/Accessibility.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/FocusIndicator.h"
#include "screen/ui/GridFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

class tst_CollectionView : public QObject
{
    Q_OBJECT
private slots:
    void showsTheVisibleItems();
    void asksTheLayoutOnEveryScrollAndResize();
    void reusesCellsByIdentifier();
    void stacksByZIndex();
    void contentInsetAndBackground();
    void reloadAsksAgain();
    void arrowsMoveTheCurrentCell_data();
    void arrowsMoveTheCurrentCell();
};

// Lets a list of keys travel through QVariant as a column of the test's data table.
Q_DECLARE_METATYPE(QList<Qt::Key>)

void tst_CollectionView::showsTheVisibleItems()
{
    Fixture f;
    // 420 × 200 shows 5 columns of 7 rows.
    QCOMPARE(f.view->visibleCells().size(), 5 * 7);
    QVERIFY(f.consistent());
    // 12 columns of 100 by 200 rows of 30.
    QCOMPARE(f.view->contentSize(), QSizeF(1200, 6000));
    QCOMPARE(f.view->verticalScrollBar()->maximum(), 6000 - f.view->viewport()->height());
}

void tst_CollectionView::asksTheLayoutOnEveryScrollAndResize()
{
    Fixture f;
    // Showing the view has already run the layout, so only the difference from here counts.
    const int before = f.layout->prepared;
    // Both values change in every round and stay within range, ending at 130 and 170, so 10 rounds
    // give 20 separate changes.
    for (int step = 1; step <= 10; ++step)
        f.scrollTo(step * 13, step * 17);
    QCOMPARE(f.layout->prepared - before, 20); // each scroll bar's step is a bounds change
    QVERIFY(f.consistent());
    const int resized = f.layout->prepared;
    f.view->resize(600, 300);
    QVERIFY(f.layout->prepared > resized);
    QVERIFY(f.consistent());
}

void tst_CollectionView::reusesCellsByIdentifier()
{
    Fixture f;
    const int initial = f.view->cellCount();
    // Steps of 45 are one and a half rows, so rows leave and enter all the way down, while x
    // cycles through 0, 90 and 180 to make columns come and go as well.
    for (int y = 0; y <= 3000; y += 45)
        f.scrollTo((y / 45) % 3 * 90, y);
    QVERIFY(f.consistent());
    // Cells leaving the visible area come back for the ones entering it.
    QVERIFY2(f.view->cellCount() <= initial + 20, qPrintable(QString::number(f.view->cellCount())));
    // Only cells now on show are summed; one that was never reused adds 0.
    int reused = 0;
    for (CollectionViewCell* cell : f.view->visibleCells())
        reused += static_cast<TextCell*>(cell)->reused;
    QVERIFY(reused > 0);
    f.scrollTo(0, 0);
    QVERIFY(f.consistent());
}

void tst_CollectionView::stacksByZIndex()
{
    Fixture f;
    // At x = 30 column 0 is still partly in view, so both identifiers are present to compare.
    f.scrollTo(30, 100);
    // Qt keeps sibling widgets in stacking order, the last child on top, so an index in this list
    // is a height. It is read after scrolling, once reuse has had a chance to disturb the order.
    const QObjectList children = f.view->viewport()->children();
    // Both start at the far end of their search, so that the first cell of each kind replaces
    // them.
    qsizetype lowestFirst = children.size();
    qsizetype highestOther = -1;
    for (CollectionViewCell* cell : f.view->visibleCells()) {
        const qsizetype at = children.indexOf(cell);
        if (cell->reuseIdentifier() == u"first"_s)
            lowestFirst = qMin(lowestFirst, at);
        else
            highestOther = qMax(highestOther, at);
    }
    QVERIFY(highestOther < lowestFirst);
    // What shows at a point where cells overlap is the higher one.
    CollectionViewCell* top = f.view->visibleCells().last();
    // Holds only if visibleCells() ends with a cell of the higher zIndex.
    QCOMPARE(top->reuseIdentifier(), u"first"_s);
}

void tst_CollectionView::contentInsetAndBackground()
{
    Fixture f;
    // The margins run left, top, right, bottom: only the bottom grows, so the maximum rises by 260
    // and the minimum stays 0.
    f.view->setContentInset(QMarginsF(0, 0, 0, 260));
    QCOMPARE(f.view->verticalScrollBar()->maximum(), 6000 + 260 - f.view->viewport()->height());
    QCOMPARE(f.view->verticalScrollBar()->minimum(), 0);
    auto* background = new QLabel(u"offline"_s);
    f.view->setBackgroundView(background);
    f.scrollTo(0, 500);
    // First child means lowest in the stack, behind the cells; its geometry must still fill the
    // viewport after the scroll.
    QCOMPARE(f.view->viewport()->children().first(), background);
    QCOMPARE(background->geometry(), f.view->viewport()->rect());
}

void tst_CollectionView::reloadAsksAgain()
{
    Fixture f;
    f.source.sections = 2;
    f.view->reloadData();
    QCOMPARE(f.view->visibleCells().size(), 2 * 5);
    QVERIFY(f.consistent());
    // With no sections the layout has no rows and an empty content size, and cells shown before
    // must go.
    f.source.sections = 0;
    f.view->reloadData();
    QVERIFY(f.view->visibleCells().isEmpty());
}

void tst_CollectionView::arrowsMoveTheCurrentCell_data()
{
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("item");
    // Section 0 is the heading row, so the current cell starts in section 1 without a key being
    // pressed.
    QTest::newRow("the focus takes the first cell") << QList<Qt::Key>{} << 1 << 0;
    QTest::newRow("right") << QList<Qt::Key>{Qt::Key_Right} << 1 << 1;
    QTest::newRow("down, then left at the edge")
        << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Left} << 2 << 0;
    QTest::newRow("up stops under the heading row") << QList<Qt::Key>{Qt::Key_Up} << 1 << 0;
    // Eleven presses reach item 11; the twelfth must stay there rather than wrap.
    QTest::newRow("right to the last column, scrolled")
        << QList<Qt::Key>(12, Qt::Key_Right) << 1 << 11;
    QTest::newRow("down far, scrolled") << QList<Qt::Key>(20, Qt::Key_Down) << 21 << 0;
    // From section 1, 20 down gives 21 and 18 up gives 3, so the view has to scroll back as well.
    QTest::newRow("down far and back up")
        << QList<Qt::Key>(20, Qt::Key_Down) + QList<Qt::Key>(18, Qt::Key_Up) << 3 << 0;
}

void tst_CollectionView::arrowsMoveTheCurrentCell()
{
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, section);
    QFETCH(int, item);
    Fixture f;
    f.makeTable();
    for (Qt::Key key : keys)
        QTest::keyClick(f.view.get(), key);
    const IndexPath expected{section, item};
    QCOMPARE(f.view->currentIndexPath(), std::optional<IndexPath>(expected));
    // Whole in view, and the only cell that shows the indicator.
    const QRectF frame = f.layout->layoutAttributesForItemAtIndexPath(expected)->frame;
    QVERIFY(
        QRectF(f.view->viewport()->rect()).contains(frame.translated(-f.view->contentOffset())));
    for (CollectionViewCell* cell : f.view->visibleCells())
        QCOMPARE(cell->showsFocusIndicator(), cell == f.view->cellForItemAtIndexPath(expected));
    QVERIFY(f.consistent());

    // Without the focus, no cell shows it; the current cell stays.
    f.view->clearFocus();
    for (CollectionViewCell* cell : f.view->visibleCells())
        QVERIFY(!cell->showsFocusIndicator());
    QCOMPARE(f.view->currentIndexPath(), std::optional<IndexPath>(expected));
}

QTEST_MAIN(tst_CollectionView)
#include "tst_CollectionView.moc"
