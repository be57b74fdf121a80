/*
 * Checks how one product row turns a record of loosely typed values into column texts, battery
 * pictures, colours and pixels. A test builds a record, hands it to ProductCell::configure with
 * the row's index, the segment and the low-battery threshold, and then reads the cell's accessors
 * or paints it into an image. The segment picks the table: 0 shows the allocation columns, 1 the
 * inventory lots. The preferred language is state shared by the whole process, so it goes back to
 * English after every test. The last test leaves the cell aside and checks the label's right
 * margin.
 */
#include "dashboard/ProductCell.h"
#include "dashboard/ProductLabel.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/Theme.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Makes a product row out of the few values a test cares about. A key that the test leaves out
// stays out of the record, which is how the absent cases arise.
QVariantMap content(const QVariantMap& values)
{
    QVariantMap row{{u"Row_Type"_s, u"Content"_s}, {u"Name"_s, u"Zentoril 10 mg"_s}};
    // The caller's values go in after the defaults, and insert replaces an existing key, so a test
    // may override Row_Type or Name.
    for (auto it = values.begin(); it != values.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Tells drawn pixels from background by adding up the differences of the three channels. The
// margin of 60 lets faint shades pass as background: against white, a grey of 235 differs by 3 ×
// 20 = 60 and does not count, while 234 gives 63 and does.
bool inked(QRgb pixel, QRgb background)
{
    return qAbs(qRed(pixel) - qRed(background)) + qAbs(qGreen(pixel) - qGreen(background)) +
               qAbs(qBlue(pixel) - qBlue(background)) >
           60;
}

// Counts the drawn pixels of an area, which must lie within the image because QImage::pixel has no
// valid result outside it.
int inkIn(const QImage& image, const QRect& area, QRgb background)
{
    int count = 0;
    // QRect's bottom and right are the last row and column inside the rectangle, hence <=. With <
    // a 20-pixel area would lose its last line.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += inked(image.pixel(x, y), background) ? 1 : 0;
    }
    return count;
}
} // namespace

class tst_ProductCell : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and after each of its data rows, also when one
    // has failed.
    void cleanup();
    void allocationBattery_data();
    void allocationBattery();
    void inventoryBattery_data();
    void inventoryBattery();
    void inventoryAnswer_data();
    void inventoryAnswer();
    void valuesByKind_data();
    void valuesByKind();
    void headingRow();
    void reusedCellKeepsNothing();
    void columnsFollowTheSegment_data();
    void columnsFollowTheSegment();
    void rowHeightsAndBackgrounds();
    void paintedRow();
    void productLabelStopsShortOfItsEdge();
};

// The French rows of inventoryAnswer change the language for the whole process. Without this reset
// a later test would get its texts in French.
void tst_ProductCell::cleanup()
{
    Localization::setPreferredLanguages({u"en"_s});
}

// The expected battery follows from what is left, 100 minus the percentage used, and the order in
// which the rules apply. Zero available is empty whatever is left; then more left than the
// threshold is full; then a negative quantity or nothing left is empty; the remainder is low.
void tst_ProductCell::allocationBattery_data()
{
    QTest::addColumn<QVariant>("available");
    QTest::addColumn<QVariant>("percentage");
    // Qt Test insists that a row's value has exactly the column's type. qint64 is long long, so
    // the rows write 30LL; a plain 30 would be an int.
    QTest::addColumn<qint64>("threshold");
    QTest::addColumn<QString>("battery");
    const QString full = ProductCell::fullBattery;
    const QString low = ProductCell::lowBattery;
    const QString empty = ProductCell::emptyBattery;
    QTest::newRow("nothing available, little used") << QVariant(0) << QVariant(10) << 30LL << empty;
    QTest::newRow("nothing available, nothing used") << QVariant(0) << QVariant(0) << 30LL << empty;
    // The comparison is strict: 100 - 70 = 30 is not more than 30, so the battery is low, whereas
    // 69 used leaves 31 and is full.
    QTest::newRow("70 used: 30 left is not above 30")
        << QVariant(12) << QVariant(70) << 30LL << low;
    QTest::newRow("69 used") << QVariant(12) << QVariant(69) << 30LL << full;
    QTest::newRow("99 used") << QVariant(12) << QVariant(99) << 30LL << low;
    QTest::newRow("100 used") << QVariant(12) << QVariant(100) << 30LL << empty;
    // 10 left is not above 30, so the full rule does not apply and the negative quantity decides:
    // empty.
    QTest::newRow("negative, 90 used") << QVariant(-5) << QVariant(90) << 30LL << empty;
    // 90 left is above 30, and this is settled before the sign of the quantity is looked at.
    // Swapping the two rules would turn this row into empty.
    QTest::newRow("negative, 10 used: rule 2 first")
        << QVariant(-5) << QVariant(10) << 30LL << full;
    // With a threshold of 0, 1 left is still above it, so the battery goes from full straight to
    // empty at 100 used.
    QTest::newRow("no threshold, 99 used") << QVariant(3) << QVariant(99) << 0LL << full;
    QTest::newRow("no threshold, 100 used") << QVariant(3) << QVariant(100) << 0LL << empty;
    QTest::newRow("fractional percentage as text")
        << QVariant(u"8"_s) << QVariant(u"70.5"_s) << 30LL << low;
    // 69.9 used leaves 30.1, above 30. Rounding the percentage to 70 first would wrongly give a
    // low battery.
    QTest::newRow("fractional percentage as number")
        << QVariant(8.0) << QVariant(69.9) << 30LL << full;
    // A missing quantity counts as 0, so the row is empty although a missing percentage would
    // leave 100.
    QTest::newRow("absent values") << QVariant() << QVariant() << 30LL << empty;
}

void tst_ProductCell::allocationBattery()
{
    QFETCH(QVariant, available);
    QFETCH(QVariant, percentage);
    QFETCH(qint64, threshold);
    QFETCH(QString, battery);
    QVariantMap values;
    // An invalid QVariant stands for a key that is not in the record at all, so it must not be
    // inserted as a value.
    if (available.isValid())
        values.insert(u"avail_allocation"_s, available);
    if (percentage.isValid())
        values.insert(u"percentage_used"_s, percentage);
    ProductCell cell;
    cell.configure(content(values), 1, 0, threshold);
    QCOMPARE(cell.allocationBattery(), battery);
    // The column shows the bare number whatever the battery is, a negative one included.
    QCOMPARE(cell.columnText(ProductCell::Column::Allocation),
             QString::number(cell.avail_allocation()));
}

// Inventory has no percentage: the quantity is compared with the record's own low level. The level
// itself still counts as low, so 5 against 5 is low and 6 is full, and nothing or less is empty.
void tst_ProductCell::inventoryBattery_data()
{
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("lowLevel");
    QTest::addColumn<QString>("battery");
    QTest::newRow("at the low level") << 5 << 5 << ProductCell::lowBattery;
    QTest::newRow("above it") << 6 << 5 << ProductCell::fullBattery;
    QTest::newRow("none") << 0 << 5 << ProductCell::emptyBattery;
    QTest::newRow("negative") << -2 << 5 << ProductCell::emptyBattery;
    // One left is above a low level of 0, so such a product goes from full to empty without a low
    // stage.
    QTest::newRow("low level 0, one left") << 1 << 0 << ProductCell::fullBattery;
}

void tst_ProductCell::inventoryBattery()
{
    QFETCH(int, available);
    QFETCH(int, lowLevel);
    QFETCH(QString, battery);
    ProductCell cell;
    cell.configure(
        content({{u"avail_inventory"_s, available}, {u"lowlevel_inventory"_s, lowLevel}}), 1, 0,
        30);
    QCOMPARE(cell.inventoryBattery(), battery);
}

// Only true and 1, as number or text, mean yes. Anything else, an absent value too, means no.
void tst_ProductCell::inventoryAnswer_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    QTest::newRow("JSON true") << QVariant(true) << u"en"_s << u"YES"_s;
    QTest::newRow("number 1") << QVariant(1.0) << u"en"_s << u"YES"_s;
    QTest::newRow("text 1") << QVariant(u"1"_s) << u"en"_s << u"YES"_s;
    QTest::newRow("JSON false") << QVariant(false) << u"en"_s << u"NO"_s;
    QTest::newRow("absent") << QVariant() << u"en"_s << u"NO"_s;
    // QVariant's own toBool would take this text, and the number 2 below, as true. The rows keep
    // the cell from relying on that conversion.
    QTest::newRow("the word true as text") << QVariant(u"true"_s) << u"en"_s << u"NO"_s;
    QTest::newRow("number 2") << QVariant(2) << u"en"_s << u"NO"_s;
    QTest::newRow("French yes") << QVariant(true) << u"fr-CA"_s << u"OUI"_s;
    QTest::newRow("French no") << QVariant(false) << u"fr-CA"_s << u"NON"_s;
}

void tst_ProductCell::inventoryAnswer()
{
    QFETCH(QVariant, value);
    QFETCH(QString, language);
    QFETCH(QString, shown);
    // The language is set before the cell is configured, so the expected word holds whether the
    // cell translates then or when the text is asked for.
    Localization::setPreferredLanguages({language});
    QVariantMap values;
    if (value.isValid())
        values.insert(u"has_available_inv"_s, value);
    ProductCell cell;
    cell.configure(content(values), 1, 0, 30);
    QCOMPARE(cell.columnText(ProductCell::Column::Inventory), shown);
    if (!value.isValid())
        QCOMPARE(cell.hasInventory(), u"NO"_s);
}

// The same field may arrive as a number or as text, and both forms must show alike. Numeric
// columns fall back to 0 when the value is missing or no number; the lot code falls back to an
// empty text.
void tst_ProductCell::valuesByKind_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ProductCell::Column>("column");
    QTest::addColumn<QString>("shown");
    QTest::newRow("max as number")
        << u"max_to_order"_s << QVariant(5.0) << ProductCell::Column::MaxOrder << u"5"_s;
    QTest::newRow("max as text") << u"max_to_order"_s << QVariant(u"12"_s)
                                 << ProductCell::Column::MaxOrder << u"12"_s;
    QTest::newRow("max absent") << u"max_to_order"_s << QVariant() << ProductCell::Column::MaxOrder
                                << u"0"_s;
    QTest::newRow("allocation as fractional text") << u"avail_allocation"_s << QVariant(u"45.5"_s)
                                                   << ProductCell::Column::Allocation << u"45"_s;
    // The fraction is cut off, not rounded: 45.5 shows 45 as a number just as it does as text,
    // where rounding would give 46.
    QTest::newRow("allocation as fractional number")
        << u"avail_allocation"_s << QVariant(45.5) << ProductCell::Column::Allocation << u"45"_s;
    QTest::newRow("allocation as words")
        << u"avail_allocation"_s << QVariant(u"abc"_s) << ProductCell::Column::Allocation << u"0"_s;
    // A negative lot quantity is shown as it is, not raised to 0.
    QTest::newRow("lot quantity") << u"virtual_inventory"_s << QVariant(-3.0)
                                  << ProductCell::Column::VirtualInventory << u"-3"_s;
    QTest::newRow("lot code") << u"lot_number"_s << QVariant(u"LX-204"_s)
                              << ProductCell::Column::LotCode << u"LX-204"_s;
    QTest::newRow("lot code absent")
        << u"lot_number"_s << QVariant() << ProductCell::Column::LotCode << QString();
}

void tst_ProductCell::valuesByKind()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(ProductCell::Column, column);
    QFETCH(QString, shown);
    QVariantMap values;
    if (value.isValid())
        values.insert(key, value);
    ProductCell cell;
    cell.configure(content(values), 1, 0, 30);
    QCOMPARE(cell.columnText(column), shown);
}

// A heading takes its name from the territory, in capitals with the accents kept, and has neither
// batteries nor column texts.
void tst_ProductCell::headingRow()
{
    ProductCell cell;
    // The record carries an allocation of "0" on purpose. In a product row it would show a 0 and
    // an empty battery; a heading must ignore it.
    cell.configure({{u"Row_Type"_s, u"Header"_s},
                    {u"territory_name"_s, u"Côte-Nord"_s},
                    {u"Name"_s, QString()},
                    {u"avail_allocation"_s, u"0"_s}},
                   0, 0, 30);
    QCOMPARE(cell.rowtype(), u"Header"_s);
    QCOMPARE(cell.name(), u"CÔTE-NORD"_s);
    QCOMPARE(cell.backgroundColor(), Theme::rgb(0.97, 0.98, 0.96));
    QVERIFY(cell.allocationBattery().isEmpty());
    QVERIFY(cell.inventoryBattery().isEmpty());
    for (const auto column : {ProductCell::Column::MaxOrder, ProductCell::Column::Allocation,
                              ProductCell::Column::Inventory, ProductCell::Column::LotCode,
                              ProductCell::Column::VirtualInventory})
        QVERIFY(cell.columnText(column).isEmpty());
    // The inventory table's heading has no territory and shows no text.
    cell.configure({{u"Row_Type"_s, u"Header"_s}, {u"Name"_s, QString()}}, 0, 1, 30);
    // The cell still held CÔTE-NORD from the first call, so an empty name also proves that the old
    // one was cleared.
    QVERIFY(cell.name().isEmpty());
    QCOMPARE(cell.backgroundColor(), Theme::rgb(0.97, 0.98, 0.96));
}

// A table reuses its cells for other rows, so configure has to reset whatever the new record does
// not mention. A reused cell is compared with one that has only ever seen the final record.
void tst_ProductCell::reusedCellKeepsNothing()
{
    const QVariantMap plain = content({{u"avail_allocation"_s, 4}, {u"percentage_used"_s, 10}});
    ProductCell fresh;
    fresh.configure(plain, 3, 0, 30);

    ProductCell reused;
    // Sets fields that the final record lacks. If one survived, the reused cell would show YES,
    // OLD or 99 where the fresh one shows NO, nothing and 0.
    reused.configure(content({{u"avail_allocation"_s, 0},
                              {u"has_available_inv"_s, true},
                              {u"lot_number"_s, u"OLD"_s},
                              {u"max_to_order"_s, 99}}),
                     2, 0, 30);
    // Passing through a heading also checks that its name, colour and blank columns do not stick.
    reused.configure({{u"Row_Type"_s, u"Header"_s}, {u"territory_name"_s, u"East"_s}}, 0, 0, 30);
    // The row index must be the same as for the fresh cell, since the background depends on it.
    reused.configure(plain, 3, 0, 30);
    for (const auto column : {ProductCell::Column::MaxOrder, ProductCell::Column::Allocation,
                              ProductCell::Column::Inventory, ProductCell::Column::LotCode,
                              ProductCell::Column::VirtualInventory})
        QCOMPARE(reused.columnText(column), fresh.columnText(column));
    QCOMPARE(reused.allocationBattery(), fresh.allocationBattery());
    QCOMPARE(reused.inventoryBattery(), fresh.inventoryBattery());
    QCOMPARE(reused.backgroundColor(), fresh.backgroundColor());
    QCOMPARE(reused.name(), fresh.name());
    QCOMPARE(reused.rowtype(), u"Content"_s);
}

void tst_ProductCell::columnsFollowTheSegment_data()
{
    QTest::addColumn<unsigned>("segment");
    QTest::addColumn<bool>("allocationColumns");
    QTest::newRow("allocations") << 0U << true;
    QTest::newRow("inventory lots") << 1U << false;
}

// The record has a lot number in both segments, so it is the segment, and not the data present,
// that decides which columns show.
void tst_ProductCell::columnsFollowTheSegment()
{
    QFETCH(unsigned, segment);
    QFETCH(bool, allocationColumns);
    ProductCell cell;
    cell.configure(content({{u"lot_number"_s, u"A1"_s}}), 1, segment, 30);
    QCOMPARE(cell.showOnTable(), !allocationColumns);
    QCOMPARE(cell.isColumnShown(ProductCell::Column::MaxOrder), allocationColumns);
    QCOMPARE(cell.isColumnShown(ProductCell::Column::Allocation), allocationColumns);
    QCOMPARE(cell.isColumnShown(ProductCell::Column::Inventory), allocationColumns);
    QCOMPARE(cell.isColumnShown(ProductCell::Column::LotCode), !allocationColumns);
    QCOMPARE(cell.isColumnShown(ProductCell::Column::VirtualInventory), !allocationColumns);
}

// Heights come from the record and segment without a cell. Product rows are 44 high in both
// tables; a heading is 50 with allocations but only 3 with lots, where it has no text to hold.
// Backgrounds differ between row 0, light grey, and row 1, white.
void tst_ProductCell::rowHeightsAndBackgrounds()
{
    const QVariantMap heading{{u"Row_Type"_s, u"Header"_s}};
    QCOMPARE(ProductCell::rowHeight(content({}), 0), 44);
    QCOMPARE(ProductCell::rowHeight(content({}), 1), 44);
    QCOMPARE(ProductCell::rowHeight(heading, 0), 50);
    QCOMPARE(ProductCell::rowHeight(heading, 1), 3);
    ProductCell cell;
    cell.configure(content({}), 0, 0, 30);
    QCOMPARE(cell.backgroundColor(), NamedColours::colour(u"custom-light-gray-universal"_s));
    cell.configure(content({}), 1, 0, 30);
    QCOMPARE(cell.backgroundColor(), NamedColours::colour(u"custom-white-universal"_s));
}

void tst_ProductCell::paintedRow()
{
    const QRect row(0, 0, 1024, 44);
    // Row index 1 gives a white background, which the ink counts below compare with.
    const auto paint = [&row](const QVariantMap& record, unsigned segment) {
        ProductCell cell;
        cell.configure(record, 1, segment, 30);
        QImage image(row.size(), QImage::Format_RGB32);
        // Starting from black shows that the cell fills its own background: the corner pixel
        // tested below turns white only if it does.
        image.fill(Qt::black);
        QPainter painter(&image);
        cell.paint(painter, row);
        return image;
    };
    // 10 used leaves 90, above 30, and 9 in stock is above the low level of 2, so both batteries
    // are full. The lot values are there for the second picture, painted from the same record.
    const QVariantMap record = content({{u"avail_allocation"_s, 4},
                                        {u"percentage_used"_s, 10},
                                        {u"avail_inventory"_s, 9},
                                        {u"lowlevel_inventory"_s, 2},
                                        {u"lot_number"_s, u"LOT-7"_s},
                                        {u"virtual_inventory"_s, 12}});
    const QRgb white = qRgb(255, 255, 255);
    const QImage allocations = paint(record, 0);
    QCOMPARE(allocations.pixel(5, 5), white);
    QVERIFY(inkIn(allocations, ProductCell::batteryRect(ProductCell::Column::Allocation, row),
                  white) > 20);
    QVERIFY(inkIn(allocations, ProductCell::columnRect(ProductCell::Column::Inventory, row),
                  white) > 5);
    QVERIFY(inkIn(allocations, QRect(20, 20, 200, 20), white) > 20); // the name
    const QImage lots = paint(record, 1);
    // No battery under the lot columns (whose texts lie in the row's lower part).
    QCOMPARE(
        inkIn(lots,
              ProductCell::batteryRect(ProductCell::Column::Allocation, row).adjusted(0, 0, 0, -12),
              white),
        0);
    QVERIFY(inkIn(lots, ProductCell::columnRect(ProductCell::Column::LotCode, row), white) > 5);
}

// The label keeps 25 pixels free at its right edge: bounds 400 wide leave 375 for the text.
void tst_ProductCell::productLabelStopsShortOfItsEdge()
{
    QCOMPARE(ProductLabel::textRectForBounds(QRect(20, 20, 400, 20)), QRect(20, 20, 375, 20));
    ProductLabel label;
    // 200 wide letters cannot fit in 300 pixels, so the text is sure to run up against the limit.
    label.setText(QString(200, u'W'));
    label.resize(300, 20);
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, so the white fill remains and only the
    // text counts as ink.
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRgb white = qRgb(255, 255, 255);
    QVERIFY(inkIn(image, QRect(0, 0, 250, 20), white) > 50);
    // 300 - 25 = 275, so columns 275 to 299 must be blank. The 25 columns before them are not
    // checked, as the text may end anywhere there.
    QCOMPARE(inkIn(image, QRect(275, 0, 25, 20), white), 0);
}

// Widgets and text painting need a GUI application object, which this main creates before the
// tests run.
QTEST_MAIN(tst_ProductCell)
#include "tst_ProductCell.moc"
