/*
 * Shows a real collection view over a grid of known size, so that tests can scroll, resize or
 * reload it and compare what it displays with simple arithmetic. The layout computes a frame per
 * item, the source fills a dequeued cell with its section and item as text, and the fixture joins
 * both to the view. That text lets the consistency check go back from a shown cell to the path it
 * claims, and from there to the position, identifier and edge lines it must have. Changed item
 * counts or heading rows take effect through reloadData().
 */
#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/FocusIndicator.h"

#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

// The grid the collection view's tests run on: 200 sections of 12 items laid out as a plain
// grid, a table when given heading rows.
namespace {
using namespace Qt::StringLiterals;

// A plain grid of 100 × 30 cells; column 0 lies above the rest (zIndex 5). Counts its passes.
// A table when given heading rows.
class GridLayout : public CollectionViewLayout
{
public:
    int prepared = 0;
    std::optional<int> headings;

    std::optional<int> tableHeadingRows() const override { return headings; }

    void prepareLayout() override
    {
        ++prepared;
        const CollectionViewLayoutSource* view = collectionView();
        // Each pass rebuilds the rows, so attribute pointers handed out before it are no longer
        // valid.
        m_rows.clear();
        for (int s = 0; s < view->numberOfSections(); ++s) {
            std::vector<CollectionViewLayoutAttributes> row;
            // Section 2, item 3 gets the frame (300, 60, 100, 30) and zIndex 0.
            for (int i = 0; i < view->numberOfItemsInSection(s); ++i)
                row.push_back({{s, i}, QRectF(i * 100, s * 30, 100, 30), i == 0 ? 5 : 0});
            m_rows.push_back(std::move(row));
        }
    }
    QSizeF collectionViewContentSize() const override
    {
        // The width comes from the first row alone, which is enough because the source gives every
        // section the same item count. The empty case is split off because front() needs at least
        // one row.
        return m_rows.empty() ? QSizeF()
                              : QSizeF(m_rows.front().size() * 100.0, m_rows.size() * 30.0);
    }
    QList<const CollectionViewLayoutAttributes*>
    layoutAttributesForElementsInRect(const QRectF& rect) const override
    {
        QList<const CollectionViewLayoutAttributes*> found;
        for (const auto& row : m_rows) {
            for (const auto& a : row) {
                // Frames that only touch the rectangle's edge do not intersect it: a rectangle
                // from x = 0 to 400 finds columns 0 to 3, not 4.
                if (a.frame.intersects(rect))
                    found.append(&a);
            }
        }
        return found;
    }
    const CollectionViewLayoutAttributes*
    layoutAttributesForItemAtIndexPath(const IndexPath& path) const override
    {
        // A path outside the grid throws from at(); a negative index becomes a huge one in the
        // cast and throws too.
        return &m_rows.at(static_cast<size_t>(path.section)).at(static_cast<size_t>(path.item));
    }
    // Scrolling therefore costs a new layout pass, which the scroll test counts through prepared.
    bool shouldInvalidateLayoutForBoundsChange(const QRectF&) const override { return true; }

private:
    std::vector<std::vector<CollectionViewLayoutAttributes>> m_rows;
};

class TextCell : public CollectionViewCell
{
public:
    explicit TextCell(const QString& identifier)
        : CollectionViewCell(identifier)
    {}
    QString text;
    int reused = 0;
    void prepareForReuse() override { ++reused; }
};

class Source : public CollectionViewDataSource
{
public:
    int sections = 200;
    int items = 12;
    int numberOfSectionsInCollectionView(CollectionView&) override { return sections; }
    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return items; }
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                             const IndexPath& path) override
    {
        // The cast holds because the fixture registers a TextCell factory for both identifiers.
        auto* cell = static_cast<TextCell*>(view.dequeueReusableCellWithReuseIdentifier(
            path.item == 0 ? u"first"_s : u"other"_s, path));
        cell->text = u"%1,%2"_s.arg(path.section).arg(path.item);
        // Configured completely on every use: the lines are set, not added.
        cell->setEdgeLine(Qt::BottomEdge, 1, Qt::gray);
        // A width of 0 must leave no line, since consistent() expects two lines in column 0 and
        // one elsewhere.
        cell->setEdgeLine(Qt::RightEdge, path.item == 0 ? 3 : 0, Qt::darkBlue);
        return cell;
    }
};

struct Fixture
{
    // Declared before the view, so it is destroyed after it and the view never outlives its data
    // source.
    Source source;
    // Not owned: the constructor moves the layout into the view and keeps this pointer for the
    // tests.
    GridLayout* layout = nullptr;
    std::unique_ptr<CollectionView> view = std::make_unique<CollectionView>();

    Fixture()
    {
        view->setAccessibleName(u"Grid"_s);
        for (const QString& id : {u"first"_s, u"other"_s})
            view->registerCell(id,
                               [](const QString& identifier) { return new TextCell(identifier); });
        auto owned = std::make_unique<GridLayout>();
        layout = owned.get();
        view->setCollectionViewLayout(std::move(owned));
        view->setDataSource(&source);
        view->resize(420, 200);
        view->show();
        static_cast<void>(QTest::qWaitForWindowExposed(view.get()));
    }
    // A table under one heading row, the keyboard on it.
    void makeTable()
    {
        layout->headings = 1;
        view->reloadData();
        view->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(view.get()));
        // Activating the window may already have focused the view, and setFocus() on a focused
        // widget sends no event; clearing first makes the focus really arrive.
        view->clearFocus();
        view->setFocus(Qt::TabFocusReason);
        FocusIndicator::instance()->setKeyboardInUse(true);
    }
    void scrollTo(int x, int y)
    {
        // The bars move one after the other, so a diagonal scroll is two bounds changes.
        view->horizontalScrollBar()->setValue(x);
        view->verticalScrollBar()->setValue(y);
    }
    // Every shown cell is at its item's place and says which item it shows.
    bool consistent() const
    {
        const QPoint offset = view->contentOffset().toPoint();
        for (CollectionViewCell* c : view->visibleCells()) {
            const auto* cell = static_cast<TextCell*>(c);
            const QStringList parts = cell->text.split(u',');
            const IndexPath path{parts.at(0).toInt(), parts.at(1).toInt()};
            // Also catches two cells claiming the same item, as the view can return only one of
            // them for the path.
            if (view->cellForItemAtIndexPath(path) != c)
                return false;
            if (cell->geometry().topLeft() != QPoint(path.item * 100, path.section * 30) - offset)
                return false;
            if (cell->reuseIdentifier() != (path.item == 0 ? u"first"_s : u"other"_s))
                return false;
            if (cell->edgeLineCount() != (path.item == 0 ? 2 : 1))
                return false;
        }
        return true;
    }
};
} // namespace
