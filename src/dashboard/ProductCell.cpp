/*
 * Turns one product record into the texts, colours and battery icons of a table row, then paints
 * them. configure() resets the cell and feeds the record through the setters, several of which
 * derive display values from fields set earlier. shownColumns() picks the columns that belong to
 * the current segment and have a text; paint() and shownTexts() both rely on it. Positions are not
 * stored but worked out from the row's rectangle when needed.
 */
#include "dashboard/ProductCell.h"

#include "dashboard/ProductLabel.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/Theme.h"

#include <QPainter>

namespace {
QColor nameColour()
{
    return Theme::rgb(0.02, 0.42, 0.39);
}

QColor grey()
{
    return QColor::fromRgbF(0.5F, 0.5F, 0.5F);
}

QFont systemFont(int pixels, bool bold = false)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

qint64 integerOf(const QVariantMap& row, const QString& key)
{
    return ValueText::integerValue(row.value(key));
}

// The fallback replaces a missing text only; a text that is present but empty stays empty.
QString textOf(const QVariantMap& row, const QString& key, const QString& fallback)
{
    return ValueText::variantText(row.value(key)).value_or(fallback);
}

// Distances of each column's left edge from the row's right edge.
int columnDistance(ProductCell::Column column)
{
    // With maxWidth 230 the distances are 230, 140 and 50 for the allocation columns, and 150 and
    // 50 for the lot columns. Inventory and VirtualInventory can share 50 because isColumnShown()
    // never shows both at once.
    switch (column) {
    case ProductCell::Column::MaxOrder:
        return static_cast<int>(ProductCell::maxWidth);
    case ProductCell::Column::Allocation:
        return static_cast<int>(ProductCell::maxWidth - 90);
    case ProductCell::Column::Inventory:
        return static_cast<int>(ProductCell::maxWidth - 180);
    case ProductCell::Column::LotCode:
        return static_cast<int>(ProductCell::maxWidth - 80);
    case ProductCell::Column::VirtualInventory:
        return static_cast<int>(ProductCell::maxWidth - 180);
    }
    return 0;
}
} // namespace

ProductCell::ProductCell()
{
    reset();
}

// Assigns from the Fresh constructor because the default constructor calls reset() itself and
// would recurse without end.
void ProductCell::reset()
{
    *this = ProductCell(Fresh{});
}

// Sets just the background; the other members take their initial values from the class definition.
ProductCell::ProductCell(Fresh)
    : m_background(NamedColours::colour(QStringLiteral("custom-white-universal")))
{}

void ProductCell::configure(const QVariantMap& row, int rowNumber, unsigned showingInventoryIndex,
                            qint64 lowLevelAllocPercent)
{
    reset();
    // The segment and the threshold must follow reset(), which would put them back to their
    // defaults.
    m_showOnTable = showingInventoryIndex != 0;
    m_lowLevelAllocPercent = lowLevelAllocPercent;
    const QString type = row.value(QStringLiteral("Row_Type")).toString();
    if (type == QLatin1String("Content")) {
        // The row type comes before the name, since setName() reads it to decide whether the row
        // is a heading.
        setRowtype(QStringLiteral("Content"));
        // Rows alternate by number: row 0 is light gray, row 1 white.
        setBackgroundColor(NamedColours::colour(
            rowNumber % 2 != 0 ? QStringLiteral("custom-white-universal")
                               : QStringLiteral("custom-light-gray-universal")));
        setName(textOf(row, QStringLiteral("Name"), QString()));
        setUsed_allocation(integerOf(row, QStringLiteral("used_allocation")));
        // Must precede setAvail_allocation(), which chooses the battery from this percentage.
        setPercentage_used(integerOf(row, QStringLiteral("percentage_used")));
        setAvail_allocation(integerOf(row, QStringLiteral("avail_allocation")));
        // Must precede setLowlevel_inventory(), which compares this quantity with the low level.
        setAvail_inventory(integerOf(row, QStringLiteral("avail_inventory")));
        setVirtual_inventory(integerOf(row, QStringLiteral("virtual_inventory")));
        setLot_number(textOf(row, QStringLiteral("lot_number"), QString()));
        setLowlevel_inventory(integerOf(row, QStringLiteral("lowlevel_inventory")));
        setHasInventory(textOf(row, QStringLiteral("has_available_inv"), QStringLiteral("NO")));
        setMax_to_order(textOf(row, QStringLiteral("max_to_order"), QStringLiteral("0")));
    } else {
        // A record whose type is anything but "Content", or missing, becomes a heading.
        setRowtype(QStringLiteral("Header"));
        // The inventory table's single heading carries no territory: it shows no text.
        setName(textOf(row, QStringLiteral("territory_name"), QString()).toUpper());
    }
}

int ProductCell::rowHeight(const QVariantMap& row, unsigned showingInventoryIndex)
{
    if (row.value(QStringLiteral("Row_Type")).toString() == QLatin1String("Content"))
        return 44;
    return showingInventoryIndex != 0 ? 3 : 50;
}

// For a heading this replaces the background and clears every column text and battery, so
// shownColumns() comes out empty. For other rows the background chosen by configure() stays.
void ProductCell::setName(const QString& name)
{
    m_name = name;
    m_heading = m_rowtype == QLatin1String("Header");
    if (m_heading) {
        m_background = Theme::rgb(0.97, 0.98, 0.96);
        m_allocationBattery.clear();
        m_inventoryBattery.clear();
        m_maxToOrder.clear();
        m_allocationText.clear();
        m_inventoryText.clear();
        m_vInventoryText.clear();
        m_lotNumber.clear();
    }
}

void ProductCell::setAvail_allocation(qint64 value)
{
    m_availAllocation = value;
    m_allocationText = ValueText::longText(value);
    // With a threshold of 20 and 50 units available, 70 percent used leaves 30, more than 20, so
    // the battery is full. 85 percent leaves 15 and gives low; 100 percent leaves 0 and gives
    // empty.
    const qint64 p = m_percentageUsed;
    const qint64 t = m_lowLevelAllocPercent;
    // The rules in this order: nothing left, comfortably below the threshold, used up, below
    // zero, otherwise low.
    if (value == 0)
        m_allocationBattery = emptyBattery;
    else if (100 - p > t)
        m_allocationBattery = fullBattery;
    else if (p > 99)
        m_allocationBattery = emptyBattery;
    else if (value < 1)
        m_allocationBattery = emptyBattery;
    else
        m_allocationBattery = lowBattery;
}

void ProductCell::setLowlevel_inventory(qint64 value)
{
    m_lowlevelInventory = value;
    // The comparison is strict: with a low level of 10, a stock of 11 is full, 10 is low, and 0 or
    // less is empty.
    if (m_availInventory > value)
        m_inventoryBattery = fullBattery;
    else if (m_availInventory > 0)
        m_inventoryBattery = lowBattery;
    else
        m_inventoryBattery = emptyBattery;
}

void ProductCell::setVirtual_inventory(qint64 value)
{
    m_virtualInventory = value;
    m_vInventoryText = ValueText::longText(value);
}

void ProductCell::setMax_to_order(const QString& value)
{
    m_maxToOrder = value;
}

void ProductCell::setHasInventory(const QString& value)
{
    m_hasInventory = value;
    // Just the exact text "1" reads as yes. The "NO" that configure() passes for a missing value
    // therefore takes the other branch, like any other text.
    m_inventoryText = value == QLatin1String("1") ? localized(QStringLiteral("YES"))
                                                  : localized(QStringLiteral("NO"));
}

void ProductCell::setLot_number(const QString& value)
{
    m_lotNumber = value;
}

QString ProductCell::columnText(Column column) const
{
    switch (column) {
    case Column::MaxOrder:
        return m_maxToOrder;
    case Column::Allocation:
        return m_allocationText;
    case Column::Inventory:
        return m_inventoryText;
    case Column::LotCode:
        return m_lotNumber;
    case Column::VirtualInventory:
        return m_vInventoryText;
    }
    return QString();
}

bool ProductCell::isColumnShown(Column column) const
{
    const bool lotColumn = column == Column::LotCode || column == Column::VirtualInventory;
    // Comparing the two flags covers both segments: lot columns show when the flag is set, the
    // remaining ones when it is not.
    return lotColumn == m_showOnTable;
}

QList<ProductCell::Column> ProductCell::shownColumns() const
{
    QList<Column> columns;
    // Within each segment this order runs from the largest distance to the smallest, which is left
    // to right on screen.
    for (Column column : {Column::MaxOrder, Column::Allocation, Column::Inventory, Column::LotCode,
                          Column::VirtualInventory}) {
        if (isColumnShown(column) && !columnText(column).isEmpty())
            columns.append(column);
    }
    return columns;
}

QStringList ProductCell::shownTexts() const
{
    QStringList texts;
    if (!m_name.isEmpty())
        texts.append(m_name);
    for (Column column : shownColumns())
        texts.append(columnText(column));
    return texts;
}

QRect ProductCell::columnRect(Column column, const QRect& row)
{
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a row 768 wide
    // starting at 0, MaxOrder begins at 768 - 230 = 538 and Allocation at 628.
    const int left = row.right() + 1 - columnDistance(column);
    const int width = column == Column::LotCode ? lotColumnWidth : valueColumnWidth;
    // MaxOrder has no battery above it, so its label starts higher and is taller: in a 44 high row
    // it takes 24 pixels from 15 down, the others 14 pixels from 30 down.
    if (column == Column::MaxOrder)
        return QRect(left, row.top() + 15, width, row.height() - 20);
    return QRect(left, row.top() + 30, width, row.height() - 30);
}

QRect ProductCell::batteryRect(Column column, const QRect& row)
{
    const QRect label = columnRect(column, row);
    // A 44 high row gives a 34 pixel square. The lower bound of 0 matters for the 3 high heading,
    // where the side would otherwise be negative.
    const int side = qMax(0, row.height() - 10);
    // center() rounds down for an even width, and the + 1 makes up for it. For a label at 628 that
    // is 40 wide the centre is 647, so the icon starts at 631 and leaves 3 pixels on both sides.
    return QRect(label.center().x() - side / 2 + 1, row.top(), side, side);
}

QRect ProductCell::nameRect(const QRect& row) const
{
    return QRect(row.left() + 20, row.top() + (m_heading ? 15 : 20), 400, 20);
}

void ProductCell::paint(QPainter& painter, const QRect& row) const
{
    // Saving and restoring keeps the clip, hints, font and pen set here from reaching whatever the
    // painter draws next.
    painter.save();
    // The name's box is 20 high, so without the clip it could spill out of a 3 high heading.
    painter.setClipRect(row);
    painter.fillRect(row, m_background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    if (m_heading)
        ProductLabel::drawTextInRect(painter, nameRect(row), m_name, systemFont(14), grey());
    else
        ProductLabel::drawTextInRect(painter, nameRect(row), m_name, systemFont(12), nameColour());

    // The columns read to a screen reader are the ones drawn.
    for (Column column : shownColumns()) {
        const QRect area = columnRect(column, row);
        // The same font goes to the painter and to the metrics below, so that the text is
        // shortened to the width it will really take.
        const QFont font = systemFont(column == Column::MaxOrder ? 12 : 11);
        painter.setFont(font);
        painter.setPen(grey());
        painter.drawText(
            area, Qt::AlignCenter | Qt::TextSingleLine,
            QFontMetrics(font).elidedText(columnText(column), Qt::ElideRight, area.width()));
    }

    // The batteries sit over the Allocation and Inventory columns, which lot rows do not show. A
    // heading has empty battery names and so draws none.
    if (!m_showOnTable) {
        if (!m_allocationBattery.isEmpty())
            ImageLibrary::icon(m_allocationBattery)
                .paint(&painter, batteryRect(Column::Allocation, row));
        if (!m_inventoryBattery.isEmpty())
            ImageLibrary::icon(m_inventoryBattery)
                .paint(&painter, batteryRect(Column::Inventory, row));
    }
    painter.restore();
}
