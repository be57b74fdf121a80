/*
 * Shows the items of a data source as child widgets of the viewport, creating them only for the
 * area in view. Scrolling, resizing, showing and reloading all lead to layoutCells, which takes
 * the offset from the scroll bars, asks the layout what lies there, and recycles, fetches, places
 * and stacks the cells. Shown cells live in m_visible, by path, and in m_stacking, by height; the
 * others wait in m_reusePool. The current cell is a path and not a widget, so it survives
 * scrolling out of view, and the focus indicator is put on whichever widget shows it at the time.
 */
#include "platform/ui/CollectionView.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/CollectionViewAccessible.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/FocusIndicator.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>

CollectionView::CollectionView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setAccessibleName(QStringLiteral("Scroll sideways"));
    verticalScrollBar()->setAccessibleName(QStringLiteral("Scroll up and down"));
    // The factory that reads a grid as a table.
    Accessibility::install();
    // The indicator depends on more than focus, so the shown cells are also brought up to date
    // when this signal comes.
    connect(FocusIndicator::instance(), &FocusIndicator::keyboardInUseChanged, this,
            &CollectionView::showFocusedCell);
}

CollectionView::~CollectionView()
{
    // The layout is a member and is destroyed after this body, so its pointer back to the view is
    // cleared while the view is still whole.
    if (m_layout)
        m_layout->setCollectionView(nullptr);
}

void CollectionView::setCollectionViewLayout(std::unique_ptr<CollectionViewLayout> layout)
{
    // The old layout lets go of the view before the assignment below destroys it.
    if (m_layout)
        m_layout->setCollectionView(nullptr);
    m_layout = std::move(layout);
    if (m_layout)
        m_layout->setCollectionView(this);
    reloadData();
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void CollectionView::registerCell(const QString& reuseIdentifier, CellFactory factory)
{
    m_factories.insert(reuseIdentifier, std::move(factory));
}

CollectionViewCell*
CollectionView::dequeueReusableCellWithReuseIdentifier(const QString& reuseIdentifier,
                                                       const IndexPath& path)
{
    Q_UNUSED(path)
    QList<CollectionViewCell*>& pool = m_reusePool[reuseIdentifier];
    // The pool is a stack for each identifier: the cell recycled last is handed out first, after
    // it has had its chance to drop the old item's content.
    if (!pool.isEmpty()) {
        CollectionViewCell* cell = pool.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = m_factories.constFind(reuseIdentifier);
    // An empty std::function would throw when called, so it counts as not registered.
    if (factory == m_factories.constEnd() || !*factory)
        return nullptr;
    CollectionViewCell* cell = (*factory)(reuseIdentifier);
    if (!cell)
        return nullptr;
    // setParent leaves a widget hidden; layoutCells shows it once it has its place. Only cells
    // made here are counted, not those taken from the pool.
    cell->setParent(viewport());
    ++m_cellCount;
    return cell;
}

void CollectionView::reloadData()
{
    // Every shown cell goes to the pool first, so the pass below can fill the same widgets with
    // the new items.
    const QList<CollectionViewCell*> shown = m_visible.values();
    for (CollectionViewCell* cell : shown)
        recycle(cell);
    m_visible.clear();
    m_stacking.clear();
    // Forces prepareLayout in the next pass, even if the layout sees no change of bounds.
    m_prepared = false;
    // The current cell stays where it was while the table still has it.
    if (m_current && !isTableCell(*m_current))
        m_current.reset();
    // A hidden view waits: showEvent runs the pass, or an earlier call that needs the layout
    // prepared.
    if (isVisible())
        layoutCells();
    // A view that already has the focus gets no new focusInEvent, so a lost or missing current
    // cell is chosen here.
    if (!m_current && hasFocus()) {
        m_current = firstShownCell();
        showFocusedCell();
        announceCurrent();
    }
    // A screen reader reads the items afresh.
    if (QAccessible::isActive()) {
        // Qt hands this event to the table interface's modelChange, which drops the interfaces
        // made for the old items.
        QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    }
}

// Hides a cell and files it under its own identifier. It stays a child of the viewport and is not
// deleted; taking it out of m_visible is left to the caller.
void CollectionView::recycle(CollectionViewCell* cell)
{
    cell->hide();
    cell->setShowsFocusIndicator(false);
    m_reusePool[cell->reuseIdentifier()].append(cell);
}

void CollectionView::layoutIfNeeded()
{
    layoutCells();
}

int CollectionView::numberOfSections() const
{
    // The data source takes a mutable view, while the layout asks for the counts through a const
    // one. A negative count is read as 0.
    auto* self = const_cast<CollectionView*>(this);
    return m_dataSource ? qMax(0, m_dataSource->numberOfSectionsInCollectionView(*self)) : 0;
}

int CollectionView::numberOfItemsInSection(int section) const
{
    auto* self = const_cast<CollectionView*>(this);
    return m_dataSource
               ? qMax(0, m_dataSource->collectionViewNumberOfItemsInSection(*self, section))
               : 0;
}

QPointF CollectionView::contentOffset() const
{
    // The scroll bars are the only store of the offset, so it is in whole pixels and within the
    // scroll range. With an inset it can be negative: a top inset of 10 lets it reach -10.
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CollectionView::setContentOffset(const QPointF& offset)
{
    // Before the first pass the scroll range is not known yet and would hold the offset at 0.
    if (!m_prepared)
        layoutCells();
    // A bar clamps the value to its range, and each bar that really moves calls scrollContentsBy,
    // so moving both ways runs two layout passes.
    horizontalScrollBar()->setValue(qRound(offset.x()));
    verticalScrollBar()->setValue(qRound(offset.y()));
}

QSizeF CollectionView::contentSize() const
{
    return m_layout ? m_layout->collectionViewContentSize() : QSizeF();
}

void CollectionView::setContentInset(const QMarginsF& inset)
{
    m_contentInset = inset;
    // If the new range moves the offset, the scroll bars already cause a pass; the call below
    // covers the case where the offset stays.
    updateScrollRanges();
    layoutCells();
}

void CollectionView::setBackgroundView(QWidget* view)
{
    // The view owns its background: replacing it, also with null, deletes the old one, while
    // setting the same widget again keeps it. The QPointer turns null if the widget is destroyed
    // elsewhere.
    if (m_backgroundView && m_backgroundView != view)
        delete m_backgroundView.data();
    m_backgroundView = view;
    if (view) {
        view->setParent(viewport());
        view->setGeometry(viewport()->rect());
        view->lower();
        view->show();
    }
}

QList<CollectionViewCell*> CollectionView::visibleCells() const
{
    // In stacking order, bottom first, not in order of section and item.
    return QList<CollectionViewCell*>(m_stacking.begin(), m_stacking.end());
}

CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& path) const
{
    return m_visible.value(path, nullptr);
}

int CollectionView::cellCount() const
{
    return m_cellCount;
}

void CollectionView::updateScrollRanges()
{
    const QSizeF content = contentSize();
    const QSize visible = viewport()->size();
    const int minX = -qRound(m_contentInset.left());
    const int minY = -qRound(m_contentInset.top());
    // Content 1000 wide with insets of 10 in a view 300 wide scrolls from -10 to 710. Content
    // smaller than the view would give a maximum below the minimum; qMax then makes the two equal,
    // so nothing scrolls.
    const int maxX = qMax(minX, qRound(content.width() + m_contentInset.right()) - visible.width());
    const int maxY =
        qMax(minY, qRound(content.height() + m_contentInset.bottom()) - visible.height());
    // Narrowing a range can move the value, which calls scrollContentsBy and so layoutCells.
    // Within a pass that nested call only asks for another round.
    horizontalScrollBar()->setRange(minX, maxX);
    horizontalScrollBar()->setPageStep(visible.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(minY, maxY);
    verticalScrollBar()->setPageStep(visible.height());
    verticalScrollBar()->setSingleStep(20);
}

void CollectionView::layoutCells()
{
    // A pass can set off another one, by moving a scroll bar or resizing the viewport. Running it
    // nested would change m_visible under the outer loop, so it is noted and the outer pass
    // repeats.
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    if (!m_layout)
        return;
    m_inLayout = true;
    do {
        m_layoutAgain = false;
        // Read anew in each round, because the round before may have moved the offset or resized
        // the viewport.
        const QRectF bounds(contentOffset(), QSizeF(viewport()->size()));
        if (!m_prepared || m_layout->shouldInvalidateLayoutForBoundsChange(bounds)) {
            m_layout->prepareLayout();
            m_prepared = true;
        }
        // A new content size can move the offset; the pass then runs again for it.
        updateScrollRanges();
        // In a do-while, continue jumps to the condition, which is true here, so the round starts
        // over with fresh bounds before any cell is touched.
        if (m_layoutAgain)
            continue;

        const QPoint offset = contentOffset().toPoint();
        const std::optional<IndexPath> focused = focusedPath();
        const QList<const CollectionViewLayoutAttributes*> attributes =
            m_dataSource ? m_layout->layoutAttributesForElementsInRect(bounds)
                         : QList<const CollectionViewLayoutAttributes*>();

        // Cells that left the visible area go back for reuse first, so the ones entering can
        // take them in this same pass.
        QSet<IndexPath> wanted;
        wanted.reserve(attributes.size());
        for (const CollectionViewLayoutAttributes* attribute : attributes)
            wanted.insert(attribute->indexPath);
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (!wanted.contains(it.key())) {
                recycle(it.value());
                it = m_visible.erase(it);
            } else {
                ++it;
            }
        }

        QHash<IndexPath, CollectionViewCell*> shown;
        shown.reserve(attributes.size());
        struct Placed
        {
            int zIndex;
            qsizetype order;
            CollectionViewCell* cell;
        };
        std::vector<Placed> placed;
        placed.reserve(static_cast<size_t>(attributes.size()));
        for (const CollectionViewLayoutAttributes* attribute : attributes) {
            // A cell that stays in view keeps its widget and content; the data source is asked
            // only for items that have no cell yet.
            CollectionViewCell* cell = m_visible.take(attribute->indexPath);
            if (!cell) {
                cell =
                    m_dataSource->collectionViewCellForItemAtIndexPath(*this, attribute->indexPath);
                // Without a cell the item is missing from m_visible, so the next pass that covers
                // it asks again.
                if (!cell)
                    continue;
                // Cells come back from reuse without the indicator.
                if (focused == attribute->indexPath)
                    cell->setShowsFocusIndicator(true);
            }
            // From content to viewport coordinates: an item at y 250 with the offset at 200 lands
            // at y 50. A pinned item stays put because its layout frame moves along with the
            // offset.
            const QRect frame = attribute->frame.toRect().translated(-offset);
            // Left alone when unchanged, which spares the cell needless move and resize handling.
            if (cell->geometry() != frame)
                cell->setGeometry(frame);
            shown.insert(attribute->indexPath, cell);
            placed.push_back({attribute->zIndex, static_cast<qsizetype>(placed.size()), cell});
        }
        // Items the data source gave no cell for leave nothing behind.
        for (CollectionViewCell* gone : std::as_const(m_visible))
            recycle(gone);
        m_visible = std::move(shown);

        // Stable, so items of equal zIndex keep the layout's order: A(1), B(0), C(1) becomes B, A,
        // C. If equal items could swap, the comparison below would restack them for nothing.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const Placed& a, const Placed& b) { return a.zIndex < b.zIndex; });
        std::vector<CollectionViewCell*> stacking;
        stacking.reserve(placed.size());
        for (const Placed& p : placed)
            stacking.push_back(p.cell);
        // Raising is skipped when the same cells lie in the same order, as on a small scroll step
        // that brings no new item.
        if (stacking != m_stacking) {
            // Raising each in order leaves the last (highest zIndex) on top.
            for (CollectionViewCell* cell : stacking)
                cell->raise();
            m_stacking = std::move(stacking);
        }
        // Shown last, so a cell coming from the pool does not appear at its old place first.
        for (CollectionViewCell* cell : m_stacking) {
            // isHidden reads the cell's own flag; isVisible would also be false whenever the view
            // itself is not on screen.
            if (cell->isHidden())
                cell->show();
        }
        if (m_backgroundView) {
            m_backgroundView->setGeometry(viewport()->rect());
            m_backgroundView->lower();
        }
    } while (m_layoutAgain);
    m_inLayout = false;
}

void CollectionView::scrollContentsBy(int dx, int dy)
{
    // The distance is not used: every frame is worked out from the offset, since pinned items do
    // not move by the same amount as the rest.
    Q_UNUSED(dx)
    Q_UNUSED(dy)
    layoutCells();
}

void CollectionView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutCells();
}

void CollectionView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // Makes up for a reloadData that left out its pass while the view was hidden.
    layoutCells();
}

bool CollectionView::viewportEvent(QEvent* event)
{
    // The viewport's own resize (scroll bars appearing) changes the visible area as well.
    if (event->type() == QEvent::Resize)
        layoutCells();
    return QAbstractScrollArea::viewportEvent(event);
}

bool CollectionView::isTableCell(const IndexPath& path) const
{
    // No value means the layout lays out no table, so no path qualifies. With 1 heading row and 5
    // sections, sections 1 to 4 do. The section is checked before the item, so the data source is
    // not asked about a row that does not exist.
    const std::optional<int> headings =
        m_layout && m_dataSource ? m_layout->tableHeadingRows() : std::nullopt;
    return headings.has_value() && path.section >= qMax(0, *headings) && path.item >= 0 &&
           path.section < numberOfSections() && path.item < numberOfItemsInSection(path.section);
}

void CollectionView::setCurrentIndexPath(const IndexPath& path)
{
    if (!isTableCell(path))
        return;
    // Compared before the assignment: pressing the current cell again still scrolls it into view
    // but is not announced a second time.
    const bool moved = m_current != path;
    // Set before scrolling, because the passes that scrolling runs give the indicator to entering
    // cells by this path. showFocusedCell then corrects the cells that were already shown.
    m_current = path;
    scrollToItemAtIndexPath(path);
    showFocusedCell();
    if (moved && hasFocus())
        announceCurrent();
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& path)
{
    if (!m_layout)
        return;
    // The layout has no frames to look up until it has been prepared.
    if (!m_prepared)
        layoutCells();
    const CollectionViewLayoutAttributes* target =
        m_layout->layoutAttributesForItemAtIndexPath(path);
    if (target == nullptr)
        return;
    const QRectF bounds(contentOffset(), QSizeF(viewport()->size()));
    // Items lying above this one before it in its row, or in the heading rows of its column,
    // that show now (the pinned first column and heading row) hide that part of the view.
    QRectF clear = bounds;
    // Gives the other item's attributes if it is stacked higher and is in view now, else null.
    const auto covers = [&](const IndexPath& other) {
        const CollectionViewLayoutAttributes* above =
            m_layout->layoutAttributesForItemAtIndexPath(other);
        return above != nullptr && above->zIndex > target->zIndex && above->frame.intersects(bounds)
                   ? above
                   : nullptr;
    };
    // A pinned column in view from x 200 to 280 moves the left edge of the clear part from 200 to
    // 280.
    for (int item = 0; item < path.item; ++item) {
        if (const CollectionViewLayoutAttributes* above = covers({path.section, item}))
            clear.setLeft(qMax(clear.left(), above->frame.right()));
    }
    const std::optional<int> headings = m_layout->tableHeadingRows();
    // Stops before the target's own row, so a heading row is not taken to cover itself.
    for (int section = 0; headings && section < qMin(*headings, path.section); ++section) {
        if (const CollectionViewLayoutAttributes* above = covers({section, path.item}))
            clear.setTop(qMax(clear.top(), above->frame.bottom()));
    }
    const QRectF frame = target->frame;
    // As little as needed; a cell wider or higher than the clear part shows its start.
    const auto shift = [](double start, double end, double clearStart, double clearEnd) {
        // With a clear part from 280 to 500, a cell from 450 to 550 moves the view by 50, and one
        // from 100 to 200 by -180. One from 450 to 800 first gives 300, which would put its start
        // at 150, so it becomes 170 and the start lands on 280.
        double by = 0;
        if (end > clearEnd)
            by = end - clearEnd;
        if (start - by < clearStart)
            by = start - clearStart;
        return by;
    };
    const double dx = shift(frame.left(), frame.right(), clear.left(), clear.right());
    const double dy = shift(frame.top(), frame.bottom(), clear.top(), clear.bottom());
    if (dx != 0 || dy != 0)
        setContentOffset(bounds.topLeft() + QPointF(dx, dy));
}

std::optional<IndexPath> CollectionView::focusedPath() const
{
    return FocusIndicator::showsOn(this) ? m_current : std::nullopt;
}

void CollectionView::showFocusedCell()
{
    // An empty optional equals no path, so without a focused cell every shown cell loses the
    // indicator.
    const std::optional<IndexPath> focused = focusedPath();
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        it.value()->setShowsFocusIndicator(focused == it.key());
}

std::optional<IndexPath> CollectionView::itemAt(const QPoint& point) const
{
    if (!m_layout || !m_dataSource)
        return std::nullopt;
    // From viewport to content coordinates, in which the layout keeps its frames.
    const QPointF at = QPointF(point) + contentOffset();
    const CollectionViewLayoutAttributes* top = nullptr;
    for (const CollectionViewLayoutAttributes* attributes :
         m_layout->layoutAttributesForElementsInRect(QRectF(at, QSizeF(1, 1)))) {
        // The layout is asked for a small area and may also return neighbours, so each frame is
        // tested against the point itself.
        if (attributes->frame.contains(at) && (top == nullptr || attributes->zIndex > top->zIndex))
            top = attributes;
    }
    return top != nullptr ? std::optional<IndexPath>(top->indexPath) : std::nullopt;
}

std::optional<IndexPath> CollectionView::firstShownCell() const
{
    if (!m_layout || !m_dataSource)
        return std::nullopt;
    const QRectF bounds(contentOffset(), QSizeF(viewport()->size()));
    const QList<const CollectionViewLayoutAttributes*> shown =
        m_layout->layoutAttributesForElementsInRect(bounds);
    // Whole in view and not passing under a pinned item.
    const auto whole = [&](const CollectionViewLayoutAttributes* cell) {
        return bounds.contains(cell->frame) &&
               std::none_of(shown.cbegin(), shown.cend(), [cell](const auto* other) {
                   return other->zIndex > cell->zIndex && other->frame.intersects(cell->frame);
               });
    };
    std::optional<IndexPath> first;
    // The smallest pair of section and item wins, whatever order the layout lists them in. The
    // test against all other items comes last because it costs the most.
    for (const CollectionViewLayoutAttributes* attributes : shown) {
        const IndexPath& path = attributes->indexPath;
        if ((first &&
             std::pair(first->section, first->item) < std::pair(path.section, path.item)) ||
            !isTableCell(path) || !whole(attributes))
            continue;
        first = path;
    }
    // When no cell shows whole, for instance when cells are larger than the viewport, the first
    // cell below the headings is taken, even if it is out of view.
    const IndexPath top{qMax(0, m_layout->tableHeadingRows().value_or(0)), 0};
    if (!first && isTableCell(top))
        first = top;
    return first;
}

void CollectionView::announceCurrent()
{
    if (!m_current || !QAccessible::isActive())
        return;
    // Null when the view is read through some other kind of interface; then nothing is announced.
    auto* table =
        dynamic_cast<CollectionViewAccessible*>(QAccessible::queryAccessibleInterface(this));
    QAccessibleInterface* cell = table != nullptr ? table->cell(*m_current) : nullptr;
    if (cell == nullptr)
        return;
    QAccessibleEvent focus(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void CollectionView::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys can carry the keypad modifier, on macOS even the ordinary ones, so it does not
    // count as a modifier here.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // Without a current cell, or with other keys, the base class handles the event and the arrows
    // scroll as in any scroll area.
    if (!plain || !arrow || !m_current || !isTableCell(*m_current)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // From item 5, Down into a row of 3 items gives min(5, 2) = 2. A row without items gives -1,
    // which isTableCell refuses, so the current cell stays.
    IndexPath next = *m_current;
    next.section += key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
    next.item += key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
    // A shorter row takes its last cell.
    if (next.section != m_current->section && next.section >= 0 &&
        next.section < numberOfSections())
        next.item = qMin(next.item, numberOfItemsInSection(next.section) - 1);
    // At the table's edge the cell stays, and so does the view.
    if (isTableCell(next))
        setCurrentIndexPath(next);
    // Accepted even when nothing moved, so an arrow pressed at the edge does not go on to a parent
    // widget.
    event->accept();
}

void CollectionView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The cell from the last visit is kept while the table still has it.
    if (!m_current || !isTableCell(*m_current))
        m_current = firstShownCell();
    if (!m_current)
        return;
    // Back from another window or a click, the view stays where it was scrolled to.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason)
        scrollToItemAtIndexPath(*m_current);
    // Needed even after scrolling, since a pass sets the indicator only on cells that enter.
    showFocusedCell();
    // After the platform has told of the view's own focus.
    QTimer::singleShot(0, this, [this] {
        // The focus may have moved on before the event loop gets here. With the view as context
        // object, the call is dropped if the view is destroyed first.
        if (hasFocus())
            announceCurrent();
    });
}

void CollectionView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // Only the indicator goes; m_current stays for when the focus returns.
    showFocusedCell();
}

void CollectionView::mousePressEvent(QMouseEvent* event)
{
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The position is in viewport coordinates, as itemAt expects. A press on a heading, or on a
    // pinned item that covers a cell, does not select what lies below.
    if (const std::optional<IndexPath> pressed = itemAt(event->position().toPoint());
        pressed && isTableCell(*pressed))
        setCurrentIndexPath(*pressed);
}
