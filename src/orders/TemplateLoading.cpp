/*
 * Fills the application's shared request values and the working lines from a saved template. After
 * clearing the old values and lines and refreshing the allocations, load copies the ship-to, finds
 * the HCP, writes the user defaults and makes the new lines. Most results travel through shared
 * state: the AppDelegate globals, UserDefaultKeys and the managed object context. Only the HCP and
 * the postal areas come back through pointers. A false return does not mean that nothing changed,
 * as the old values are cleared before the first check.
 */
#include "orders/TemplateLoading.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "orders/StoredRequestCopy.h"
#include "platform/foundation/TextFolding.h"
#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/HealthCareProfessional.h"
#include "store/OrderTemplate.h"
#include "store/OrderTemplateLine.h"
#include "store/SharedFetches.h"
#include "store/StoreStack.h"
#include "sync/DeliveryEstimate.h"
#include "sync/RequestValues.h"
#include "sync/WorkingLines.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {
// Absent values and values without a text form both read as the empty text, so callers can compare
// and store the result without a test.
QString textOf(const ManagedObject& row, const QString& key)
{
    return ValueText::variantText(row.value(key)).value_or(u""_s);
}

// A stored amount as a whole number: a number truncated, a text of digits read, anything else 0.
qint64 amount(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    return ValueText::integerValue(value);
}
} // namespace

QMap<QString, QString> TemplateLoading::shipToDictionary(const OrderTemplate& orderTemplate)
{
    return StoredRequestCopy::shipToDictionary(orderTemplate, StoredRequestCopy::Suite::Copied);
}

ManagedObject TemplateLoading::findHcp(ManagedObjectContext& context,
                                       const QString& shipToAddressId)
{
    // An empty address could otherwise equal that of an HCP whose own address is empty, and that
    // record would be taken for a match.
    if (shipToAddressId.isEmpty())
        return {};
    const TextFolding::Options folding =
        TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive;
    // The store narrows by containment; the whole value must then match.
    FetchRequest request(HealthCareProfessional::entityName());
    request.setPredicate(Predicate::contains(u"shiptoaddressid"_s, shipToAddressId, folding));
    // Folded with the same options as each candidate; with different ones, equal addresses could
    // compare as different. A search for "A12" may also fetch "A123", which the comparison in the
    // loop then drops.
    const QString wanted = TextFolding::fold(shipToAddressId, folding);
    for (const ManagedObject& hcp : context.executeFetchRequest(request)) {
        if (TextFolding::fold(textOf(hcp, u"shiptoaddressid"_s), folding) == wanted)
            return hcp;
    }
    return {};
}

qint64 TemplateLoading::cappedQuantity(const QVariant& quantityordered,
                                       const QVariant& availAllocation)
{
    // The minimum caps and the maximum sets the floor: 10 ordered with 4 available gives 4, 3 with
    // 10 gives 3, and 5 with -2 gives 0. An absent allocation reads as 0 and so gives 0.
    return qMax<qint64>(0, qMin(amount(quantityordered), amount(availAllocation)));
}

int TemplateLoading::makeLines(ManagedObjectContext& context, const OrderTemplate& orderTemplate)
{
    // Ids are matched against a list of stored forms, not a single value. The territory's list is
    // the same for all lines, so it is made once outside the loop.
    const QVariantList territory =
        SharedFetches::storedForms(orderTemplate.value(u"territoryid"_s));
    int made = 0;
    for (const OrderTemplateLine& line : orderTemplate.toOrdTempDetails()) {
        FetchRequest request(Allocation::entityName());
        request.setPredicate(
            Predicate::in(u"territoryid"_s, territory) &&
            Predicate::in(u"productid"_s, SharedFetches::storedForms(line.value(u"productid"_s))));
        // A template line without a matching allocation makes no working line, and one with
        // several makes one for each. The returned count is therefore of working lines, not of
        // template lines.
        for (const Allocation& allocation :
             ManagedObject::listAs<Allocation>(context.executeFetchRequest(request))) {
            ActiveOrder working =
                StoredRequestCopy::newWorkingLine(context, allocation, line.value(u"productid"_s));
            // Only this quantity is worked out. The limits below are copied from the allocation as
            // they are stored, without conversion to text.
            working.setValue(
                u"user_input"_s,
                cappedQuantity(line.quantityordered(), allocation.value(u"avail_allocation"_s)));
            for (const char* key : {"max_computed", "avail_allocation", "avail_inventory",
                                    "lowlevelquantity", "ordermax"})
                working.setValue(QLatin1String(key), allocation.value(QLatin1String(key)));
            ++made;
        }
    }
    return made;
}

bool TemplateLoading::load(ViewController* screen, const OrderTemplate& orderTemplate,
                           bool searchActive, ManagedObject* hcp,
                           QList<ManagedObject>* fsaFoundList)
{
    // Emptied before any return, so that a refused load cannot leave the caller with an HCP from
    // earlier.
    if (hcp != nullptr)
        *hcp = ManagedObject();
    RequestValues::clearOrderValues(RequestValues::Caller::TemplateList);
    AppDelegate* app = AppDelegate::shared();
    if (searchActive || app == nullptr || orderTemplate.isNull() || orderTemplate.isDeleted())
        return false;
    // The refresh replaces the allocations only with a usable reply; then the old lines go.
    if (!WorkingLines::prepareActiveOrder(screen, WorkingLines::Option::templateList(),
                                          WorkingLines::Steps::RefreshAndClear)) {
        app->storeStack().reportFailure(StoreStack::Failure::Save);
        return false;
    }
    // The template may have gone with a failed refresh's rollback: read it again.
    if (orderTemplate.isDeleted())
        return false;

    app->globalHcpDictionary = shipToDictionary(orderTemplate);
    app->globalShipType = textOf(orderTemplate, u"shipping_type"_s);
    app->globalShipInfo = textOf(orderTemplate, u"shipping_instructions"_s);
    ManagedObjectContext& context = *app->managedObjectContext();
    if (hcp != nullptr)
        *hcp = findHcp(context, textOf(orderTemplate, u"shipping_addressid"_s));

    // Held in a local because it is written to the defaults twice, here and again once the lines
    // have been made.
    const QString territory = textOf(orderTemplate, u"territoryid"_s);
    UserDefaultKeys::territoryId.write(territory);
    UserDefaultKeys::templateName.write(textOf(orderTemplate, u"templatename"_s));
    QStringList products;
    // The set only answers whether a product was seen; the list keeps the order of first
    // appearance. Lines for products 7, 9 and 7 give 7, 9.
    QSet<QString> seen;
    for (const OrderTemplateLine& line : orderTemplate.toOrdTempDetails()) {
        const QString product = textOf(line, u"productid"_s);
        if (!seen.contains(product)) {
            seen.insert(product);
            products.append(product);
        }
    }
    UserDefaultKeys::detailProducts.write(products);

    // The count is not used: a template for which no allocation is found still loads, just without
    // lines.
    makeLines(context, orderTemplate);
    // A failed save leaves the lines in the context, where the form reads them.
    context.save();

    // Set after the last check that can refuse the load.
    app->globalMode = u"TEMPLATE"_s;
    UserDefaultKeys::territoryId.write(territory);
    // The result of the lookup does not decide the outcome: the template counts as loaded whatever
    // postal areas are found.
    DeliveryEstimate::lookUpFsaShipDays(screen, textOf(orderTemplate, u"shipping_postalcode"_s),
                                        DeliveryEstimate::LookupOption::templateLoad(),
                                        fsaFoundList);
    return true;
}
