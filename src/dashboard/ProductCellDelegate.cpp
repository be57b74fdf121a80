/*
 * Feeds ProductCell with an index's record and the current segment, both to measure a row and to
 * paint it, so a change of segment calls for a new layout as well as a repaint.
 */
#include "dashboard/ProductCellDelegate.h"

#include "app/AppDelegate.h"
#include "platform/foundation/ValueText.h"

#include <QPainter>

ProductCellDelegate::ProductCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{}

unsigned ProductCellDelegate::showingInventoryIndex()
{
    // With no application delegate the segment falls back to 0, and the threshold below does
    // likewise, so painting and measuring still work.
    const AppDelegate* app = AppDelegate::shared();
    return app ? app->showingInventoryIndex : 0U;
}

qint64 ProductCellDelegate::lowLevelAllocPercent()
{
    const AppDelegate* app = AppDelegate::shared();
    return app ? ValueText::integerValue(textOrEmpty(app->globalLowLevelAllocPercent)) : 0;
}

void ProductCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    m_cell.configure(index.data(rowRole).toMap(), index.row(), showingInventoryIndex(),
                     lowLevelAllocPercent());
    m_cell.paint(*painter, option.rect);
}

QSize ProductCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    return QSize(option.rect.width(),
                 ProductCell::rowHeight(index.data(rowRole).toMap(), showingInventoryIndex()));
}
