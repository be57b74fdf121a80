/*
 * Writes orders and their line items into a context, each line tied to its order through
 * toOrderHeader. insert() writes one order from a Spec and leaves out what the Spec does not give;
 * insertShowcase() feeds it a hand-written set, and both leave saving to the caller. insertMany()
 * sets the fields directly and computes them from the order's index, inside one bulk change.
 */
#include "support/SampleOrders.h"

#include "platform/store/ManagedObjectContext.h"
#include "store/OrderLineItem.h"

#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace {
// The test is for null, not for empty: a null string leaves the attribute unset, while an empty
// but non-null one is still written.
void setText(ManagedObject& row, const char* key, const QString& value)
{
    if (!value.isNull())
        row.setValue(QLatin1String(key), value);
}
} // namespace

Order SampleOrders::insert(ManagedObjectContext& context, const Spec& spec)
{
    Order order(context.insertNewObject(Order::entityName()));
    setText(order, "reference", spec.reference);
    setText(order, "status", spec.status);
    setText(order, "projectcode", spec.projectcode);
    setText(order, "refprefix", spec.refprefix);
    setText(order, "shipping_firstname", spec.firstName);
    setText(order, "shipping_lastname", spec.lastName);
    setText(order, "shipping_postalcode", spec.postalCode);
    setText(order, "statusreason", spec.statusReason);
    setText(order, "unique_reference", spec.uniqueReference);
    setText(order, "territoryid", spec.territoryId);
    setText(order, "shipping_type", spec.shippingType);
    setText(order, "shipping_instructions", spec.instructions);
    // A default QDateTime is invalid, so a date the Spec omits stays unset.
    if (spec.created.isValid())
        order.setDatecreated(spec.created);
    if (spec.signedAt.isValid())
        order.setDatesigned(spec.signedAt);
    for (const Line& spec_line : spec.lines) {
        OrderLineItem line(context.insertNewObject(OrderLineItem::entityName()));
        setText(line, "stored_product_name", spec_line.name);
        setText(line, "stored_product_description", spec_line.description);
        setText(line, "productlotnumber", spec_line.lot);
        // The variant is passed on unconverted, so a number stays a number and text stays text. An
        // invalid variant leaves the attribute unset.
        if (spec_line.quantity.isValid())
            line.setQuantityordered(spec_line.quantity);
        if (spec_line.productId.isValid())
            line.setValue(u"productid"_s, spec_line.productId);
        // The order has to exist before this step, which is why it is inserted first. Without the
        // link the line would be stored without an order.
        line.setRelatedObject(u"toOrderHeader"_s, order);
    }
    return order;
}

void SampleOrders::insertShowcase(ManagedObjectContext& context, const QDateTime& now)
{
    // Dates count back from the caller's now, so a fixed now gives the same dates on each run.
    const auto day = [&now](int daysAgo) { return now.addDays(-daysAgo); };
    const QList<Line> three = {{u"Cardiolex 10 mg"_s, qint64(4)},
                               {u"Arvelia 5 mg"_s, qint64(2)},
                               {u"Glucéva 20 mg"_s, qint64(6)}};
    // Designated initializers must follow the order in which Spec declares its members, and those
    // left out keep their null defaults.
    insert(context, {.reference = u"400731"_s,
                     .status = u"Shipped"_s,
                     .refprefix = u"SR"_s,
                     .firstName = u"Élise"_s,
                     .lastName = u"Bélanger"_s,
                     .postalCode = u"H2X 1Y4"_s,
                     .created = day(9),
                     .lines = three});
    insert(context, {.reference = u"400730"_s,
                     .status = u"OnHold"_s,
                     .refprefix = u"SR"_s,
                     .firstName = u"François"_s,
                     .lastName = u"Côté"_s,
                     .postalCode = u"G1R 4P3"_s,
                     .created = day(8),
                     .statusReason = u"Allocation review"_s,
                     .lines = {{u"Névralis 50 mg"_s, qint64(3)}}});
    insert(context, {.reference = u"1000000006"_s,
                     .status = u"SentToWarehouse"_s,
                     .refprefix = u"SR"_s,
                     .firstName = u"Priya"_s,
                     .lastName = u"Patel"_s,
                     .postalCode = u"M5V 2T6"_s,
                     .created = day(3),
                     .lines = {{u"Bexitrol 2 mg"_s, qint64(1)},
                               {u"Dermanyl 25 mg"_s, qint64(12)},
                               {u"Hepatix 100 mg"_s, qint64(2)},
                               {u"Immunor 1 g"_s, qint64(5)},
                               {u"Lumidex 10 mg"_s, qint64(8)}}});
    insert(context, {.reference = u"45"_s,
                     .status = u"New"_s,
                     .refprefix = u"SR"_s,
                     .firstName = u"James"_s,
                     .lastName = u"O'Brien"_s,
                     .postalCode = u"K1P 5G3"_s,
                     .created = day(2),
                     .lines = {{u"Quietra 20 mg"_s, qint64(2)}, {u"Sérénol 5 mg"_s, qint64(1)}}});
    // With no lines the loop in insert() does not run, leaving an order without items. At twelve
    // days this is the oldest order although it is inserted fifth, so insertion order is not date
    // order.
    insert(context, {.reference = u"400727"_s,
                     .status = u"Cancelled"_s,
                     .refprefix = u"SR"_s,
                     .firstName = u"Hélène"_s,
                     .lastName = u"Thériault"_s,
                     .postalCode = u"J8X 3X7"_s,
                     .created = day(12),
                     .statusReason = u"Allocation review"_s,
                     .lines = {}});
    // The only order here with a signing date, one day after its creation. The second line passes
    // an empty initializer for the description to reach the lot, so that description stays unset.
    insert(context, {.reference = u"800012"_s,
                     .status = u"Disbursement"_s,
                     .refprefix = u"DB"_s,
                     .firstName = u"Noémie"_s,
                     .lastName = u"Gagné"_s,
                     .postalCode = u"H3A 0G4"_s,
                     .created = day(6),
                     .signedAt = day(5),
                     .lines = {{u"Ostéofix 10 mg"_s, qint64(2), u"Boîte de 28"_s, u"L2025-0007"_s},
                               {u"Rhinazol 5 mg"_s, qint64(1), {}, u"L2025-0011"_s}}});
    // As text this reference sorts after 400731, as a number before it.
    insert(context, {.reference = u"9"_s,
                     .status = u"CallReport"_s,
                     .refprefix = u"CR"_s,
                     .firstName = u"Wei"_s,
                     .lastName = u"Chen"_s,
                     .postalCode = u"V6B 1A1"_s,
                     .created = day(1),
                     .lines = {{u"Pulmivent 100 mg"_s, qint64(2)}}});
    // Created at now, exactly like the draft below, so sorting by creation date alone leaves the
    // two tied.
    insert(context, {.reference = u"999999999"_s,
                     .status = u"New"_s,
                     .projectcode = u"OFFLINE"_s,
                     .refprefix = u""_s,
                     .firstName = u"Zoé"_s,
                     .lastName = u"Lévesque"_s,
                     .postalCode = u"H2J 2L5"_s,
                     .created = day(0),
                     .uniqueReference = u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_s,
                     .lines = {{u"Tensiovar 250 mg"_s, qint64(3)}}});
    // It has no reference, so only the unique reference identifies it. Quantity and product id are
    // text here, unlike the integer quantities of the other orders.
    insert(context, {.status = u"DRAFT"_s,
                     .projectcode = u"DRAFT"_s,
                     .firstName = u"Raphaël"_s,
                     .lastName = u"Desrosiers"_s,
                     .postalCode = u"H2X 3B4"_s,
                     .created = day(0),
                     .uniqueReference = u"7C9E6679-7425-40DE-944B-E07FC1F90AE7"_s,
                     .territoryId = u"T01"_s,
                     .shippingType = u"Air"_s,
                     .lines = {{u"Équilibra 20 mg"_s, u"3"_s, {}, {}, u"20005"_s}}});
}

void SampleOrders::insertMany(ManagedObjectContext& context, int count, int linesPerOrder)
{
    static const QString first[] = {u"Élise"_s, u"François"_s, u"Hélène"_s, u"James"_s,
                                    u"Priya"_s, u"Wei"_s,      u"Zoé"_s,    u"Noémie"_s};
    static const QString last[] = {u"Bélanger"_s, u"Côté"_s,   u"Gagné"_s,     u"Smith"_s,
                                   u"Patel"_s,    u"Chen"_s,   u"Thériault"_s, u"O'Brien"_s,
                                   u"Tremblay"_s, u"Nguyen"_s, u"Gauthier"_s};
    static const QString statuses[] = {
        u"Shipped"_s, u"SentToWarehouse"_s, u"OnHold"_s, u"Cancelled"_s, u"Active"_s,
        u"New"_s,     u"Disbursement"_s,    u"DRAFT"_s};
    // A fixed start in UTC keeps the stored moments the same in whatever time zone the machine
    // runs.
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0), QTimeZone::utc());
    context.beginBulkChange();
    for (int o = 0; o < count; ++o) {
        Order order(context.insertNewObject(Order::entityName()));
        // Every fifth order gets a short reference and the others six digits at ordinary counts: o
        // = 4 gives 5, o = 5 gives 400006.
        const QString reference = o % 5 == 4 ? QString::number(o + 1) : QString::number(400001 + o);
        order.setReference(reference);
        order.setRefprefix(u"SR"_s);
        // The remainder 8 must match the length of both statuses and first. As both use it, a
        // status comes with the same first name each time: Shipped with Élise.
        order.setStatus(statuses[o % 8]);
        // Index 7 is the DRAFT status, so project code and status agree; reordering statuses would
        // part them.
        if (o % 8 == 7)
            order.setProjectcode(u"DRAFT"_s);
        order.setShipping_firstname(first[o % 8]);
        // The last name moves on after eight orders, giving 88 name pairs before the suffix: o =
        // 90 is Hélène Bélanger-Roy.
        order.setShipping_lastname(last[(o / 8) % 11] + (o % 3 == 0 ? u"-Roy"_s : QString()));
        // For example, o = 123 gives H3X 2Y4.
        order.setShipping_postalcode(u"H%1X %2Y%3"_s.arg(o % 10).arg((o / 10) % 10).arg(o % 7));
        // Orders lie ten minutes apart, so o = 144 falls one day after the start. The cast comes
        // before the multiplication to keep large counts from overflowing an int.
        order.setDatecreated(start.addSecs(qint64(o) * 600));
        // One order in a hundred was stored by the form and came back with a load.
        if (o % 100 == 50) {
            // At o = 50 both rows have the reference 400051, but only the first has a unique
            // reference, lines and a date. The copies come on top of count: 1000 orders make 1010
            // rows.
            order.setUnique_reference(u"UUID-%1"_s.arg(o));
            Order copy(context.insertNewObject(Order::entityName()));
            copy.setReference(reference);
            copy.setStatus(u"New"_s);
        }
        for (int l = 0; l < linesPerOrder; ++l) {
            OrderLineItem line(context.insertNewObject(OrderLineItem::entityName()));
            // 13 shares no factor with 200, so up to 200 lines of one order have different
            // products. For o = 3 and l = 2 the name is Product 47.
            line.setStored_product_name(u"Product %1"_s.arg((o * 7 + l * 13) % 200));
            line.setQuantityordered(qint64(1 + (o + l) % 12));
            line.setRelatedObject(u"toOrderHeader"_s, order);
        }
        // Reached after each 2000th order, at o = 1999, 3999 and so on, while the bulk change is
        // still open.
        if (o % 2000 == 1999)
            context.save();
    }
    context.endBulkChange();
}
