#pragma once

#include "dashboard/ProductCell.h"

#include <QStyledItemDelegate>

// Paints the product table's rows through one reused ProductCell, configured completely for
// every row it paints. The model gives each row's record (the keys of the dashboard's rows)
// under rowRole; the segment shown and the low-allocation threshold come from the
// application's process-wide state at paint time.
class ProductCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int rowRole = Qt::UserRole + 1;

    explicit ProductCellDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The segment shown (showingInventoryIndex) and the threshold (globalLowLevelAllocPercent)
    // as the cells read them.
    static unsigned showingInventoryIndex();
    static qint64 lowLevelAllocPercent();

private:
    mutable ProductCell m_cell;
};
