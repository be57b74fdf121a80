/*
 * Checks a grid layout whose first row and first column stay in view while the rest scrolls. A
 * small fake view supplies section count, item count and scroll offset, and a predictable text
 * measure replaces the font, so that expected positions can be worked out by hand. The first
 * prepareLayout() that finds sections builds the cells; later calls only move the pinned ones.
 * Tests therefore change the fake view, call prepareLayout() again and compare frames, since a
 * changed offset has no effect until that call.
 */
#include "reports/CustomCollectionViewLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The collection view as the layout sees it: sections, items, the content offset.
struct Grid : CollectionViewLayoutSource
{
    // With no sections prepareLayout() builds nothing; lateFirstBuild() starts from this state.
    int sections = 0;
    int items = CustomCollectionViewLayout::columnCount;
    QPointF offset;
    mutable int sectionQuestions = 0;

    int numberOfSections() const override
    {
        ++sectionQuestions;
        return sections;
    }
    int numberOfItemsInSection(int) const override { return items; }
    QPointF contentOffset() const override { return offset; }
};

// Ten points per character and a little more, so that rounding shows.
double measure(const QString& text)
{
    // For "Status" this gives 6 * 10 + 0.3 = 60.3. With whole numbers, rounding down and rounding
    // up would look the same.
    return text.size() * 10.0 + 0.3;
}

// Repeats the layout's width rule independently: text, the column's extra and 5 points. Column 0
// is 130.3 + 150 + 5 = 285.3.
double width(unsigned column)
{
    return measure(CustomCollectionViewLayout::measuringText(column)) +
           CustomCollectionViewLayout::extraWidth(column) + 5;
}

double left(unsigned column)
{
    double x = 0;
    for (unsigned c = 0; c < column; ++c)
        x += width(c);
    return x;
}

double totalWidth()
{
    return left(CustomCollectionViewLayout::columnCount);
}

struct Built
{
    Grid grid;
    // The layout keeps a pointer to grid, which is why later changes to grid reach it. A copied
    // Built would still point at the grid of the original.
    CustomCollectionViewLayout layout{measure};

    // The offset is set before prepareLayout() because the first pass already places the pinned
    // cells by it.
    explicit Built(int sections, QPointF offset = {})
    {
        grid.sections = sections;
        grid.offset = offset;
        layout.setCollectionView(&grid);
        layout.prepareLayout();
    }
    QRectF frame(int section, int item) const
    {
        const CollectionViewLayoutAttributes* a =
            layout.layoutAttributesForItemAtIndexPath({section, item});
        // An index outside the build yields a null pointer. The negative frame matches no real
        // cell, so a test fails on the comparison instead of crashing.
        return a ? a->frame : QRectF(-1, -1, -1, -1);
    }
};
} // namespace

class tst_CustomCollectionViewLayout : public QObject
{
    Q_OBJECT
private slots:
    void columnWidths_data();
    void columnWidths();
    void narrowColumnsWithTheSystemFont();
    void framesRoundedOutwards_data();
    void framesRoundedOutwards();
    void stackingOrder_data();
    void stackingOrder();
    void pinning_data();
    void pinning();
    void contentSize_data();
    void contentSize();
    void lateFirstBuild();
    void shapeKeptAfterTheBuild();
    void attributesInRect();
    void sizesMeasuredOnce();
};

void tst_CustomCollectionViewLayout::columnWidths_data()
{
    QTest::addColumn<unsigned>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("extra");
    const struct
    {
        const char* text;
        double extra;
    } expected[] = {
        {"Facility Name", 150},
        {"Product Name", 150},
        {"Date Created", 30},
        {"Reference", 100},
        {"Territory Name", 30},
        {"Product Code", 150},
        {"Product Desc", 150},
        {"Qty Ordered", -20},
        {"ShipName", 150},
        {"Client ID", 30},
        {"Status", 150},
        {"Shippping Address1", 120},
        {"Shippping Address2", 120},
        {"Shippping Address3", 120},
        {"Shippping City", 80},
        {"Shippping Province", -20},
        {"Shippping PostalCode", -20},
    };
    // The bound must match the number of entries above; a new column needs an entry there and a
    // higher bound here.
    for (unsigned c = 0; c < 17; ++c)
        QTest::addRow("column %u", c)
            << c << QString::fromLatin1(expected[c].text) << expected[c].extra;
}

void tst_CustomCollectionViewLayout::columnWidths()
{
    QFETCH(unsigned, column);
    QFETCH(QString, text);
    QFETCH(double, extra);
    QCOMPARE(CustomCollectionViewLayout::measuringText(column), text);
    const CustomCollectionViewLayout layout(measure);
    // The height is 40 for each column, which the row positions in the other tests build on.
    // Column 7, for example, is 110.3 - 20 + 5 = 95.3 wide.
    QCOMPARE(layout.sizeForItemWithColumnIndex(column), QSizeF(measure(text) + extra + 5, 40));
}

void tst_CustomCollectionViewLayout::narrowColumnsWithTheSystemFont()
{
    QFont font;
    font.setPixelSize(16);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // Without a measuring function the layout uses its own font, which must agree with the bold
    // 16-pixel one set up here.
    const CustomCollectionViewLayout layout;
    // These three columns have an extra of -20; with the 5 points added, they end up 15 narrower
    // than their text.
    for (const unsigned column : {7U, 15U, 16U}) {
        const double text =
            metrics.horizontalAdvance(CustomCollectionViewLayout::measuringText(column));
        QCOMPARE(layout.sizeForItemWithColumnIndex(column).width(), text - 15);
    }
    QCOMPARE(layout.sizeForItemWithColumnIndex(0).width(),
             metrics.horizontalAdvance(u"Facility Name"_s) + 155);
}

void tst_CustomCollectionViewLayout::framesRoundedOutwards_data()
{
    QTest::addColumn<int>("column");
    for (int c : {0, 1, 2, 7, 16})
        QTest::addRow("column %d", c) << c;
}

void tst_CustomCollectionViewLayout::framesRoundedOutwards()
{
    QFETCH(int, column);
    const Built b(3);
    // Row 2: the running x keeps the unrounded widths, each frame is rounded outwards.
    const double x = left(static_cast<unsigned>(column));
    const double right = x + width(static_cast<unsigned>(column));
    // Column 1 runs from 285.3 to 560.6, so its frame starts at 285 and is 561 - 285 = 276 wide.
    // Rounding the width alone would cut off the right edge in some columns. The y of 80 is two
    // rows of 40.
    const QRectF expected(column == 0 ? 0 : std::floor(x), 80, std::ceil(right) - std::floor(x),
                          40);
    QCOMPARE(b.frame(2, column), expected);
}

void tst_CustomCollectionViewLayout::stackingOrder_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("zIndex");
    // The corner belongs to both the pinned row and the pinned column, so it has to lie above
    // either of them, and they above the content.
    QTest::newRow("corner") << 0 << 0 << 1024;
    QTest::newRow("header") << 0 << 5 << 1023;
    QTest::newRow("last header") << 0 << 16 << 1023;
    QTest::newRow("facility") << 3 << 0 << 1023;
    QTest::newRow("content") << 2 << 4 << 0;
    QTest::newRow("last content") << 3 << 16 << 0;
}

void tst_CustomCollectionViewLayout::stackingOrder()
{
    QFETCH(int, section);
    QFETCH(int, item);
    QFETCH(int, zIndex);
    const Built b(4);
    // The pointer is used unchecked, so the rows of the table must stay within the four sections
    // built here.
    QCOMPARE(b.layout.layoutAttributesForItemAtIndexPath({section, item})->zIndex, zIndex);
}

void tst_CustomCollectionViewLayout::pinning_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("item");
    QTest::addColumn<QPointF>("origin"); // after scrolling to (130, 75)
    QTest::newRow("corner") << 0 << 0 << QPointF(130, 75);
    // The header row follows the vertical scroll only: y becomes 75, while x stays at 715, which
    // is 715.9 rounded down.
    QTest::newRow("header keeps its x") << 0 << 3 << QPointF(std::floor(left(3)), 75);
    // The first column follows the horizontal scroll only: x becomes 130, while y stays at 4 * 40
    // = 160.
    QTest::newRow("facility keeps its y") << 4 << 0 << QPointF(130, 160);
    QTest::newRow("content does not move") << 4 << 3 << QPointF(std::floor(left(3)), 160);
}

void tst_CustomCollectionViewLayout::pinning()
{
    QFETCH(int, section);
    QFETCH(int, item);
    QFETCH(QPointF, origin);
    Built b(6);
    // Taken before scrolling, to show later that pinning changes the position and not the size.
    const QSizeF size = b.frame(section, item).size();
    b.grid.offset = QPointF(130, 75);
    // The layout has to ask for a new pass when the bounds change, or the pinned cells would
    // scroll away with the content.
    QVERIFY(b.layout.shouldInvalidateLayoutForBoundsChange(QRectF(130, 75, 500, 300)));
    b.layout.prepareLayout();
    QCOMPARE(b.frame(section, item).topLeft(), origin);
    QCOMPARE(b.frame(section, item).size(), size); // width and height stay
    // Back at the origin everything is where the build put it.
    b.grid.offset = QPointF(0, 0);
    // The position must be set from the offset, not added to the previous one; otherwise the cells
    // would not return to their start.
    b.layout.prepareLayout();
    QCOMPARE(b.frame(0, 0).topLeft(), QPointF(0, 0));
    QCOMPARE(b.frame(4, 0).topLeft(), QPointF(0, 160));
}

void tst_CustomCollectionViewLayout::contentSize_data()
{
    QTest::addColumn<int>("sections");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("three rows") << 3 << QPointF() << QSizeF(totalWidth(), 120);
    // 5001 * 40 = 200040. The size follows from the bottom of the last row.
    QTest::newRow("5001 rows") << 5001 << QPointF() << QSizeF(totalWidth(), 200040);
    QTest::newRow("header only") << 1 << QPointF() << QSizeF(totalWidth(), 40);
    // One section: the pinned header row gives the height, at the offset of the build.
    QTest::newRow("header only, built scrolled") << 1 << QPointF(0, 30) << QSizeF(totalWidth(), 70);
    // The last row is not pinned here, so its bottom stays at 120 and the offset adds nothing.
    QTest::newRow("rows, built scrolled") << 3 << QPointF(20, 30) << QSizeF(totalWidth(), 120);
}

void tst_CustomCollectionViewLayout::contentSize()
{
    QFETCH(int, sections);
    QFETCH(QPointF, offset);
    QFETCH(QSizeF, size);
    const Built b(sections, offset);
    QCOMPARE(b.layout.collectionViewContentSize(), size);
    QCOMPARE(b.layout.itemAttributes().size(), static_cast<size_t>(sections));
    for (const auto& row : b.layout.itemAttributes())
        QCOMPARE(row.size(), static_cast<size_t>(17));
}

void tst_CustomCollectionViewLayout::lateFirstBuild()
{
    Built b(0);
    QVERIFY(!b.layout.isBuilt());
    // Before the build the queries must give empty answers, not fail, as there are no cells to
    // look at.
    QCOMPARE(b.layout.collectionViewContentSize(), QSizeF(0, 0));
    QVERIFY(b.layout.itemsSize().isEmpty());
    QVERIFY(b.layout.layoutAttributesForElementsInRect(QRectF(0, 0, 1e6, 1e6)).isEmpty());
    QCOMPARE(b.layout.layoutAttributesForItemAtIndexPath({0, 0}), nullptr);
    // The data arrives, scrolled a little: the first pass with sections builds.
    b.grid.sections = 2;
    b.grid.offset = QPointF(10, 20);
    b.layout.prepareLayout();
    QVERIFY(b.layout.isBuilt());
    // The corner is pinned during the build itself, without waiting for a second pass.
    QCOMPARE(b.frame(0, 0).topLeft(), QPointF(10, 20));
    // Two rows of 40 give 80; the offset of 20 is not part of it because the second row is not
    // pinned.
    QCOMPARE(b.layout.collectionViewContentSize(), QSizeF(totalWidth(), 80));
}

void tst_CustomCollectionViewLayout::shapeKeptAfterTheBuild()
{
    Built b(2);
    b.grid.sections = 5;
    b.grid.items = 30; // more than the grid has; nothing beyond the build is touched
    b.grid.offset = QPointF(0, 50);
    b.layout.prepareLayout();
    // The number of cells is fixed by the first build, so three added sections leave two rows.
    QCOMPARE(b.layout.itemAttributes().size(), static_cast<size_t>(2));
    QCOMPARE(b.layout.layoutAttributesForItemAtIndexPath({3, 0}), nullptr);
    // Items run from 0 to 16, so 17 is the first index past the end.
    QCOMPARE(b.layout.layoutAttributesForItemAtIndexPath({0, 17}), nullptr);
    // Pinning still works on the cells that exist, although the view now reports other counts.
    QCOMPARE(b.frame(0, 16).y(), 50.0);
    // Sections shrinking to none: nothing is moved.
    b.grid.sections = 0;
    b.grid.offset = QPointF(0, 0);
    b.layout.prepareLayout();
    // The offset went back to 0 but the header is still at 50, which shows that a pass without
    // sections leaves the frames alone.
    QCOMPARE(b.frame(0, 16).y(), 50.0);
}

void tst_CustomCollectionViewLayout::attributesInRect()
{
    Built b(100);
    b.grid.offset = QPointF(700, 1000);
    b.layout.prepareLayout();
    const QRectF visible(700, 1000, 600, 200);
    const QList<const CollectionViewLayoutAttributes*> found =
        b.layout.layoutAttributesForElementsInRect(visible);
    QVERIFY(!found.isEmpty());
    // Row order, and column order within a row; the pinned row and column are among them.
    for (qsizetype i = 1; i < found.size(); ++i) {
        const IndexPath a = found.at(i - 1)->indexPath;
        const IndexPath c = found.at(i)->indexPath;
        // The strict comparison also rules out the same cell being returned twice.
        QVERIFY(a.section < c.section || (a.section == c.section && a.item < c.item));
    }
    // Row 0 was built at the top but now lies at y 1000, so the search has to use the current
    // frames to find it.
    QCOMPARE(found.first()->indexPath, (IndexPath{0, 0}));
    int pinnedRow = 0;
    int pinnedColumn = 0;
    for (const CollectionViewLayoutAttributes* a : found) {
        QVERIFY(a->frame.intersects(visible));
        pinnedRow += a->indexPath.section == 0 ? 1 : 0;
        pinnedColumn += a->indexPath.item == 0 ? 1 : 0;
    }
    // One hit would be the corner alone; more are needed to show that header cells were found.
    QVERIFY(pinnedRow > 1);
    // 1000 / 40 = 25 and 1200 / 40 = 30. Rows 24 and 30 merely touch the edges, which QRectF does
    // not count as intersecting, so five cells and the corner remain.
    QCOMPARE(pinnedColumn, 6); // the corner and the facility cells of rows 25 to 29
}

void tst_CustomCollectionViewLayout::sizesMeasuredOnce()
{
    int measured = 0;
    // Counts its calls through a reference, so the counter must outlive the layout.
    CustomCollectionViewLayout layout([&measured](const QString& text) {
        ++measured;
        return measure(text);
    });
    Grid grid;
    grid.sections = 3;
    layout.setCollectionView(&grid);
    for (int pass = 0; pass < 10; ++pass) {
        // A different offset in nearly every way of scrolling forces real work in each pass, yet
        // must not cause new measuring.
        grid.offset = QPointF(pass * 7, pass * 3);
        layout.prepareLayout();
    }
    // One measurement per column from the first pass. Text measuring is too slow to repeat on each
    // scroll step.
    QCOMPARE(measured, 17);
    // A direct call must find the sizes already there: the list neither grows past 17 nor is
    // measured again.
    layout.calculateItemsSize();
    QCOMPARE(layout.itemsSize().size(), 17);
    QCOMPARE(measured, 17);
}

// Creates a full GUI application, which QFont and QFontMetricsF need in
// narrowColumnsWithTheSystemFont().
QTEST_MAIN(tst_CustomCollectionViewLayout)
#include "tst_CustomCollectionViewLayout.moc"
