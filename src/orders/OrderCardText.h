#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Order;
class OrderLineItem;

// The texts of an order's card in the order list: the heading (date and reference, HCP name),
// one row per line, and the summary (status and reason). An absent value shows as nothing;
// every text is plain text.
class OrderCardText
{
public:
    // "dd/MM/yyyy" in the device's time zone; nothing for no date.
    static QString dateText(const QDateTime& date);

    // Label 600: the creation date alone for an order waiting for upload or a draft, otherwise
    // "date [prefix reference]" with the signing date for a disbursement.
    static QString headingDate(const Order& order);
    // Label 601: "first, last".
    static QString headingName(const Order& order);

    // The order's lines by stored product name.
    static QList<OrderLineItem> sortedLines(const Order& order);
    // Label 602: the product; for a disbursement with its description (when there is one) and
    // lot number.
    static QString lineProduct(const Order& order, const OrderLineItem& line);
    // Label 603: the quantity as stored (number or text).
    static QString lineQuantity(const OrderLineItem& line);

    // Label 604: the status and the reason, each through the localisation table (a key it does
    // not know shows as it is).
    static QString summaryStatus(const Order& order);
};
