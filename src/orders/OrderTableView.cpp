/*
 * Lays real widgets over the rows of a list view, but only over those in view. Scrolling, resizing
 * and layout changes all end in updateVisibleCells, which drops the cells that left the view and
 * has the registered factories make the missing ones. The model supplies each row's reuse
 * identifier, so the factories and the configurer should be set before rows are shown.
 */
#include "orders/OrderTableView.h"

#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {
// Rows draw nothing themselves: their cells cover them.
class BlankDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The list takes its width from the view, so only the height counts here.
        return QSize(1, OrderTableView::rowHeight);
    }
    // A cell covers its whole row, a check mark's place too (the picker's checkable headings).
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }
};
} // namespace

OrderTableView::OrderTableView(QWidget* parent)
    : QListView(parent)
{
    // Lets Qt measure one item for all of them, which holds because sizeHint gives each row the
    // same height.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new BlankDelegate(this));
    // Half a row, 44 / 2 = 22 pixels, for each step of the scroll bar.
    verticalScrollBar()->setSingleStep(rowHeight / 2);
}

void OrderTableView::registerCell(const QString& reuseIdentifier, CellFactory factory)
{
    m_factories.insert(reuseIdentifier, std::move(factory));
}

void OrderTableView::setBottomInset(int inset)
{
    setViewportMargins(0, 0, 0, inset);
}

void OrderTableView::reloadData()
{
    // Qt deletes a removed index widget later, not at once, so a cell whose own tap led to this
    // reload outlives the handling of its signal.
    for (const QPersistentModelIndex& index : std::as_const(m_cells)) {
        if (index.isValid())
            setIndexWidget(index, nullptr);
    }
    m_cells.clear();
    updateVisibleCells();
}

QWidget* OrderTableView::cellForRow(int row) const
{
    const auto it = m_cells.constFind(row);
    return it == m_cells.constEnd() || !it->isValid() ? nullptr : indexWidget(*it);
}

int OrderTableView::rowForCell(const QWidget* cell) const
{
    // Searches by widget and returns the persistent index's row, not the hash key, so the answer
    // stays right if rows have moved since the cell was made.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it->isValid() && indexWidget(*it) == cell)
            return it->row();
    }
    return -1;
}

QList<QWidget*> OrderTableView::visibleCells() const
{
    // A hash has no order, so the rows are sorted to return the cells from top to bottom.
    QList<int> rows = m_cells.keys();
    std::sort(rows.begin(), rows.end());
    QList<QWidget*> cells;
    for (const int row : std::as_const(rows)) {
        if (QWidget* cell = cellForRow(row); cell && cell->isVisible())
            cells.append(cell);
    }
    return cells;
}

void OrderTableView::scrollToRow(int row)
{
    if (model() == nullptr || row < 0 || row >= model()->rowCount())
        return;
    scrollTo(model()->index(row, 0), QAbstractItemView::PositionAtTop);
    updateVisibleCells();
}

void OrderTableView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    updateVisibleCells();
}

void OrderTableView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    updateVisibleCells();
}

void OrderTableView::updateGeometries()
{
    QListView::updateGeometries();
    updateVisibleCells();
}

void OrderTableView::updateVisibleCells()
{
    // The layout call below can run updateGeometries, which comes back here; the flag stops that
    // recursion.
    if (m_updating || model() == nullptr)
        return;
    m_updating = true;
    executeDelayedItemsLayout();
    const int rows = model()->rowCount();
    int first = 0;
    int last = -1;
    if (rows > 0) {
        const QModelIndex top = indexAt(QPoint(1, 1));
        first = top.isValid() ? top.row() : 0;
        // With 20 rows of 44 pixels, an unscrolled view 440 pixels high finds row 9 at y = 439,
        // and one row more is added, so rows 0 to 10 get cells. A point below the last row gives
        // no index, and the list's last row is used.
        const QModelIndex bottom = indexAt(QPoint(1, viewport()->height() - 1));
        last = bottom.isValid() ? bottom.row() : rows - 1;
        last = qMin(rows - 1, last + 1);
    }
    // Cells out of view go; the rows in view get theirs.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() < first || it.key() > last || !it->isValid()) {
            if (it->isValid())
                setIndexWidget(*it, nullptr);
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        if (m_cells.contains(row))
            continue;
        const QModelIndex index = model()->index(row, 0);
        const auto factory = m_factories.constFind(index.data(reuseIdentifierRole).toString());
        // A row with an unregistered identifier stays blank, as the delegate paints nothing.
        if (factory == m_factories.constEnd())
            continue;
        QWidget* cell = (*factory)(viewport());
        // The cell is filled before it is entered in m_cells, so cellForRow and rowForCell do not
        // know it yet while the configurer runs.
        if (m_configure)
            m_configure(cell, row);
        setIndexWidget(index, cell);
        m_cells.insert(row, QPersistentModelIndex(index));
    }
    m_updating = false;
}
