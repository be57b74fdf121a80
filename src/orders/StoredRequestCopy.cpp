/*
 * Copies a stored request's ship-to into a dictionary of texts and starts a working line from an
 * allocation. Both paths turn each value into text first but differ for an absent one: it becomes
 * the empty text in the dictionary and an invalid QVariant in the line. The new line is inserted
 * into the context but not saved here.
 */
#include "orders/StoredRequestCopy.h"

#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/ActiveOrder.h"

using namespace Qt::Literals::StringLiterals;

QMap<QString, QString> StoredRequestCopy::shipToDictionary(const ManagedObject& stored, Suite suite)
{
    // Dictionary key first, stored attribute second. The names need not resemble each other:
    // "identitymanagerid" is filled from "shiptoid".
    static constexpr std::pair<const char*, const char*> keys[] = {
        {"firstname", "shipping_firstname"},
        {"lastname", "shipping_lastname"},
        {"facility", "shipping_facilityname"},
        {"suite", "shipping_suite"},
        {"address1", "shipping_addressline1"},
        {"address2", "shipping_addressline2"},
        {"address3", "shipping_addressline3"},
        {"province", "shipping_province"},
        {"city", "shipping_city"},
        {"postal", "shipping_postalcode"},
        {"status", "shipping_status"},
        {"phone", "shipping_phone"},
        {"fax", "shipping_fax"},
        {"email", "shipping_email"},
        {"identitymanagerid", "shiptoid"},
        {"shiptoaddressid", "shipping_addressid"},
    };
    QMap<QString, QString> dictionary;
    for (const auto& [key, attribute] : keys) {
        const QLatin1String name(key);
        // The key is then missing altogether, which a reader can tell from a suite that is present
        // but empty.
        if (suite == Suite::Left && name == "suite"_L1)
            continue;
        dictionary.insert(
            name, ValueText::variantText(stored.value(QLatin1String(attribute))).value_or(u""_s));
    }
    return dictionary;
}

ActiveOrder StoredRequestCopy::newWorkingLine(ManagedObjectContext& context,
                                              const ManagedObject& allocation,
                                              const QVariant& productid)
{
    ActiveOrder working(context.insertNewObject(ActiveOrder::entityName()));
    for (const char* key : {"territoryid", "territoryname", "productname", "productdescription"})
        working.setValue(QLatin1String(key), textOrNone(allocation.value(QLatin1String(key))));
    // The product id comes from the argument and not from the allocation, so the line carries the
    // caller's form of it.
    working.setValue(u"productid"_s, textOrNone(productid));
    return working;
}

QVariant StoredRequestCopy::textOrNone(const QVariant& value)
{
    const std::optional<QString> text = ValueText::variantText(value);
    return text ? QVariant(*text) : QVariant();
}
