#pragma once

#include <QStyledItemDelegate>

// Paints the rows of the HCP and product list models: a section header (the name in small bold
// light-grey capitals) or an HCP (the title, the detail lines below it, and the picker's check
// mark). Each row is as high as its model says, so the view never lays out a widget per row.
class HcpRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
