/*
 * Checks the facility grid on a real collection view: the heading row and facility column stay
 * pinned while it scrolls, reused cells show the right text, assistive tools read it as a table,
 * and keyboard movement and focus land on cells in full view. Most tests build a ShownGrid, scroll
 * it, then compare the cell widgets with the grid's texts, the layout's frames or the widget found
 * at a point. Section 0 is the heading row and item 0 the facility column, so record r is section
 * r + 1. The fixed points and offsets depend on the 900 by 500 view.
 */
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "reports/ContentCollectionViewCell.h"
#include "reports/CustomCollectionViewLayout.h"
#include "reports/DateCollectionViewCell.h"
#include "reports/FacilityGrid.h"
#include "support/AccessibleTree.h"
#include "support/SampleFacilityRecords.h"

#include <QAccessible>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The column headings as the grid shows them in English.
const QStringList kHeadings = {u"Facility Name"_s,
                               u"Product Name"_s,
                               u"Date Created"_s,
                               u"Reference"_s,
                               u"Territory Name"_s,
                               u"Product Code"_s,
                               u"Product Desc"_s,
                               u"Qty Ordered"_s,
                               u"ShipName"_s,
                               u"Client ID"_s,
                               u"Status"_s,
                               u"Shippping Address1"_s,
                               u"Shippping Address2"_s,
                               u"Shippping Address3"_s,
                               u"Shippping City"_s,
                               u"Shippping Province"_s,
                               u"Shipping Postal Code"_s};

// The report's grid of that many records on a view of the report's size, shown.
struct ShownGrid
{
    // Declared before the view that is attached to it, so the view is destroyed first and the grid
    // is there for as long as the view is.
    FacilityGrid grid;
    CollectionView view;

    // The size is set before the view is shown, and the tests' sample points, such as (600, 300),
    // are chosen to fall inside it.
    explicit ShownGrid(int records)
        : grid(SampleFacilityRecords::records(records))
    {
        view.setAccessibleName(u"Orders by Facility"_s);
        grid.attachTo(view);
        view.resize(900, 500);
        view.show();
    }
};

// The text a cell widget shows on screen. The casts are unchecked: item has to be the cell's own
// column and the cell not null, since column 0 uses date cells in every section, the corner
// included, and the other columns use content cells.
QString shownText(CollectionViewCell* cell, int item)
{
    return item == 0 ? static_cast<DateCollectionViewCell*>(cell)->dateLabel()->text()
                     : static_cast<ContentCollectionViewCell*>(cell)->contentLabel()->text();
}
} // namespace

// The orders-by-facility grid, the report's own FacilityGrid on a collection view with the
// grid layout, scrolled as a user scrolls it.
class tst_ReportGrid : public QObject
{
    Q_OBJECT
private slots:
    void scrolledGridStaysPinned_data();
    void scrolledGridStaysPinned();
    void reusedCellsShowTheirOwnItem();
    void readsAsATable_data();
    void readsAsATable();
    void currentCellStaysClearOfThePinnedCells_data();
    void currentCellStaysClearOfThePinnedCells();
    void focusTakesTheFirstWholeCell_data();
    void focusTakesTheFirstWholeCell();
};

void tst_ReportGrid::scrolledGridStaysPinned_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("origin") << QPoint(0, 0);
    QTest::newRow("down") << QPoint(0, 800);
    QTest::newRow("right") << QPoint(700, 0);
    QTest::newRow("right and down") << QPoint(1300, 2570);
}

void tst_ReportGrid::scrolledGridStaysPinned()
{
    QFETCH(QPoint, offset);
    ShownGrid report(300);
    CollectionView& view = report.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.horizontalScrollBar()->setValue(offset.x());
    view.verticalScrollBar()->setValue(offset.y());
    // A scroll bar clamps its value to its range, so an offset beyond the content would quietly
    // test another position; this makes sure the view really stands where the data row asks.
    QCOMPARE(view.contentOffset(), QPointF(offset));

    QWidget* viewport = view.viewport();
    // Finds the topmost widget at a viewport point, which is what a user sees there, so a pinned
    // cell is found only if it is stacked above the content scrolled beneath it. The result is
    // null where that widget is not a cell.
    const auto cellAt = [viewport](const QPoint& point) {
        return qobject_cast<CollectionViewCell*>(viewport->childAt(point));
    };
    // The corner at the top left, header cells along the top, facility cells down the left.
    CollectionViewCell* corner = view.cellForItemAtIndexPath({0, 0});
    QVERIFY(corner);
    QCOMPARE(corner->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(cellAt(QPoint(5, 5)), corner);
    // The point is 20 pixels below the top edge, so with the grid scrolled 2570 pixels down it
    // still has to hit a heading, and that heading has to start at y = 0.
    auto* header = qobject_cast<ContentCollectionViewCell*>(cellAt(QPoint(600, 20)));
    QVERIFY(header);
    QCOMPARE(header->geometry().top(), 0);
    QVERIFY(kHeadings.contains(header->contentLabel()->text()));
    QCOMPARE(header->contentLabel()->font().bold(), true);
    // Every heading in view stands over its own column.
    for (int item = 0; item < kHeadings.size(); ++item) {
        // Headings scrolled out sideways may have no cell at the moment; those are passed over.
        if (CollectionViewCell* cell = view.cellForItemAtIndexPath({0, item}))
            QCOMPARE(shownText(cell, item), kHeadings.at(item));
    }
    // The same for the left edge: 30 pixels in, a facility cell has to be found at x = 0 however
    // far the grid is scrolled sideways.
    auto* facility = qobject_cast<DateCollectionViewCell*>(cellAt(QPoint(30, 300)));
    QVERIFY(facility);
    QCOMPARE(facility->geometry().left(), 0);
    QVERIFY(facility->dateLabel()->text().startsWith(u"   "_s));
    QCOMPARE(facility->edgeLineWidth(Qt::RightEdge), 3);
    // Content in the middle is a content cell of a record row, scrolled with the grid.
    auto* content = qobject_cast<ContentCollectionViewCell*>(cellAt(QPoint(600, 300)));
    QVERIFY(content);
    QVERIFY(!kHeadings.contains(content->contentLabel()->text()) || offset.isNull());
    QCOMPARE(content->edgeLineCount(), 1);
}

void tst_ReportGrid::reusedCellsShowTheirOwnItem()
{
    ShownGrid report(500);
    FacilityGrid& grid = report.grid;
    CollectionView& view = report.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Jumps through the grid in both directions so that cells are handed from item to item. Step
    // 21 asks for 21 * 173 = 3633 down and 2037 % 2000 = 37 across, so the sideways position also
    // springs back to the left and columns return in a new order.
    for (int step = 0; step < 60; ++step) {
        view.verticalScrollBar()->setValue(step * 173);
        view.horizontalScrollBar()->setValue((step * 97) % 2000);
    }
    view.verticalScrollBar()->setValue(4000);
    const auto* layout =
        static_cast<const CustomCollectionViewLayout*>(view.collectionViewLayout());
    // One section more than there are records, for the heading row. The loop asks for all 501 * 17
    // items, of which just those with a cell at the final position are compared.
    for (int section = 0; section < grid.records().size() + 1; ++section) {
        for (int item = 0; item < 17; ++item) {
            CollectionViewCell* cell = view.cellForItemAtIndexPath({section, item});
            if (!cell)
                continue;
            QCOMPARE(shownText(cell, item), grid.text(section, item));
            QCOMPARE(cell->reuseIdentifier(), item == 0
                                                  ? DateCollectionViewCell::reuseIdentifier
                                                  : ContentCollectionViewCell::reuseIdentifier);
            QVERIFY(cell->edgeLineCount() <= 2);
            // The layout gives frames in content coordinates, and taking off the scroll offset
            // gives the place in the viewport. This holds for pinned cells too, as their frames
            // move with the offset: scrolled down to 4000, a heading's frame starts at y = 4000
            // and its widget at 0.
            const QRectF frame = layout->layoutAttributesForItemAtIndexPath({section, item})->frame;
            QCOMPARE(cell->geometry(), frame.toRect().translated(-view.contentOffset().toPoint()));
        }
    }
    // Far fewer cells than items were ever made.
    QVERIFY(view.cellCount() < 600);
}

void tst_ReportGrid::readsAsATable_data()
{
    QTest::addColumn<int>("row"); // among the records
    QTest::addColumn<int>("column");
    QTest::newRow("a facility in view") << 0 << 0;
    QTest::newRow("a quantity in view") << 2 << 7;
    QTest::newRow("a postal code scrolled away") << 250 << 16;
    QTest::newRow("the last status") << 299 << 10;
}

void tst_ReportGrid::readsAsATable()
{
    QFETCH(int, row);
    QFETCH(int, column);
    ShownGrid report(300);
    FacilityGrid& grid = report.grid;
    CollectionView& view = report.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // A table of the records under the pinned heading row, as a screen reader reads it.
    QAccessibleInterface* table = AccessibleTree::of(&view);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(AccessibleTree::name(table), u"Orders by Facility"_s);
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells != nullptr);
    // The heading row is not counted as a row: it is offered through the column headers instead,
    // so table row r is section r + 1 of the grid.
    QCOMPARE(cells->rowCount(), 300);
    QCOMPARE(cells->columnCount(), 17);
    QCOMPARE(cells->columnDescription(column), kHeadings.at(column));

    // Reading a cell makes no cell widget and configures none: scrolling stays as it was.
    const int made = view.cellCount();
    const int configured = grid.cellsConfigured();
    QAccessibleInterface* cell = cells->cellAt(row, column);
    QVERIFY(cell != nullptr);
    QCOMPARE(cell->role(), QAccessible::Cell);
    QCOMPARE(cell->parent(), table);
    // Parent and child have to agree: the index the table gives for the cell must lead back to the
    // same interface.
    QCOMPARE(table->child(table->indexOfChild(cell)), cell);
    const QString read = AccessibleTree::name(cell);
    QVERIFY(!read.isEmpty());
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    QVERIFY(place != nullptr);
    QCOMPARE(place->rowIndex(), row);
    QCOMPARE(place->columnIndex(), column);
    const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.first()->role(), QAccessible::ColumnHeader);
    QCOMPARE(AccessibleTree::name(headers.first()), kHeadings.at(column));
    QCOMPARE(view.cellCount(), made);
    QCOMPARE(grid.cellsConfigured(), configured);

    // Scrolled into view, the cell shows what was read (without the facility's indent), where
    // the screen reader says it is.
    const auto* layout =
        static_cast<const CustomCollectionViewLayout*>(view.collectionViewLayout());
    // Table row 250 is section 251. Scrolling to 300 pixels left of the frame and 200 above it
    // keeps the cell out from under the pinned column and heading row. Near the start the targets
    // go negative and the scroll bars clamp them to 0: for column 0 the frame's x is 0, and -300
    // becomes 0.
    const QRectF frame = layout->layoutAttributesForItemAtIndexPath({row + 1, column})->frame;
    view.horizontalScrollBar()->setValue(qRound(frame.x()) - 300);
    view.verticalScrollBar()->setValue(qRound(frame.y()) - 200);
    CollectionViewCell* shown = view.cellForItemAtIndexPath({row + 1, column});
    QVERIFY(shown != nullptr);
    QCOMPARE(read, shownText(shown, column).trimmed());
    QVERIFY(!cell->state().offscreen);
    QCOMPARE(cell->rect(), QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size()));
    // childAt takes screen coordinates, as rect() gives them, so the middle of the cell has to
    // lead back to the cell itself.
    QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);

    // Under a modal layer (the window disables the grid's screen), the cells are as disabled.
    QVERIFY(!cell->state().disabled);
    // Nothing is fetched again after the switch: the interfaces already held for the cell and its
    // heading have to report the new state.
    view.setEnabled(false);
    QVERIFY(cell->state().disabled);
    QVERIFY(headers.first()->state().disabled);
    view.setEnabled(true);
    QVERIFY(!cell->state().disabled);
}

void tst_ReportGrid::currentCellStaysClearOfThePinnedCells_data()
{
    QTest::addColumn<int>("section"); // the current cell before the keys
    QTest::addColumn<int>("item");
    QTest::addColumn<QPoint>("offset"); // scrolled there by hand before the keys
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("expectedSection");
    QTest::addColumn<int>("expectedItem");
    // The numbers in these rows fit a row height of 40 pixels. Section 15 then starts 14 * 40 =
    // 560 pixels below the heading row, more than the view's 500, so the view has to scroll along.
    QTest::newRow("down past the bottom")
        << 1 << 3 << QPoint(0, 0) << int(Qt::Key_Down) << 14 << 15 << 3;
    // At 40 pixels a row, an offset of 440 hides the first 11 records, which leaves section 12
    // just below the heading row. One press up goes to section 11, which lies wholly beneath the
    // headings until the view scrolls back.
    QTest::newRow("up under the heading row")
        << 12 << 3 << QPoint(0, 440) << int(Qt::Key_Up) << 1 << 11 << 3;
    QTest::newRow("right past the edge")
        << 5 << 4 << QPoint(0, 0) << int(Qt::Key_Right) << 3 << 5 << 7;
    QTest::newRow("left under the facility column")
        << 5 << 3 << QPoint(700, 0) << int(Qt::Key_Left) << 1 << 5 << 2;
    QTest::newRow("into the facility column, scrolled sideways")
        << 5 << 1 << QPoint(300, 0) << int(Qt::Key_Left) << 1 << 5 << 0;
    // Column 1 follows the facility column directly, so any sideways offset pushes it under the
    // pinned cells or out of view, and moving to it has to scroll back.
    QTest::newRow("from the facility column, scrolled sideways")
        << 5 << 0 << QPoint(900, 0) << int(Qt::Key_Right) << 1 << 5 << 1;
}

void tst_ReportGrid::currentCellStaysClearOfThePinnedCells()
{
    QFETCH(int, section);
    QFETCH(int, item);
    QFETCH(QPoint, offset);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(int, expectedSection);
    QFETCH(int, expectedItem);
    ShownGrid report(300);
    CollectionView& view = report.view;
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The current cell is set before the offset, so that any scrolling it causes is overridden and
    // the keys start from the offset of the data row.
    view.setCurrentIndexPath({section, item});
    view.setContentOffset(offset);

    for (int press = 0; press < presses; ++press)
        QTest::keyClick(&view, Qt::Key(key));
    const IndexPath expected{expectedSection, expectedItem};
    QCOMPARE(view.currentIndexPath(), std::optional<IndexPath>(expected));
    // Every corner of the cell shows it: nothing pinned lies over it, none of it is out of view.
    CollectionViewCell* cell = view.cellForItemAtIndexPath(expected);
    QVERIFY(cell != nullptr);
    // Drawn in a little from each side, so that the four points lie inside the cell and not on the
    // border it shares with its neighbours.
    const QRect shown = cell->geometry().adjusted(1, 1, -2, -2);
    // A pinned cell over a corner would be found in place of the expected one, and a corner
    // outside the viewport finds no widget, so both a covered and a cut-off cell fail here.
    for (const QPoint& corner :
         {shown.topLeft(), shown.topRight(), shown.bottomLeft(), shown.bottomRight()})
        QCOMPARE(qobject_cast<CollectionViewCell*>(view.viewport()->childAt(corner)), cell);
}

void tst_ReportGrid::focusTakesTheFirstWholeCell_data()
{
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("section");
    QTest::newRow("at the top") << QPoint(0, 0) << 1;
    QTest::newRow("the first row half under the heading row") << QPoint(0, 20) << 2;
    // At 40 pixels a row, an offset of 1000 hides exactly 25 records, so section 26 is the first
    // whole one. In the row above, an offset of 20 cuts section 1 in half and the answer is
    // section 2.
    QTest::newRow("scrolled down and sideways") << QPoint(300, 1000) << 26;
}

void tst_ReportGrid::focusTakesTheFirstWholeCell()
{
    QFETCH(QPoint, offset);
    QFETCH(int, section);
    // Declared before the window, so the view, a child of the window, is destroyed while the grid
    // still exists.
    FacilityGrid grid(SampleFacilityRecords::records(300));
    QWidget window;
    // Created before the view, so it comes first in the tab order and a single Tab leads from it
    // into the grid. The view starts 40 pixels down to leave it room.
    auto* before = new QLineEdit(&window);
    before->setAccessibleName(u"Search"_s);
    auto* view = new CollectionView(&window);
    view->setAccessibleName(u"Orders by Facility"_s);
    grid.attachTo(*view);
    view->setGeometry(0, 40, 900, 500);
    window.resize(900, 540);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    // Scrolled while the focus is still in the line edit, so the grid has its offset before the
    // focus arrives and has to choose a cell from what is in view.
    view->setContentOffset(offset);

    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view);
    // The facility column is pinned: its cell is the row's first whole one.
    QCOMPARE(view->currentIndexPath(), std::optional<IndexPath>(IndexPath{section, 0}));
    // Taking the focus must not scroll: the grid picks a cell that is already whole instead of
    // bringing another one into view.
    QCOMPARE(view->contentOffset(), QPointF(offset));
    QVERIFY(view->cellForItemAtIndexPath({section, 0})->showsFocusIndicator());
}

QTEST_MAIN(tst_ReportGrid)
#include "tst_ReportGrid.moc"
