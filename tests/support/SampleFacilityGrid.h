#pragma once

#include "platform/ui/CollectionViewDataSource.h"

#include <QString>
#include <QStringList>

#include <vector>

class CollectionView;

// The orders-by-facility grid as the report fills it, on made-up order lines: a header row and
// one row per record, 17 cells each, with the report's fonts, colours and lines. Every cell is
// configured completely each time it is handed out. For tests, screenshots and benchmarks.
class SampleFacilityGrid : public CollectionViewDataSource
{
public:
    explicit SampleFacilityGrid(int records);

    // Registers the two cells and the grid layout on the view and becomes its data source.
    void attachTo(CollectionView& view);

    static QStringList headerTitles();
    QString text(int section, int item) const;
    int records() const { return static_cast<int>(m_rows.size()); }
    int cellsConfigured() const { return m_configured; }

    int numberOfSectionsInCollectionView(CollectionView& view) override;
    int collectionViewNumberOfItemsInSection(CollectionView& view, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                             const IndexPath& path) override;

private:
    std::vector<QStringList> m_rows;
    int m_configured = 0;
};
