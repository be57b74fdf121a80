/*
 * Builds the display texts of one order's section from its stored attributes. The row builders do
 * not depend on each other, and rows() only puts their results in sequence. The current time is
 * passed in, not read here, so the age in the summary follows from the arguments and the device's
 * time zone.
 */
#include "sync/PendingOrderList.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/OrderVocabulary.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

QList<PendingOrderList::Row> PendingOrderList::rows(const ManagedObject& order,
                                                    const QDateTime& now)
{
    // An order without lines still gives two rows, the header and the summary.
    QList<Row> result{header(order)};
    for (const ManagedObject& item : order.relatedObjects(u"toOrderDetails"_s))
        result.append(line(item));
    result.append(summary(order, now));
    return result;
}

PendingOrderList::Row PendingOrderList::header(const ManagedObject& order)
{
    Row row;
    row.kind = RowKind::Header;
    row.prototype = u"_orderListHDR"_s;
    const QDateTime created = order.value(u"datecreated"_s).toDateTime();
    // A missing date leaves the title empty. The C locale keeps the month names English whatever
    // the device's language.
    if (created.isValid())
        row.title =
            QLocale::c().toString(created.toTimeZone(Clock::timeZone()), u"MMM dd, yyyy HH:mm"_s);
    // Both names go in with one arg call, so a "%2" inside a first name is not taken for a
    // placeholder. With neither name stored, the comma remains.
    row.detail = u"%1, %2"_s.arg(
        ValueText::variantText(order.value(u"shipping_firstname"_s)).value_or(QString()).toUpper(),
        ValueText::variantText(order.value(u"shipping_lastname"_s)).value_or(QString()).toUpper());
    return row;
}

PendingOrderList::Row PendingOrderList::line(const ManagedObject& item)
{
    Row row;
    row.kind = RowKind::Line;
    row.prototype = u"_orderListDTL"_s;
    row.title = u"%1 [%2]"_s.arg(
        ValueText::variantText(item.value(u"stored_product_name"_s)).value_or(QString()),
        ValueText::variantText(item.value(u"quantityordered"_s)).value_or(QString()));
    return row;
}

PendingOrderList::Row PendingOrderList::summary(const ManagedObject& order, const QDateTime& now)
{
    Row row;
    row.kind = RowKind::Summary;
    row.prototype = u"_orderListSUM"_s;
    const QString projectcode =
        ValueText::variantText(order.value(u"projectcode"_s)).value_or(QString());
    // The error project code wins over the status, which is otherwise shown as stored, without
    // translation.
    row.title = projectcode == OrderVocabulary::projectCodeError()
                    ? localized(u"Error"_s)
                    : ValueText::variantText(order.value(u"status"_s)).value_or(QString());
    row.detail = u"%1 %2"_s.arg(daysOutstanding(order.value(u"datecreated"_s).toDateTime(), now))
                     .arg(localized(u"DAYS OUTSTANDING"_s));
    return row;
}

qint64 PendingOrderList::daysOutstanding(const QDateTime& created, const QDateTime& now)
{
    // An order without a creation date therefore shows 0 days.
    if (!created.isValid() || !now.isValid())
        return 0;
    // Calendar days in the device's zone: a day that a change of daylight saving makes 23 or 25
    // hours long still counts as one, and a part of a day counts as none.
    const QTimeZone zone = Clock::timeZone();
    const QDateTime from = created.toTimeZone(zone);
    const QDateTime to = now.toTimeZone(zone);
    // From 1 March 18:00 to 4 March 09:00 the dates differ by 3, but 3 days after the start is 4
    // March 18:00, past now, so the result is 2. The other branch rounds towards zero in the same
    // way when now lies before created.
    qint64 days = from.date().daysTo(to.date());
    if (days > 0 && from.addDays(days) > to)
        --days;
    else if (days < 0 && from.addDays(days) < to)
        ++days;
    return days;
}
