#pragma once

#include "platform/ui/CollectionViewLayoutAttributes.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <optional>

// What a layout may ask of the collection view it lays out. The collection view answers; a
// layout tested on its own gets a small stand-in.
class CollectionViewLayoutSource
{
public:
    virtual ~CollectionViewLayoutSource() = default;
    virtual int numberOfSections() const = 0;
    virtual int numberOfItemsInSection(int section) const = 0;
    // The top-left corner of the visible area in content coordinates.
    virtual QPointF contentOffset() const = 0;
};

// Decides where every cell of a collection view lies. The collection view calls prepareLayout
// before it asks for attributes, first when it lays out and again whenever
// shouldInvalidateLayoutForBoundsChange says so for a scroll or resize. Attribute pointers stay
// valid until the next prepareLayout.
class CollectionViewLayout
{
public:
    virtual ~CollectionViewLayout() = default;

    CollectionViewLayoutSource* collectionView() const { return m_source; }
    void setCollectionView(CollectionViewLayoutSource* source) { m_source = source; }

    virtual void prepareLayout() {}
    virtual QSizeF collectionViewContentSize() const = 0;
    // In the order the cells are to be made; stacking follows zIndex, then this order.
    virtual QList<const CollectionViewLayoutAttributes*>
    layoutAttributesForElementsInRect(const QRectF& rect) const = 0;
    virtual const CollectionViewLayoutAttributes*
    layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const = 0;
    virtual bool shouldInvalidateLayoutForBoundsChange(const QRectF& newBounds) const
    {
        Q_UNUSED(newBounds)
        return false;
    }
    // A layout that lays the items out as a table says how many of the first sections head its
    // columns: a screen reader then reads every section as a row, its items as the row's cells
    // left to right. Not a table (std::nullopt) by default.
    virtual std::optional<int> tableHeadingRows() const { return std::nullopt; }

private:
    CollectionViewLayoutSource* m_source = nullptr;
};
