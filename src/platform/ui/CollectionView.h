#pragma once

#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/IndexPath.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QMarginsF>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CollectionViewCell;
class CollectionViewDataSource;

// A scrolling collection of cells placed by a layout. On every scroll step and resize it asks
// its layout (prepareLayout when the layout wants it, then the attributes of the visible
// area), shows a cell for each visible item, made by the data source from cells registered by
// reuse identifier and reused once they leave the visible area, and stacks the cells by their
// zIndex. A screen reader reads it as a table when its layout lays one out
// (CollectionViewAccessible). A table has a current cell while the view has the keyboard focus:
// the arrows move it among the cells below the heading rows, the view scrolls to keep it in view,
// and it shows the focus indicator.
class CollectionView : public QAbstractScrollArea, public CollectionViewLayoutSource
{
    Q_OBJECT
public:
    using CellFactory = std::function<CollectionViewCell*(const QString& reuseIdentifier)>;

    explicit CollectionView(QWidget* parent = nullptr);
    ~CollectionView() override;

    CollectionViewLayout* collectionViewLayout() const { return m_layout.get(); }
    void setCollectionViewLayout(std::unique_ptr<CollectionViewLayout> layout);
    CollectionViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(CollectionViewDataSource* dataSource);

    void registerCell(const QString& reuseIdentifier, CellFactory factory);
    // A cell left over from an item no longer shown (after prepareForReuse), or a new one; no
    // cell for an identifier nobody registered.
    CollectionViewCell* dequeueReusableCellWithReuseIdentifier(const QString& reuseIdentifier,
                                                               const IndexPath& path);

    // Forgets every shown cell and asks the data source again.
    void reloadData();
    // Runs the pending layout pass now.
    void layoutIfNeeded();

    int numberOfSections() const override;
    int numberOfItemsInSection(int section) const override;
    QPointF contentOffset() const override;
    void setContentOffset(const QPointF& offset);
    QSizeF contentSize() const;
    QMarginsF contentInset() const { return m_contentInset; }
    void setContentInset(const QMarginsF& inset);
    // A view behind every cell, filling the visible area (nothing when null).
    QWidget* backgroundView() const { return m_backgroundView; }
    void setBackgroundView(QWidget* view);

    QList<CollectionViewCell*> visibleCells() const;
    CollectionViewCell* cellForItemAtIndexPath(const IndexPath& path) const;
    // How many cells were ever made (shown or waiting for reuse).
    int cellCount() const;

    // The cell of the table the keyboard is on: none until the view first takes the focus, or
    // when the layout lays out no table.
    std::optional<IndexPath> currentIndexPath() const { return m_current; }
    // Makes a cell of the table (not a heading) the current one and scrolls it into view.
    void setCurrentIndexPath(const IndexPath& path);
    // Whether the path is a cell of the table that can be current.
    bool isTableCell(const IndexPath& path) const;
    // Scrolls as little as shows the item whole, clear of the items that stay in place above it
    // (a pinned heading row or first column).
    void scrollToItemAtIndexPath(const IndexPath& path);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void layoutCells();
    void updateScrollRanges();
    void recycle(CollectionViewCell* cell);
    // The current cell while the view shows the focus indicator, else none.
    std::optional<IndexPath> focusedPath() const;
    // The first cell that shows whole now, for a view that takes the focus without one.
    std::optional<IndexPath> firstShownCell() const;
    // The topmost item at a point of the viewport.
    std::optional<IndexPath> itemAt(const QPoint& point) const;
    void showFocusedCell();
    // Tells a listening screen reader that the current cell has the focus.
    void announceCurrent();

    std::unique_ptr<CollectionViewLayout> m_layout;
    CollectionViewDataSource* m_dataSource = nullptr;
    QHash<QString, CellFactory> m_factories;
    QHash<QString, QList<CollectionViewCell*>> m_reusePool;
    QHash<IndexPath, CollectionViewCell*> m_visible;
    // The shown cells in their stacking order, bottom first.
    std::vector<CollectionViewCell*> m_stacking;
    QPointer<QWidget> m_backgroundView;
    QMarginsF m_contentInset;
    int m_cellCount = 0;
    std::optional<IndexPath> m_current;
    bool m_prepared = false;
    bool m_inLayout = false;
    bool m_layoutAgain = false;
};
