/*
 * Lays out a grid whose first row and first column stay in view while the rest scrolls. The first
 * pass builds every frame, with column widths measured from fixed texts; while that build stands,
 * later passes only move the pinned frames to the new scroll offset. Every change of bounds asks
 * for a pass, so this shorter path serves scrolling. Lookups return pointers into
 * m_itemAttributes, which a new build makes invalid.
 */
#include "reports/CustomCollectionViewLayout.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// The position in the table is the column's index, so reordering entries reorders the widths.
struct ColumnSpec
{
    const char* text;
    // Added to the measured width; a negative value makes the column narrower than its text.
    double extra;
};

// The texts only measure; the header cells show their own (localised) titles.
constexpr std::array<ColumnSpec, CustomCollectionViewLayout::columnCount> columns{{
    {"Facility Name", 150},
    {"Product Name", 150},
    {"Date Created", 30},
    {"Reference", 100},
    {"Territory Name", 30},
    {"Product Code", 150},
    {"Product Desc", 150},
    {"Qty Ordered", -20},
    {"ShipName", 150},
    {"Client ID", 30},
    {"Status", 150},
    {"Shippping Address1", 120},
    {"Shippping Address2", 120},
    {"Shippping Address3", 120},
    {"Shippping City", 80},
    {"Shippping Province", -20},
    {"Shippping PostalCode", -20},
}};

double measureBold16(const QString& text)
{
    QFont font;
    // Set in pixels, so the measured width does not follow the screen's dots per inch.
    font.setPixelSize(16);
    font.setBold(true);
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The smallest rectangle with whole-point edges that holds the given one.
QRectF integral(const QRectF& rect)
{
    // Edges are rounded, not the size: left 10.4 and width 20.3 end at 30.7, which gives 10 to 31,
    // a width of 21.
    const double left = std::floor(rect.left());
    const double top = std::floor(rect.top());
    const double right = std::ceil(rect.right());
    const double bottom = std::ceil(rect.bottom());
    return QRectF(left, top, right - left, bottom - top);
}
} // namespace

CustomCollectionViewLayout::CustomCollectionViewLayout(TextMeasurer measurer)
    : m_measure(measurer ? std::move(measurer) : TextMeasurer(measureBold16))
{}

QString CustomCollectionViewLayout::measuringText(unsigned column)
{
    return column < columns.size() ? QString::fromLatin1(columns[column].text) : QString();
}

double CustomCollectionViewLayout::extraWidth(unsigned column)
{
    return column < columns.size() ? columns[column].extra : 0.0;
}

QSizeF CustomCollectionViewLayout::sizeForItemWithColumnIndex(unsigned column) const
{
    if (column >= columns.size())
        return QSizeF(0, rowHeight);
    // If the text of column 0 measures 80, the width is 80 + 150 + 5 = 235; a text of 90 in column
    // 7 gives 90 - 20 + 5 = 75.
    return QSizeF(m_measure(measuringText(column)) + extraWidth(column) + 5, rowHeight);
}

void CustomCollectionViewLayout::calculateItemsSize()
{
    // Starts at the current count, so it appends only what is missing and does nothing to a full
    // list.
    for (auto column = static_cast<unsigned>(m_itemsSize.size());
         column < static_cast<unsigned>(columnCount); ++column)
        m_itemsSize.append(sizeForItemWithColumnIndex(column));
}

bool CustomCollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const QRectF&) const
{
    // Pinned frames depend on the scroll offset, so even a plain scroll needs a new pass.
    return true;
}

void CustomCollectionViewLayout::prepareLayout()
{
    const CollectionViewLayoutSource* view = collectionView();
    if (!view)
        return;
    const int sections = view->numberOfSections();
    // Leaves earlier frames as they are, and ensures that build() makes at least one row.
    if (sections <= 0)
        return;
    if (isBuilt())
        repin(view->contentOffset());
    else
        build(sections, view->contentOffset());
}

void CustomCollectionViewLayout::repin(const QPointF& offset)
{
    const CollectionViewLayoutSource* view = collectionView();
    // The source may have gained or lost sections since the build; the smaller count keeps the
    // index inside the stored rows.
    const int sections =
        std::min(view->numberOfSections(), static_cast<int>(m_itemAttributes.size()));
    // The shape is that of the build: a section or item the build did not make is skipped.
    for (int s = 0; s < sections; ++s) {
        std::vector<CollectionViewLayoutAttributes>& row = m_itemAttributes[static_cast<size_t>(s)];
        // The whole first row is pinned, but only item 0 of every other row, so the remaining
        // frames need no visit.
        const int items = s == 0 ? std::min(view->numberOfItemsInSection(s), columnCount)
                                 : std::min(view->numberOfItemsInSection(s), 1);
        for (int i = 0; i < items; ++i) {
            QRectF& frame = row[static_cast<size_t>(i)].frame;
            // Frames are set to the offset, not shifted by a difference, so repeated passes cannot
            // drift. The corner item gets both moves.
            if (s == 0)
                frame.moveTop(offset.y());
            if (i == 0)
                frame.moveLeft(offset.x());
        }
    }
}

void CustomCollectionViewLayout::build(int sections, const QPointF& offset)
{
    m_itemAttributes.clear();
    // Emptied so that calculateItemsSize() measures every column again.
    m_itemsSize.clear();
    if (m_itemsSize.size() != columnCount)
        calculateItemsSize();

    double x = 0;
    double y = 0;
    double width = 0;
    const CollectionViewLayoutSource* view = collectionView();
    // The number of sections is asked afresh after every row.
    for (int s = 0; s < sections; ++s, sections = view->numberOfSections()) {
        std::vector<CollectionViewLayoutAttributes> row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c) {
            const QSizeF size = m_itemsSize.at(c);
            CollectionViewLayoutAttributes attributes;
            attributes.indexPath = IndexPath{s, c};
            // Rounds a copy of the running position, so errors do not add up. Three columns of
            // 50.4 start at 0, 50 and 100; adding rounded widths of 51 would put the third at 102.
            attributes.frame = integral(QRectF(x, y, size.width(), size.height()));
            // The corner has a level of its own, as it belongs to both the pinned row and the
            // pinned column.
            if (s == 0 && c == 0)
                attributes.zIndex = cornerZIndex;
            else if (s == 0 || c == 0)
                attributes.zIndex = pinnedZIndex;
            // Pinned here as well, so a grid built while scrolled is right at once. Only the frame
            // moves; x and y keep the unscrolled position for the cells that follow.
            if (s == 0)
                attributes.frame.moveTop(offset.y());
            if (c == 0)
                attributes.frame.moveLeft(offset.x());
            row.push_back(attributes);
            // The running position keeps the unrounded sizes.
            if (c == columnCount - 1) {
                width = std::max(width, x + size.width());
                y += size.height();
                x = 0;
            } else {
                x += size.width();
            }
        }
        m_itemAttributes.push_back(std::move(row));
    }
    // Both calls to back() have an element: at least one row was made, and each holds columnCount
    // items.
    const CollectionViewLayoutAttributes& last = m_itemAttributes.back().back();
    m_contentSize = QSizeF(width, last.frame.y() + last.frame.height());
}

const CollectionViewLayoutAttributes*
CustomCollectionViewLayout::layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const
{
    // Negative values are turned away before the casts, which would make them huge unsigned
    // numbers.
    if (indexPath.section < 0 || indexPath.item < 0 ||
        static_cast<size_t>(indexPath.section) >= m_itemAttributes.size())
        return nullptr;
    const auto& row = m_itemAttributes[static_cast<size_t>(indexPath.section)];
    if (static_cast<size_t>(indexPath.item) >= row.size())
        return nullptr;
    // repin() changes frames in place, so a pointer held across a scroll shows the moved frame.
    return &row[static_cast<size_t>(indexPath.item)];
}

QList<const CollectionViewLayoutAttributes*>
CustomCollectionViewLayout::layoutAttributesForElementsInRect(const QRectF& rect) const
{
    QList<const CollectionViewLayoutAttributes*> found;
    for (const auto& row : m_itemAttributes) {
        for (const CollectionViewLayoutAttributes& attributes : row) {
            // Every frame is tested, since pinned ones lie where the offset put them and not where
            // their row and column would. Frames that only touch the rectangle's edge do not
            // count.
            if (attributes.frame.intersects(rect))
                found.append(&attributes);
        }
    }
    return found;
}
