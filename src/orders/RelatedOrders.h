#pragma once

#include "platform/store/FetchRequest.h"

#include <QString>

class ManagedObjectContext;
class Order;

// The related orders of the request in progress: stored orders (not drafts, not call reports)
// picked on the related-order picker, each recorded at once as a CRS_Order row under its order
// key. The rows outlive the picker, the request and the user. Main thread.
class RelatedOrders
{
public:
    static QString entityName() { return QStringLiteral("CRS_Order"); }

    // The order key: the order's prefix followed directly by its reference.
    static QString orderKey(const Order& order);

    // Every order but drafts and call reports; with a text, those whose last name, first name,
    // postal code or reference contains the whole text, ignoring case and diacritics (bound as
    // a value: no character is a pattern).
    static Predicate predicate(const QString& searchText);
    // The order list's sorting and batches with this predicate.
    static FetchRequest fetchRequest(const QString& searchText);

    // Whether a row is recorded under the key; ok is false when the store could not tell.
    static bool isRecorded(ManagedObjectContext& context, const QString& key, bool* ok = nullptr);
    // One row for the order (fresh cr_guid), stored as one unit; false and nothing kept when the
    // store refused.
    static bool record(ManagedObjectContext& context, const Order& order);
    // Every row under the key deleted as one unit; false and every row kept on failure.
    static bool remove(ManagedObjectContext& context, const QString& key);
    // Every recorded row; none when the store could not count them.
    static std::optional<qint64> count(ManagedObjectContext& context);

    // Label 600: "dd/MM/yyyy" of the creation date, alone for an order waiting for upload or a
    // draft, otherwise followed by " [prefix reference]".
    static QString headerDate(const Order& order);
};
