/*
 * Holds the product picker's decisions apart from its screen: which rows are listed, how a row
 * reads, what is already on the request and which values a working line takes over. A disbursement
 * works with stock rows told apart by product and lot, other requests with the allocations of one
 * territory. Nothing is kept between calls. Only insertWorkingLine changes the context, and saving
 * is left to the caller.
 */
#include "hcp/ProductChoiceRules.h"

#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/RepInventory.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
const TextFolding::Options kFolded =
    TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive;

QString textOf(const ManagedObject& row, const QString& key)
{
    return ValueText::variantText(row.value(key)).value_or(QString());
}

double numberOf(const QVariant& value)
{
    // A number stored as text counts by its value. Types not listed, an unset value among them,
    // count as 0.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toDouble();
    case QMetaType::QString:
        return ValueText::doubleValue(value.toString());
    default:
        return 0.0;
    }
}
} // namespace

bool ProductChoiceRules::isDisbursement(const OptionalText& mode)
{
    return mode == u"DISBURSEMENT"_s;
}

FetchRequest ProductChoiceRules::listRequest(bool disbursement, const QVariant& territory,
                                             const QString& searchText)
{
    FetchRequest request(disbursement ? RepInventory::entityName() : Allocation::entityName());
    request.setSortDescriptors({SortDescriptor(u"productname"_s)});
    request.setFetchBatchSize(20);
    const Predicate name = Predicate::contains(u"productname"_s, searchText, kFolded);
    const Predicate description = Predicate::contains(u"productdescription"_s, searchText, kFolded);
    // The territory plays no part for stock. Without a search text, batches with an empty product
    // name are left out; with one, a match in the name or the description is enough.
    if (disbursement) {
        request.setPredicate(searchText.isEmpty()
                                 ? Predicate::textLengthGreaterThan(u"productname"_s, 0)
                                 : name || description);
    } else {
        const Predicate inTerritory = Predicate::equal(u"territoryid"_s, territory);
        // The territory is tested in both halves of the OR, so a match in the description cannot
        // bring in another territory's product.
        request.setPredicate(searchText.isEmpty()
                                 ? inTerritory
                                 : (inTerritory && name) || (inTerritory && description));
    }
    return request;
}

QString ProductChoiceRules::title(const ManagedObject& row, bool disbursement)
{
    if (disbursement)
        return textOf(row, u"productname"_s) + u"  "_s + textOf(row, u"lotcode"_s);
    const QString text =
        textOf(row, u"productname"_s) + u"  "_s + textOf(row, u"productdescription"_s);
    // A text of exactly titleLimit characters stays whole. A longer one is cut there and the dots
    // are added on top, so the result is three characters longer than the limit.
    if (text.size() <= titleLimit)
        return text;
    return text.left(titleLimit) + u"..."_s;
}

QString ProductChoiceRules::detail(const ManagedObject& row, bool disbursement)
{
    if (disbursement)
        return textOf(row, u"qtyavailable"_s);
    // The lower of the two limits is shown: an avail_allocation of 12 and an ordermax of 5 give
    // "5". An unset value counts as 0, so with the other one positive the row shows "0". The %g
    // format drops needless decimals: 12.0 reads "12".
    const double shown =
        std::min(numberOf(row.value(u"avail_allocation"_s)), numberOf(row.value(u"ordermax"_s)));
    return QString::asprintf("%g", shown);
}

Predicate ProductChoiceRules::duplicatePredicate(const ManagedObject& row, bool disbursement,
                                                 ConfirmPath path, const QVariant& territory)
{
    const QVariant product = row.value(u"productid"_s);
    if (disbursement)
        return Predicate::equal(u"productid"_s, product) &&
               Predicate::equal(u"productlotnumber"_s, row.value(u"lotcode"_s));
    // The path decides whether the territory counts. With a product already on the request under
    // territory A and the picker working for B, DoneButton finds no duplicate, while Segue does,
    // as it compares the product alone.
    if (path == ConfirmPath::DoneButton)
        return Predicate::equal(u"productid"_s, product) &&
               Predicate::equal(u"territoryid"_s, territory);
    return Predicate::equal(u"productid"_s, product);
}

bool ProductChoiceRules::isDuplicate(ManagedObjectContext& context, const ManagedObject& row,
                                     bool disbursement, ConfirmPath path, const QVariant& territory)
{
    FetchRequest request(ActiveOrder::entityName());
    request.setPredicate(duplicatePredicate(row, disbursement, path, territory));
    return context.countForFetchRequest(request) > 0;
}

ManagedObject ProductChoiceRules::insertWorkingLine(ManagedObjectContext& context,
                                                    const ManagedObject& row, bool disbursement)
{
    ManagedObject line = context.insertNewObject(ActiveOrder::entityName());
    if (disbursement) {
        for (const char* key : {"productid", "productname", "productdescription"})
            line.setValue(QLatin1String(key), row.value(QLatin1String(key)));
        // Stock and working line name these values differently. The duplicate test compares
        // productlotnumber with lotcode, so a change to this mapping must be made there too.
        line.setValue(u"productlotnumber"_s, row.value(u"lotcode"_s));
        line.setValue(u"avail_inventory"_s, row.value(u"qtyavailable"_s));
        return line;
    }
    // These attributes have the same names on both sides and are copied key by key. The duplicate
    // test looks for productid and territoryid on the lines, so both must stay in the list.
    for (const char* key :
         {"territoryid", "territoryname", "productid", "productname", "productdescription",
          "max_computed", "avail_allocation", "avail_inventory", "lowlevelquantity", "ordermax"})
        line.setValue(QLatin1String(key), row.value(QLatin1String(key)));
    return line;
}
