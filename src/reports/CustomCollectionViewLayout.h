#pragma once

#include "platform/ui/CollectionViewLayout.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

// The spreadsheet layout of the orders-by-facility grid: every section is one row of exactly
// 17 cells, 40 high, with column widths measured once from fixed English texts. Row 0 (the
// header) stays along the top of the visible area and column 0 (the facility) along its left
// edge, the corner above both; content cells pass under them.
//
// Built on the first pass that finds a section, then only re-pinned: the grid keeps the shape
// it had at that build, so its owner loads everything before the first layout pass.
class CustomCollectionViewLayout : public CollectionViewLayout
{
public:
    // Width of a text in the bold system font of 16 points.
    using TextMeasurer = std::function<double(const QString&)>;

    static constexpr int columnCount = 17;
    static constexpr double rowHeight = 40;
    static constexpr int cornerZIndex = 1024;
    static constexpr int pinnedZIndex = 1023;

    // Without a measurer the bold system font of 16 points measures.
    explicit CustomCollectionViewLayout(TextMeasurer measurer = {});

    void prepareLayout() override;
    QSizeF collectionViewContentSize() const override { return m_contentSize; }
    const CollectionViewLayoutAttributes*
    layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const override;
    QList<const CollectionViewLayoutAttributes*>
    layoutAttributesForElementsInRect(const QRectF& rect) const override;
    // Always: every scroll step re-pins the header row and first column.
    bool shouldInvalidateLayoutForBoundsChange(const QRectF& newBounds) const override;
    // A table to a screen reader: the header row heads the columns.
    std::optional<int> tableHeadingRows() const override { return 1; }

    // The size of a column: its measuring text's width + its extra + 5, by 40.
    QSizeF sizeForItemWithColumnIndex(unsigned column) const;
    // Appends the sizes of the columns not measured yet.
    void calculateItemsSize();

    static QString measuringText(unsigned column);
    static double extraWidth(unsigned column);

    const std::vector<std::vector<CollectionViewLayoutAttributes>>& itemAttributes() const
    {
        return m_itemAttributes;
    }
    const QList<QSizeF>& itemsSize() const { return m_itemsSize; }
    QSizeF contentSize() const { return m_contentSize; }
    bool isBuilt() const { return !m_itemAttributes.empty(); }

private:
    void build(int sections, const QPointF& offset);
    void repin(const QPointF& offset);

    TextMeasurer m_measure;
    std::vector<std::vector<CollectionViewLayoutAttributes>> m_itemAttributes;
    QList<QSizeF> m_itemsSize;
    QSizeF m_contentSize{0, 0};
};
