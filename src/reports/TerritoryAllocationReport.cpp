/*
 * Turns stored allocations into report records, with a localized heading record ahead of the first
 * product of each territory. The path runs from fromStore, which fetches, through build, which
 * makes the records, to before, which orders them within a section. A heading is added only along
 * with a product, so an empty store gives no records at all.
 */
#include "reports/TerritoryAllocationReport.h"

#include "platform/foundation/Localization.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Allocation.h"

using namespace Qt::Literals::StringLiterals;

QStringList TerritoryAllocationReport::fields()
{
    // The order must match the tag arrays in the header, as a field's index picks its tag:
    // Remaining is index 3 and gets 207 in the heading and 107 in a product row.
    return {u"ProductName"_s, u"Total"_s, u"Used"_s, u"Remaining"_s, u"Percentage"_s, u"Stock"_s};
}

ReportRows TerritoryAllocationReport::build(const QList<Allocation>& allocations)
{
    ReportRows rows;
    for (const Allocation& allocation : allocations) {
        const QString territory = ReportRows::textOf(allocation.value(u"territoryname"_s));
        // This test has to come before addSection, which does not report whether the name was new;
        // the heading depends on it.
        if (!rows.sectionNames.contains(territory)) {
            rows.addSection(territory);
            rows.records.append({
                {ReportRows::typeKey, headingType},
                {ReportRows::sectionKey, territory},
                {u"ProductName"_s, localized(u"Product"_s)},
                {u"Total"_s, localized(u"Total"_s)},
                {u"Used"_s, localized(u"Used"_s)},
                {u"Remaining"_s, localized(u"Remaining"_s)},
                {u"Percentage"_s, localized(u"% Used"_s)},
                {u"Stock"_s, localized(u"Stock"_s)},
            });
        }
        // A stored text counts by its leading number, so "12 left" gives YES, while 0, a negative
        // figure or an absent value gives NO.
        const bool inStock = ReportRows::numberOf(allocation.avail_inventory()) > 0;
        rows.records.append({
            {ReportRows::typeKey, productType},
            {ReportRows::sectionKey, territory},
            {u"ProductName"_s, ReportRows::textOf(allocation.value(u"productname"_s))},
            {u"Total"_s, ReportRows::textOf(allocation.totalmax())},
            {u"Used"_s, ReportRows::textOf(allocation.quantity_used())},
            {u"Remaining"_s, ReportRows::textOf(allocation.avail_allocation())},
            {u"Percentage"_s, ReportRows::textOf(allocation.percentage_used())},
            {u"Stock"_s, localized(inStock ? u"YES"_s : u"NO"_s)},
        });
    }
    return rows;
}

std::optional<ReportRows> TerritoryAllocationReport::fromStore(ManagedObjectContext& context)
{
    bool ok = false;
    const QList<ManagedObject> stored =
        context.executeFetchRequest(FetchRequest(Allocation::entityName()), &ok);
    // A failed fetch stays distinct from an empty store, which returns a ReportRows without
    // records.
    if (!ok)
        return std::nullopt;
    return build(ManagedObject::listAs<Allocation>(stored));
}

bool TerritoryAllocationReport::before(const ReportRows::Record& a, const ReportRows::Record& b)
{
    // "TYPEH" sorts before "TYPEM", which puts the heading on top; changing either constant can
    // move it.
    const int type = QString::compare(a.value(ReportRows::typeKey), b.value(ReportRows::typeKey),
                                      Qt::CaseInsensitive);
    if (type != 0)
        return type < 0;
    return QString::compare(a.value(u"ProductName"_s), b.value(u"ProductName"_s),
                            Qt::CaseInsensitive) < 0;
}
