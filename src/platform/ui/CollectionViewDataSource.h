#pragma once

#include "platform/ui/IndexPath.h"

#include <QString>

class CollectionView;
class CollectionViewCell;

// What a collection view asks of its owner: how many sections and items, and the cell of an
// item (taken from dequeueReusableCellWithReuseIdentifier and configured completely), and the
// text an item shows, which a screen reader reads without a cell being made.
class CollectionViewDataSource
{
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView& view) = 0;
    virtual int collectionViewNumberOfItemsInSection(CollectionView& view, int section) = 0;
    virtual CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                                     const IndexPath& path) = 0;
    virtual QString collectionViewTextForItemAtIndexPath(CollectionView& view,
                                                         const IndexPath& path)
    {
        Q_UNUSED(view)
        Q_UNUSED(path)
        return {};
    }
};
