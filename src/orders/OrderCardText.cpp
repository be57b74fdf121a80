/*
 * Builds the display texts of orders and their lines from stored attributes. Absent values become
 * empty text, so callers can join or show the results directly. The order's project code and
 * status decide which date appears and whether a line names its lot.
 */
#include "orders/OrderCardText.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/OrderVocabulary.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The text of a stored text, or nothing when it is absent.
QString shown(const QString& text)
{
    return text.isNull() ? QString(u""_s) : text;
}

QString localizedOrEmpty(const QString& key)
{
    return key.isEmpty() ? QString(u""_s) : localized(key);
}
} // namespace

QString OrderCardText::dateText(const QDateTime& date)
{
    if (!date.isValid())
        return u""_s;
    // Converted before formatting, because near midnight the calendar day depends on the time
    // zone.
    return date.toTimeZone(Clock::timeZone()).toString(u"dd/MM/yyyy"_s);
}

QString OrderCardText::headingDate(const Order& order)
{
    const QString code = order.projectcode();
    // Offline and draft orders return here with the creation date alone, without the bracketed
    // reference.
    if (code == OrderVocabulary::projectCodeOffline() ||
        code == OrderVocabulary::projectCodeDraft())
        return dateText(order.datecreated());
    const QDateTime date = order.status() == OrderVocabulary::statusDisbursement()
                               ? order.datesigned()
                               : order.datecreated();
    // One arg call with all three texts, so a "%2" inside a stored value is not replaced in turn.
    // Prefix "AB" and reference "123" end the heading with "[AB123]".
    return u"%1 [%2%3]"_s.arg(dateText(date), shown(order.refprefix()), shown(order.reference()));
}

QString OrderCardText::headingName(const Order& order)
{
    return shown(order.shipping_firstname()) + u", "_s + shown(order.shipping_lastname());
}

QList<OrderLineItem> OrderCardText::sortedLines(const Order& order)
{
    return order.toOrderDetails({SortDescriptor(u"stored_product_name"_s)});
}

QString OrderCardText::lineProduct(const Order& order, const OrderLineItem& line)
{
    const QString name = shown(line.stored_product_name());
    if (order.status() != OrderVocabulary::statusDisbursement())
        return name;
    const QString lot = shown(line.productlotnumber());
    const QString description = line.stored_product_description();
    // A null description is left out together with its space: "Cream" with lot "L12" gives "Cream
    // L12", and with the description "5%" it gives "Cream 5% L12".
    if (description.isNull())
        return name + u' ' + lot;
    return name + u' ' + description + u' ' + lot;
}

QString OrderCardText::lineQuantity(const OrderLineItem& line)
{
    return ValueText::variantText(line.quantityordered()).value_or(u""_s);
}

// Each part is localized on its own, and an empty one skips the lookup.
QString OrderCardText::summaryStatus(const Order& order)
{
    return localizedOrEmpty(order.status()) + u' ' + localizedOrEmpty(order.statusreason());
}
