#include "request_form/StockUpdate.h"

#include "platform/foundation/ValueText.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/OrderSubmission.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/RepInventory.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// The last of the matching records in the order they were inserted; a null record for none.
ManagedObject latest(ManagedObjectContext& context, const FetchRequest& request, bool* ok)
{
    const QList<ManagedObject> found = context.executeFetchRequest(request, ok);
    ManagedObject last;
    for (const ManagedObject& record : found) {
        if (last.isNull() || record.objectId() > last.objectId())
            last = record;
    }
    return last;
}

// A whole number stays one when stored again.
QVariant number(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return qint64(value);
    return value;
}

QVariant lowered(const QVariant& stored, double q)
{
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
    if (!text)
        return {QVariant()};
    QVariantList forms{*text};
    bool digits = false;
    const qint64 whole = text->toLongLong(&digits);
    if (digits && QString::number(whole) == *text)
        forms.append(whole);
    return forms;
}

bool StockUpdate::updateAllocation(ManagedObjectContext& context, const QList<ActiveOrder>& lines,
                                   const QString& territoryId)
{
    for (const ActiveOrder& line : lines) {
        const qint64 ordered = OrderSubmission::quantity(line);
        if (ordered <= 0)
            continue;
        const double q = double(ordered);
        FetchRequest request(Allocation::entityName());
        request.setPredicate(Predicate::in(u"territoryid"_s, storedForms(territoryId)) &&
                             Predicate::in(u"productid"_s, storedForms(line.value(u"productid"_s))));
        bool ok = true;
        Allocation allocation(latest(context, request, &ok));
        if (!ok)
            return false;
        if (allocation.isNull())
            continue;
        allocation.setValue(u"avail_allocation"_s, lowered(allocation.avail_allocation(), q));
        allocation.setValue(u"avail_inventory"_s, lowered(allocation.avail_inventory(), q));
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
    for (const ActiveOrder& line : lines) {
        const qint64 ordered = OrderSubmission::quantity(line);
        if (ordered <= 0)
            continue;
        FetchRequest request(RepInventory::entityName());
        request.setPredicate(
            Predicate::in(u"lotcode"_s, storedForms(line.value(u"productlotnumber"_s))) &&
            Predicate::in(u"productid"_s, storedForms(line.value(u"productid"_s))));
        bool ok = true;
        RepInventory lot(latest(context, request, &ok));
        if (!ok)
            return false;
        if (lot.isNull())
            continue;
        lot.setValue(u"qtyavailable"_s, number(amount(lot.qtyavailable()) - double(ordered)));
    }
    return true;
}
