/*
 * Subtracts the quantities of request lines from the allocation and lot records in the store. Both
 * updates take the same path: one fetch, an index of the found records by key, then a pass over
 * the lines that changes each matching record. Identifiers are compared by their text and amounts
 * pass through one conversion, because either may be held as text or as a number. A line without a
 * positive quantity, an identifier or a record is passed over; only a failed fetch gives false,
 * before a record is changed.
 */
#include "request_form/StockUpdate.h"

#include "platform/foundation/ValueText.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/OrderSubmission.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/RepInventory.h"

#include <QHash>

#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A whole number stays one when stored again.
QVariant number(double value)
{
    // The limit lies just under 2^53 (about 9.007e15), up to which a double holds every whole
    // number exactly, and it keeps the cast within qint64. So 6.0 is stored as 6, while 2.5 stays
    // a double.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return qint64(value);
    return value;
}

QVariant lowered(const QVariant& stored, double q)
{
    // With 10 stored and q = 4 the result is 6; with 4 stored the same q gives the empty text.
    const double available = StockUpdate::amount(stored);
    if (available <= q)
        return QString(u""_s); // exhausted: empty, so nothing reads as a 0 still on offer
    return number(available - q);
}

} // namespace

double StockUpdate::amount(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0.0;
    switch (value.typeId()) {
    case QMetaType::QString:
        return ValueText::doubleValue(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    default:
        break;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

QVariantList StockUpdate::storedForms(const QVariant& value)
{
    const std::optional<QString> text = ValueText::variantText(value);
    // A value without a text form still yields one entry, an invalid variant, so the list is not
    // empty.
    if (!text)
        return {QVariant()};
    QVariantList forms{*text};
    bool digits = false;
    const qint64 whole = text->toLongLong(&digits);
    // The number is added only if it prints back as the same text: "42" gives "42" and 42, but
    // "007" stays text alone, since 7 prints as "7".
    if (digits && QString::number(whole) == *text)
        forms.append(whole);
    return forms;
}

namespace {

// The text by which a stored identifier is matched (a number as its digits).
QString keyText(const QVariant& value)
{
    return ValueText::variantText(value).value_or(QString());
}

// The latest inserted record for each key among the records found by one fetch.
template<typename Key>
QHash<Key, ManagedObject> latestByKey(const QList<ManagedObject>& records,
                                      const std::function<Key(const ManagedObject&)>& keyOf)
{
    QHash<Key, ManagedObject> latest;
    for (const ManagedObject& record : records) {
        const Key key = keyOf(record);
        auto it = latest.find(key);
        // The higher object id wins, so the result does not depend on the order in which the fetch
        // returns the records.
        if (it == latest.end())
            latest.insert(key, record);
        else if (record.objectId() > it->objectId())
            *it = record;
    }
    return latest;
}

} // namespace

bool StockUpdate::updateAllocation(ManagedObjectContext& context, const QList<ActiveOrder>& lines,
                                   const QString& territoryId)
{
    // One fetch for the territory, not one per line: the lines are matched in memory, each in
    // turn, so two lines of a product both count against its record.
    FetchRequest request(Allocation::entityName());
    request.setPredicate(Predicate::in(u"territoryid"_s, storedForms(territoryId)));
    bool ok = true;
    const QList<ManagedObject> found = context.executeFetchRequest(request, &ok);
    if (!ok)
        return false;
    // Keys are built with the same text conversion as the product looked up below, so a stored 42
    // matches a line's "42".
    const QHash<QString, ManagedObject> byProduct = latestByKey<QString>(
        found, [](const ManagedObject& record) { return keyText(record.value(u"productid"_s)); });
    for (const ActiveOrder& line : lines) {
        const qint64 ordered = OrderSubmission::quantity(line);
        if (ordered <= 0)
            continue;
        const double q = double(ordered);
        const std::optional<QString> product = ValueText::variantText(line.value(u"productid"_s));
        if (!product)
            continue;
        Allocation allocation(byProduct.value(*product));
        if (allocation.isNull())
            continue;
        allocation.setValue(u"avail_allocation"_s, lowered(allocation.avail_allocation(), q));
        allocation.setValue(u"avail_inventory"_s, lowered(allocation.avail_inventory(), q));
        // The old used quantity is read before it is overwritten, as the share needs it too. With
        // a total of 200, 50 used and q = 10, the share becomes 60 / 200 * 100 = 30 and the used
        // quantity 60.
        const double used = amount(allocation.quantity_used());
        const double total = amount(allocation.totalmax());
        if (allocation.totalmax().isValid() && total > 0)
            allocation.setValue(u"percentage_used"_s, number((q + used) / total * 100.0));
        allocation.setValue(u"quantity_used"_s, number(used + q));
    }
    return true;
}

bool StockUpdate::updateRepInventory(ManagedObjectContext& context, const QList<ActiveOrder>& lines)
{
    QVariantList products;
    for (const ActiveOrder& line : lines) {
        if (OrderSubmission::quantity(line) > 0)
            products.append(storedForms(line.value(u"productid"_s)));
    }
    // With nothing ordered there is nothing to lower, which counts as success and spares the
    // fetch.
    if (products.isEmpty())
        return true;
    FetchRequest request(RepInventory::entityName());
    request.setPredicate(Predicate::in(u"productid"_s, products));
    bool ok = true;
    const QList<ManagedObject> found = context.executeFetchRequest(request, &ok);
    if (!ok)
        return false;
    using Lot = std::pair<QString, QString>;
    const QHash<Lot, ManagedObject> byLot =
        latestByKey<Lot>(found, [](const ManagedObject& record) {
            // The fetch narrows by product only; the lot is matched here. The pair's order, lot
            // code then product, must be the same in the lookup below.
            return Lot{keyText(record.value(u"lotcode"_s)), keyText(record.value(u"productid"_s))};
        });
    for (const ActiveOrder& line : lines) {
        const qint64 ordered = OrderSubmission::quantity(line);
        if (ordered <= 0)
            continue;
        const std::optional<QString> lotCode =
            ValueText::variantText(line.value(u"productlotnumber"_s));
        const std::optional<QString> product = ValueText::variantText(line.value(u"productid"_s));
        if (!lotCode || !product)
            continue;
        RepInventory lot(byLot.value(Lot{*lotCode, *product}));
        if (lot.isNull())
            continue;
        // Unlike the allocation amounts this one has no floor: 3 in stock less 5 ordered is stored
        // as -2.
        lot.setValue(u"qtyavailable"_s, number(amount(lot.qtyavailable()) - double(ordered)));
    }
    return true;
}
