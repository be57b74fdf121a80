#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QPainter;

// One row of the Home screen's product table, painted (no widget per row): a territory
// heading, an allocation row (maximum per order, available allocation with its battery,
// inventory "YES"/"NO" with its battery) or an inventory lot row (lot code, quantity on hand).
// The setters keep the table cell's rules, and their order matters: the batteries use the
// values set before them. configure() sets a row up completely from its record, so a reused
// cell keeps nothing of the row it showed before.
class ProductCell
{
public:
    static inline const QString reuseIdentifier = QStringLiteral("CellTableIdentifier");
    static inline const QString fullBattery = QStringLiteral("full_battery");
    static inline const QString lowBattery = QStringLiteral("low_battery");
    static inline const QString emptyBattery = QStringLiteral("empty_battery");
    // The reference distance from the right edge from which the columns are placed.
    static constexpr double maxWidth = 230;
    static constexpr int valueColumnWidth = 40;
    static constexpr int lotColumnWidth = 120;

    enum class Column { MaxOrder, Allocation, Inventory, LotCode, VirtualInventory };

    ProductCell();

    // Everything back to a fresh cell.
    void reset();
    // Sets the cell up for row number rowNumber (0 first) of the table, with the segment shown
    // and the low-allocation threshold in percent.
    void configure(const QVariantMap& row, int rowNumber, unsigned showingInventoryIndex,
                   qint64 lowLevelAllocPercent);
    // 44 for a content row; a heading row is 50 high under segment 0 and 3 under segment 1.
    static int rowHeight(const QVariantMap& row, unsigned showingInventoryIndex);

    QString rowtype() const { return m_rowtype; }
    void setRowtype(const QString& rowtype) { m_rowtype = rowtype; }
    QString name() const { return m_name; }
    void setName(const QString& name);
    qint64 used_allocation() const { return m_usedAllocation; }
    void setUsed_allocation(qint64 value) { m_usedAllocation = value; }
    qint64 percentage_used() const { return m_percentageUsed; }
    void setPercentage_used(qint64 value) { m_percentageUsed = value; }
    qint64 avail_allocation() const { return m_availAllocation; }
    void setAvail_allocation(qint64 value);
    qint64 avail_inventory() const { return m_availInventory; }
    void setAvail_inventory(qint64 value) { m_availInventory = value; }
    qint64 lowlevel_inventory() const { return m_lowlevelInventory; }
    void setLowlevel_inventory(qint64 value);
    qint64 virtual_inventory() const { return m_virtualInventory; }
    void setVirtual_inventory(qint64 value);
    QString max_to_order() const { return m_maxToOrder; }
    void setMax_to_order(const QString& value);
    QString hasInventory() const { return m_hasInventory; }
    void setHasInventory(const QString& value);
    QString lot_number() const { return m_lotNumber; }
    void setLot_number(const QString& value);

    // YES while the table shows inventory lots (segment 1): the lot columns show, the
    // allocation columns do not.
    bool showOnTable() const { return m_showOnTable; }
    void setShowOnTable(bool show) { m_showOnTable = show; }
    qint64 lowLevelAllocPercent() const { return m_lowLevelAllocPercent; }
    void setLowLevelAllocPercent(qint64 percent) { m_lowLevelAllocPercent = percent; }
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& colour) { m_background = colour; }

    // What the row shows.
    QString allocationBattery() const { return m_allocationBattery; }
    QString inventoryBattery() const { return m_inventoryBattery; }
    QString columnText(Column column) const;
    bool isColumnShown(Column column) const;
    // The columns the row shows a text in, left to right.
    QList<Column> shownColumns() const;
    // What the row shows, in reading order: the name (when it has one), then those columns'
    // texts.
    QStringList shownTexts() const;
    // Where a column's label lies in a row of these bounds.
    static QRect columnRect(Column column, const QRect& row);
    static QRect batteryRect(Column column, const QRect& row);
    QRect nameRect(const QRect& row) const;

    void paint(QPainter& painter, const QRect& row) const;

private:
    struct Fresh
    {
    };
    explicit ProductCell(Fresh);

    QString m_rowtype;
    QString m_name;
    qint64 m_usedAllocation = 0;
    qint64 m_percentageUsed = 0;
    qint64 m_availAllocation = 0;
    qint64 m_availInventory = 0;
    qint64 m_lowlevelInventory = 0;
    qint64 m_virtualInventory = 0;
    QString m_maxToOrder;
    QString m_hasInventory;
    QString m_lotNumber;
    bool m_showOnTable = false;
    qint64 m_lowLevelAllocPercent = 0;
    QColor m_background;

    bool m_heading = false;
    QString m_allocationText;
    QString m_inventoryText;
    QString m_vInventoryText;
    QString m_allocationBattery;
    QString m_inventoryBattery;
};
