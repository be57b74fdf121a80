/*
 * Makes up report records by plain arithmetic on the record number and serves them to a collection
 * view as its data source, so the same count always gives the same grid. Section 0 is the header
 * row and section n shows record n - 1; items are the columns. The constructor builds the rows,
 * attachTo connects the view, and the view then asks for counts and cells, whose text comes from
 * text().
 */
#include "support/SampleFacilityGrid.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/Theme.h"
#include "reports/ContentCollectionViewCell.h"
#include "reports/CustomCollectionViewLayout.h"
#include "reports/DateCollectionViewCell.h"
#include "reports/FacilityGrid.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {
// The constructor takes remainders by the size of these lists, so none may be empty.
const QStringList g_facilities = {u"Clinique Beaumont"_s,         u"Harbour View Medical"_s,
                                  u"Hôpital Sainte-Anne"_s,       u"Lakeside Family Practice"_s,
                                  u"North Ridge Health Centre"_s, u"Westbrook Clinic"_s};
const QStringList g_products = {u"Abrexa 20 mg"_s, u"Cardiol XR"_s, u"Dermaquell Cream"_s,
                                u"Lumivex 5 mg"_s, u"Zentoril 10 mg"_s};
const QStringList g_statuses = {u"Shipped"_s, u"OnHold"_s, u"Active"_s, u"Cancelled"_s};
// Cities and provinces are read with the same index, so both lists must keep the same order and
// length.
const QStringList g_cities = {u"Montréal"_s, u"Halifax"_s, u"Toronto"_s, u"Calgary"_s};
const QStringList g_provinces = {u"QC"_s, u"NS"_s, u"ON"_s, u"AB"_s};

} // namespace

SampleFacilityGrid::SampleFacilityGrid(int records)
{
    m_rows.reserve(static_cast<size_t>(records));
    for (int r = 0; r < records; ++r) {
        // As 7 leaves 1 when divided by 6, the facility moves on by one with each record, while
        // the product changes with every third. Record 10 gets f = 70 % 6 = 4, North Ridge Health
        // Centre, p = 3 % 5 = 3, Lumivex 5 mg, and place = 4 % 4 = 0, Montréal. A facility
        // therefore keeps its city in all its records.
        const int f = (r * 7) % static_cast<int>(g_facilities.size());
        const int p = (r / 3) % static_cast<int>(g_products.size());
        const int place = f % static_cast<int>(g_cities.size());
        // The values stand in the order of headerTitles, since a column is found by position
        // alone; a new column has to go into both at the same place. Record 10 is dated 2024-01-11
        // and has reference 40010.
        m_rows.push_back({
            g_facilities.at(f),
            g_products.at(p),
            QDate(2024, 1, 1).addDays(r % 365).toString(u"yyyy-MM-dd"_s),
            QString::number(40000 + r),
            u"Territory %1"_s.arg(1 + f % 3),
            u"PC-%1"_s.arg(100 + p),
            g_products.at(p) + u" sample pack"_s,
            QString::number(1 + r % 12),
            u"Dr. Rep %1"_s.arg(r % 40),
            QString::number(9000 + f),
            g_statuses.at(r % g_statuses.size()),
            u"%1 Main Street"_s.arg(10 + r % 90),
            r % 4 == 0 ? u"Suite 200"_s : QString(),
            QString(),
            g_cities.at(place),
            g_provinces.at(place),
            u"H2X 1Y%1"_s.arg(r % 10),
        });
    }
}

QStringList SampleFacilityGrid::headerTitles()
{
    return {u"Facility Name"_s,
            u"Product Name"_s,
            u"Date Created"_s,
            u"Reference"_s,
            u"Territory Name"_s,
            u"Product Code"_s,
            u"Product Desc"_s,
            u"Qty Ordered"_s,
            u"ShipName"_s,
            u"Client ID"_s,
            u"Status"_s,
            u"Shippping Address1"_s,
            u"Shippping Address2"_s,
            u"Shippping Address3"_s,
            u"Shippping City"_s,
            u"Shippping Province"_s,
            u"Shipping Postal Code"_s};
}

QString SampleFacilityGrid::text(int section, int item) const
{
    if (section == 0)
        return headerTitles().value(item);
    // Section 5 reads record 4. The section must lie within the grid, while a column past the end
    // gives an empty text.
    const QString value = m_rows.at(static_cast<size_t>(section - 1)).value(item);
    // Facility names get three leading spaces in the data rows only; the header returned above has
    // none.
    return item == 0 ? u"   "_s + value : value;
}

void SampleFacilityGrid::attachTo(CollectionView& view)
{
    // Both cell kinds are registered before the data source is set, so they are known when the
    // view first asks for a cell.
    view.registerCell(DateCollectionViewCell::reuseIdentifier,
                      [](const QString&) { return new DateCollectionViewCell; });
    view.registerCell(ContentCollectionViewCell::reuseIdentifier,
                      [](const QString&) { return new ContentCollectionViewCell; });
    view.setCollectionViewLayout(std::make_unique<CustomCollectionViewLayout>());
    // The view is handed this object itself, not a copy, so the grid has to stay alive as long as
    // the view asks it for cells.
    view.setDataSource(this);
}

int SampleFacilityGrid::numberOfSectionsInCollectionView(CollectionView&)
{
    // The header counts as a section only when there are records: 0 records give 0 sections, 1
    // record gives 2.
    return m_rows.empty() ? 0 : static_cast<int>(m_rows.size()) + 1;
}

int SampleFacilityGrid::collectionViewNumberOfItemsInSection(CollectionView&, int)
{
    return CustomCollectionViewLayout::columnCount;
}

CollectionViewCell* SampleFacilityGrid::collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                                             const IndexPath& path)
{
    // Counts requests for cells, including one for which the view has no cell to give.
    ++m_configured;
    // Column 0 uses the date cell in every section, the header included; the other columns share
    // the content cell.
    CollectionViewCell* cell = view.dequeueReusableCellWithReuseIdentifier(
        path.item == 0 ? DateCollectionViewCell::reuseIdentifier
                       : ContentCollectionViewCell::reuseIdentifier,
        path);
    if (!cell)
        return nullptr;
    // The report's own configuration of a cell.
    FacilityGrid::configure(*cell, path.section, path.item, text(path.section, path.item));
    return cell;
}
