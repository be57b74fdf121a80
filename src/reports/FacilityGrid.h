#pragma once

#include "platform/ui/CollectionViewDataSource.h"
#include "reports/FacilityReport.h"

#include <QList>
#include <QString>
#include <QStringList>

class CollectionView;
class CollectionViewCell;

// The orders-by-facility grid's data: with N records, a header row and N record rows of 17
// cells each (no row at all without records). Every cell is configured completely each time it
// is handed out: text, font, alignment, background and its lines.
class FacilityGrid : public CollectionViewDataSource
{
public:
    FacilityGrid() = default;
    explicit FacilityGrid(QList<FacilityReport::Record> records);

    void setRecords(QList<FacilityReport::Record> records);
    const QList<FacilityReport::Record>& records() const { return m_records; }
    // The localised column headings (taken once).
    QStringList headerTitles() const { return m_headers; }

    // Registers the two cells and the grid layout on the view and becomes its data source.
    void attachTo(CollectionView& view);

    QString text(int section, int item) const;
    int cellsConfigured() const { return m_configured; }

    // The looks of a cell at (section, item), for any cell of the grid's two kinds.
    static void configure(CollectionViewCell& cell, int section, int item, const QString& text);

    int numberOfSectionsInCollectionView(CollectionView& view) override;
    int collectionViewNumberOfItemsInSection(CollectionView& view, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                             const IndexPath& path) override;
    // The cell's text, for a screen reader.
    QString collectionViewTextForItemAtIndexPath(CollectionView& view,
                                                 const IndexPath& path) override;

private:
    QList<FacilityReport::Record> m_records;
    QStringList m_headers;
    int m_configured = 0;
};
