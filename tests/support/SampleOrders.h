#pragma once

#include "store/Order.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class ManagedObjectContext;

// Orders for the order list's tests, screenshots and benchmark, written as the store holds
// them: an absent field stays absent, a quantity keeps the kind it is given.
class SampleOrders
{
public:
    struct Line
    {
        QString name;
        QVariant quantity;
        QString description = {}; // null: absent
        QString lot = {};
        QVariant productId = {};
    };

    struct Spec
    {
        QString reference = {}; // null: absent
        QString status = {};
        QString projectcode = {};
        QString refprefix = {};
        QString firstName = {};
        QString lastName = {};
        QString postalCode = {};
        QDateTime created = {};
        QDateTime signedAt = {};
        QString statusReason = {};
        QString uniqueReference = {};
        QString territoryId = {};
        QString shippingType = {};
        QString instructions = {};
        QList<Line> lines = {};
    };

    static Order insert(ManagedObjectContext& context, const Spec& spec);

    // The screens' sample: every status a scope shows (a draft, an order waiting for upload,
    // disbursements, a call report), accented names, references of varied length, 0 to 5 lines.
    static void insertShowcase(ManagedObjectContext& context, const QDateTime& now);

    // count orders of linesPerOrder lines each with varied names and references, one in a
    // hundred stored by the form and imported again (a duplicate); saved in one commit.
    static void insertMany(ManagedObjectContext& context, int count, int linesPerOrder);
};
