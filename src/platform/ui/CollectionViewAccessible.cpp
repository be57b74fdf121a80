/*
 * Presents a collection view to a screen reader as a table when its layout names heading rows, and
 * as an ordinary widget otherwise. Sections become rows and items become columns; child and
 * childAt count the heading rows in, while cellAt and rowCount start below them. All lookups of an
 * item go through cell(), which makes one small interface for each place on first request and
 * remembers it by its id. Those interfaces read text and frame live, and are dropped together when
 * the view reloads or the table interface is destroyed.
 */
#include "platform/ui/CollectionViewAccessible.h"

#include "platform/ui/AccessibleRows.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDataSource.h"

#include <QPointer>

namespace {
// One item of a collection view read as a table: a column header in a heading row, else a
// cell. It keeps only its place; its text and frame are read when asked.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    GridCellAccessible(CollectionView* view, const IndexPath& path)
        : m_view(view)
        , m_path(path)
    {}

    CollectionView* view() const { return m_view; }
    const IndexPath& path() const { return m_path; }

    bool isValid() const override
    {
        // An interface can outlive its item: when the data shrinks, its place falls outside the
        // counts and it turns invalid. grid() is null once the view is gone, so the test of owner
        // also guards the uses of m_view after it.
        const CollectionViewAccessible* owner = grid();
        return owner != nullptr && owner->isTable() &&
               m_path.section < m_view->numberOfSections() &&
               m_path.item < m_view->numberOfItemsInSection(m_path.section);
    }
    // No QObject stands behind an item; Qt knows the interface by the id it is registered under.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_view != nullptr ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override { return grid(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        // Only the name is given; a description or value comes back empty.
        if (t != QAccessible::Name || !isValid() || m_view->dataSource() == nullptr)
            return {};
        return AccessibleRows::readingText(
            {m_view->dataSource()->collectionViewTextForItemAtIndexPath(*m_view, m_path)});
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        // From viewport to screen coordinates, which Qt expects here. An item that has no frame
        // gives an empty rectangle.
        const QRect frame = shownFrame();
        return frame.isValid()
                   ? QRect(m_view->viewport()->mapToGlobal(frame.topLeft()), frame.size())
                   : QRect();
    }
    QAccessible::Role role() const override
    {
        return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (!m_view->isVisible())
            state.invisible = true;
        const QRect frame = shownFrame();
        // Scrolled out of view, or not placed by the layout; such an item still exists for the
        // reader.
        if (!frame.isValid() || !m_view->viewport()->rect().intersects(frame))
            state.offscreen = true;
        state.readOnly = true;
        // Under a modal layer, as the rest of the view.
        state.disabled = !m_view->isEnabled();
        // The keyboard reaches the cells, not the column headers.
        if (!isHeader()) {
            state.focusable = m_view->focusPolicy() != Qt::NoFocus;
            // The view holds the real keyboard focus, and the item counts as focused only as its
            // current cell.
            state.focused = m_view->hasFocus() && m_view->currentIndexPath() == m_path;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // A column header is a child of the table, not a cell of it.
        if (type == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QList<QAccessibleInterface*> headers;
        const CollectionViewAccessible* owner = grid();
        // One header for each heading row, top to bottom; a heading row too short for this column
        // adds none.
        for (int row = 0; owner != nullptr && row < owner->headingRows(); ++row) {
            if (QAccessibleInterface* header = owner->cell({row, m_path.item}))
                headers.append(header);
        }
        return headers;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_path.item; }
    int rowIndex() const override
    {
        const CollectionViewAccessible* owner = grid();
        // Rows count from below the headings: section 3 under one heading row is row 2.
        return owner != nullptr ? m_path.section - owner->headingRows() : -1;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return grid(); }

private:
    bool isHeader() const
    {
        const CollectionViewAccessible* owner = grid();
        return owner != nullptr && m_path.section < owner->headingRows();
    }
    // Where the item shows now, in the viewport's coordinates (pinned items move with the
    // scrolling); invalid when the layout has not placed it.
    QRect shownFrame() const
    {
        const CollectionViewLayout* layout =
            m_view != nullptr ? m_view->collectionViewLayout() : nullptr;
        const CollectionViewLayoutAttributes* attributes =
            layout != nullptr ? layout->layoutAttributesForItemAtIndexPath(m_path) : nullptr;
        if (attributes == nullptr)
            return {};
        // Subtracts the same offset as the view does when it places its cells, so the two agree.
        return attributes->frame.toRect().translated(-m_view->contentOffset().toPoint());
    }
    CollectionViewAccessible* grid() const
    {
        // Asked anew each time and not stored, so an item holds no pointer to a table interface
        // that may be gone.
        return m_view != nullptr ? dynamic_cast<CollectionViewAccessible*>(
                                       QAccessible::queryAccessibleInterface(m_view))
                                 : nullptr;
    }

    // Turns null when the view is destroyed, which the methods here test for, since a screen
    // reader may still hold the item.
    QPointer<CollectionView> m_view;
    IndexPath m_path;
};
} // namespace

CollectionViewAccessible::CollectionViewAccessible(CollectionView* view)
    : QAccessibleWidget(view, QAccessible::Client)
{}

CollectionViewAccessible::~CollectionViewAccessible()
{
    // The item interfaces are registered with Qt, not owned as members, so they would stay behind
    // if not deleted here.
    forgetCells();
}

CollectionView* CollectionViewAccessible::view() const
{
    return static_cast<CollectionView*>(widget());
}

bool CollectionViewAccessible::isTable() const
{
    const CollectionViewLayout* layout = view()->collectionViewLayout();
    return layout != nullptr && layout->tableHeadingRows().has_value() &&
           view()->dataSource() != nullptr;
}

int CollectionViewAccessible::headingRows() const
{
    const CollectionViewLayout* layout = view()->collectionViewLayout();
    const std::optional<int> rows = layout != nullptr ? layout->tableHeadingRows() : std::nullopt;
    // Bounded by the number of sections: 2 heading rows asked for with 1 section count as 1, so
    // rowCount cannot fall below 0.
    return rows.has_value() ? qBound(0, *rows, view()->numberOfSections()) : 0;
}

QAccessibleInterface* CollectionViewAccessible::cell(const IndexPath& path) const
{
    if (!isTable() || path.section < 0 || path.item < 0 ||
        path.section >= view()->numberOfSections() ||
        path.item >= view()->numberOfItemsInSection(path.section))
        return nullptr;
    // The same place must give the same interface, since indexOfChild compares pointers and the
    // reader keeps track by id.
    const auto known = m_cells.constFind(path);
    if (known != m_cells.constEnd())
        return QAccessible::accessibleInterface(*known);
    auto* made = new GridCellAccessible(view(), path);
    // Registering hands the interface to Qt, which owns it from then on; only the id is kept, for
    // finding and deleting it.
    m_cells.insert(path, QAccessible::registerAccessibleInterface(made));
    return made;
}

QAccessible::Role CollectionViewAccessible::role() const
{
    return isTable() ? QAccessible::Table : QAccessibleWidget::role();
}

int CollectionViewAccessible::childCount() const
{
    if (!isTable())
        return QAccessibleWidget::childCount();
    // Counts a full rectangle as wide as section 0, heading rows included. A shorter row has gaps,
    // for which child returns null.
    return view()->numberOfSections() * columnCount();
}

QAccessibleInterface* CollectionViewAccessible::child(int index) const
{
    if (!isTable())
        return QAccessibleWidget::child(index);
    const int columns = columnCount();
    if (index < 0 || columns == 0)
        return nullptr;
    // Row by row: with 3 columns, index 7 is section 2, item 1. The test for 0 columns above
    // prevents a division by zero.
    return cell({index / columns, index % columns});
}

int CollectionViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!isTable())
        return QAccessibleWidget::indexOfChild(child);
    const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
    if (cell == nullptr || cell->view() != view())
        return -1;
    // An interface counts as a child only if it is the one registered for its place now, not one
    // left from before a reload.
    const auto known = m_cells.constFind(cell->path());
    if (known == m_cells.constEnd() || QAccessible::accessibleInterface(*known) != child)
        return -1;
    // The reverse of child: with 3 columns, section 2 and item 1 give 2 * 3 + 1 = 7.
    return cell->path().section * columnCount() + cell->path().item;
}

QAccessibleInterface* CollectionViewAccessible::childAt(int x, int y) const
{
    if (!isTable())
        return QAccessibleWidget::childAt(x, y);
    const CollectionViewLayout* layout = view()->collectionViewLayout();
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    // A point over a scroll bar or outside the view hits no item, even if content would lie there.
    if (!view()->viewport()->rect().contains(local))
        return nullptr;
    // The topmost item there: the pinned ones lie over the cells passing under them.
    const QPointF point = QPointF(local) + view()->contentOffset();
    const CollectionViewLayoutAttributes* top = nullptr;
    for (const CollectionViewLayoutAttributes* attributes :
         layout->layoutAttributesForElementsInRect(QRectF(point, QSizeF(1, 1)))) {
        if (attributes->frame.contains(point) &&
            (top == nullptr || attributes->zIndex > top->zIndex))
            top = attributes;
    }
    return top != nullptr ? cell(top->indexPath) : nullptr;
}

QAccessibleInterface* CollectionViewAccessible::focusChild() const
{
    // The focused item has no widget of its own, so the base class could not find it.
    const std::optional<IndexPath> current = view()->currentIndexPath();
    if (isTable() && view()->hasFocus() && current)
        return cell(*current);
    return QAccessibleWidget::focusChild();
}

void* CollectionViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Offered only while there is a table, so that the interface agrees with role() when the
    // layout changes.
    if (type == QAccessible::TableInterface && isTable())
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* CollectionViewAccessible::cellAt(int row, int column) const
{
    // With one heading row, row 0 is section 1. A negative row is refused first, because -1 would
    // otherwise land on the heading.
    return row < 0 ? nullptr : cell({row + headingRows(), column});
}

QString CollectionViewAccessible::columnDescription(int column) const
{
    QStringList headings;
    // Goes through the heading rows from the top, so a column under two of them is described by
    // both.
    for (int row = 0; row < headingRows(); ++row) {
        if (QAccessibleInterface* header = cell({row, column}))
            headings.append(header->text(QAccessible::Name));
    }
    return AccessibleRows::readingText(headings);
}

QString CollectionViewAccessible::rowDescription(int row) const
{
    Q_UNUSED(row)
    return {};
}

int CollectionViewAccessible::columnCount() const
{
    // Section 0 sets the width for the whole table, and is asked for only if it exists.
    return isTable() && view()->numberOfSections() > 0 ? view()->numberOfItemsInSection(0) : 0;
}

int CollectionViewAccessible::rowCount() const
{
    return isTable() ? view()->numberOfSections() - headingRows() : 0;
}

void CollectionViewAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    Q_UNUSED(event)
    // Only a reload is told: every place may hold another item now.
    forgetCells();
}

void CollectionViewAccessible::forgetCells()
{
    // Deleting the interfaces leaves m_cells unchanged, so the loop is sound. The ids must then be
    // cleared, or cell() would find a dead one and return null for that place.
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}
