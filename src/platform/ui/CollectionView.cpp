#include "platform/ui/CollectionView.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"

#include <QAccessible>
#include <QEvent>
#include <QScrollBar>
#include <QSet>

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
}

CollectionView::~CollectionView()
{
    if (m_layout)
        m_layout->setCollectionView(nullptr);
}

void CollectionView::setCollectionViewLayout(std::unique_ptr<CollectionViewLayout> layout)
{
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
    if (!pool.isEmpty()) {
        CollectionViewCell* cell = pool.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = m_factories.constFind(reuseIdentifier);
    if (factory == m_factories.constEnd() || !*factory)
        return nullptr;
    CollectionViewCell* cell = (*factory)(reuseIdentifier);
    if (!cell)
        return nullptr;
    cell->setParent(viewport());
    ++m_cellCount;
    return cell;
}

void CollectionView::reloadData()
{
    const QList<CollectionViewCell*> shown = m_visible.values();
    for (CollectionViewCell* cell : shown)
        recycle(cell);
    m_visible.clear();
    m_stacking.clear();
    m_prepared = false;
    if (isVisible())
        layoutCells();
    // A screen reader reads the items afresh.
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
    }
}

void CollectionView::recycle(CollectionViewCell* cell)
{
    cell->hide();
    m_reusePool[cell->reuseIdentifier()].append(cell);
}

void CollectionView::layoutIfNeeded()
{
    layoutCells();
}

int CollectionView::numberOfSections() const
{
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
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CollectionView::setContentOffset(const QPointF& offset)
{
    // Before the first pass the scroll range is not known yet and would hold the offset at 0.
    if (!m_prepared)
        layoutCells();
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
    updateScrollRanges();
    layoutCells();
}

void CollectionView::setBackgroundView(QWidget* view)
{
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
    const int maxX = qMax(minX, qRound(content.width() + m_contentInset.right()) - visible.width());
    const int maxY =
        qMax(minY, qRound(content.height() + m_contentInset.bottom()) - visible.height());
    horizontalScrollBar()->setRange(minX, maxX);
    horizontalScrollBar()->setPageStep(visible.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(minY, maxY);
    verticalScrollBar()->setPageStep(visible.height());
    verticalScrollBar()->setSingleStep(20);
}

void CollectionView::layoutCells()
{
    if (m_inLayout) {
        m_layoutAgain = true;
        return;
    }
    if (!m_layout)
        return;
    m_inLayout = true;
    do {
        m_layoutAgain = false;
        const QRectF bounds(contentOffset(), QSizeF(viewport()->size()));
        if (!m_prepared || m_layout->shouldInvalidateLayoutForBoundsChange(bounds)) {
            m_layout->prepareLayout();
            m_prepared = true;
        }
        // A new content size can move the offset; the pass then runs again for it.
        updateScrollRanges();
        if (m_layoutAgain)
            continue;

        const QPoint offset = contentOffset().toPoint();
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
            CollectionViewCell* cell = m_visible.take(attribute->indexPath);
            if (!cell) {
                cell =
                    m_dataSource->collectionViewCellForItemAtIndexPath(*this, attribute->indexPath);
                if (!cell)
                    continue;
            }
            const QRect frame = attribute->frame.toRect().translated(-offset);
            if (cell->geometry() != frame)
                cell->setGeometry(frame);
            shown.insert(attribute->indexPath, cell);
            placed.push_back({attribute->zIndex, static_cast<qsizetype>(placed.size()), cell});
        }
        // Items the data source gave no cell for leave nothing behind.
        for (CollectionViewCell* gone : std::as_const(m_visible))
            recycle(gone);
        m_visible = std::move(shown);

        std::stable_sort(placed.begin(), placed.end(),
                         [](const Placed& a, const Placed& b) { return a.zIndex < b.zIndex; });
        std::vector<CollectionViewCell*> stacking;
        stacking.reserve(placed.size());
        for (const Placed& p : placed)
            stacking.push_back(p.cell);
        if (stacking != m_stacking) {
            // Raising each in order leaves the last (highest zIndex) on top.
            for (CollectionViewCell* cell : stacking)
                cell->raise();
            m_stacking = std::move(stacking);
        }
        for (CollectionViewCell* cell : m_stacking) {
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
    layoutCells();
}

bool CollectionView::viewportEvent(QEvent* event)
{
    // The viewport's own resize (scroll bars appearing) changes the visible area as well.
    if (event->type() == QEvent::Resize)
        layoutCells();
    return QAbstractScrollArea::viewportEvent(event);
}
