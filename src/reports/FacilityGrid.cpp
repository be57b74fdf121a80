/*
 * Feeds the orders grid from a list of records. Section 0 is the header and section n shows record
 * n - 1, in the order the records were given. attachTo registers the cells, installs the layout
 * and makes this object the view's data source; the view then asks for counts, cells and texts
 * through the overrides. Shown cells and screen reader texts both come from text(), so they agree.
 */
#include "reports/FacilityGrid.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/Theme.h"
#include "reports/ContentCollectionViewCell.h"
#include "reports/CustomCollectionViewLayout.h"
#include "reports/DateCollectionViewCell.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Both fonts are built once, on first use, and shared by reference. The size is in pixels, so it
// does not follow the screen's point scaling.
const QFont& font16(bool bold)
{
    static const QFont regular = [] {
        QFont font;
        font.setPixelSize(16);
        return font;
    }();
    static const QFont heavy = [] {
        QFont font;
        font.setPixelSize(16);
        font.setBold(true);
        return font;
    }();
    return bold ? heavy : regular;
}
} // namespace

FacilityGrid::FacilityGrid(QList<FacilityReport::Record> records)
{
    setRecords(std::move(records));
}

void FacilityGrid::setRecords(QList<FacilityReport::Record> records)
{
    m_records = std::move(records);
    // Headings change only here, so they are localised anew with each set of records.
    m_headers.clear();
    for (const QString& key : FacilityReport::headerKeys())
        m_headers.append(localized(key));
}

void FacilityGrid::attachTo(CollectionView& view)
{
    // A default-constructed grid has no headings yet. The argument is taken by value, so passing
    // the grid's own records back keeps them and fills the headings.
    if (m_headers.isEmpty())
        setRecords(m_records);
    view.registerCell(DateCollectionViewCell::reuseIdentifier,
                      [](const QString&) { return new DateCollectionViewCell; });
    view.registerCell(ContentCollectionViewCell::reuseIdentifier,
                      [](const QString&) { return new ContentCollectionViewCell; });
    view.setCollectionViewLayout(std::make_unique<CustomCollectionViewLayout>());
    view.setDataSource(this);
}

QString FacilityGrid::text(int section, int item) const
{
    if (section == 0)
        return m_headers.value(item);
    // With 3 records, section 3 reads record 2 and section 4 gives the empty text.
    if (section < 1 || section > m_records.size())
        return {};
    return FacilityReport::cellText(m_records.at(section - 1), item);
}

void FacilityGrid::configure(CollectionViewCell& cell, int section, int item, const QString& text)
{
    const bool facility = item == 0;
    const bool header = section == 0;
    // The casts are unchecked: item 0 must come with a DateCollectionViewCell and any other item
    // with a ContentCollectionViewCell, the same split the dequeue makes.
    CellLabel* label = facility ? static_cast<DateCollectionViewCell&>(cell).dateLabel()
                                : static_cast<ContentCollectionViewCell&>(cell).contentLabel();
    label->setText(text);
    label->setFont(font16(header));
    label->setTextColor(Qt::black);
    // Only facility names are left-aligned; the heading above them is centred like the rest.
    label->setAlignment((facility && !header ? Qt::AlignLeft : Qt::AlignHCenter) |
                        Qt::AlignVCenter);
    // Static, so the colours are looked up for the first cell and then kept.
    static const QColor dark = Theme::rgb(0.11, 0.27, 0.53);
    static const QColor light = Theme::rgb(0.58, 0.77, 0.49);
    static const QColor band = Theme::rgb(0.91, 0.96, 0.89);
    static const QColor grey = NamedColours::colour(u"custom-light-gray-universal"_s);
    static const QColor white = NamedColours::colour(u"custom-white-universal"_s);
    if (header)
        cell.setBackgroundColor(grey);
    else
        cell.setBackgroundColor(section % 2 != 0 ? band : white);
    // Setting a line again replaces it: a reused cell never collects lines.
    cell.setEdgeLine(Qt::BottomEdge, 1, header ? dark : light);
    // Also set for the other columns, with width 0, so that each configuration states both lines.
    cell.setEdgeLine(Qt::RightEdge, facility ? 3 : 0, dark);
}

int FacilityGrid::numberOfSectionsInCollectionView(CollectionView&)
{
    return m_records.isEmpty() ? 0 : int(m_records.size()) + 1;
}

int FacilityGrid::collectionViewNumberOfItemsInSection(CollectionView&, int)
{
    // The layout has a columnCount of its own; the two must stay equal.
    return FacilityReport::columnCount;
}

QString FacilityGrid::collectionViewTextForItemAtIndexPath(CollectionView&, const IndexPath& path)
{
    return text(path.section, path.item);
}

CollectionViewCell* FacilityGrid::collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                                       const IndexPath& path)
{
    // Counts requests, including one that ends without a cell.
    ++m_configured;
    CollectionViewCell* cell = view.dequeueReusableCellWithReuseIdentifier(
        path.item == 0 ? DateCollectionViewCell::reuseIdentifier
                       : ContentCollectionViewCell::reuseIdentifier,
        path);
    if (cell == nullptr)
        return nullptr;
    configure(*cell, path.section, path.item, text(path.section, path.item));
    return cell;
}
