/*
 * Deletes orders without a unique reference whose reference also belongs to a stored order that
 * has one and is no draft. The references are collected first, then the copies are looked up in
 * chunks, and deletion starts only when every fetch has succeeded. A result of 0 means either
 * nothing to delete or a failure.
 */
#include "orders/OrderDuplicates.h"

#include "platform/store/ChangeScope.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Order.h"
#include "store/OrderVocabulary.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {
// References per fetch, well below the store's limit of bound values.
constexpr qsizetype kChunk = 500;
} // namespace

int OrderDuplicates::RemoveDuplicates(ManagedObjectContext& context)
{
    FetchRequest stored(Order::entityName());
    stored.setPredicate(Predicate::notEqual(u"status"_s, OrderVocabulary::statusDraft()) &&
                        Predicate::notEqual(u"unique_reference"_s, QVariant()));
    bool ok = false;
    const QList<ManagedObject> own = context.executeFetchRequest(stored, &ok);
    if (!ok || own.isEmpty())
        return 0;
    QSet<QString> seen;
    QVariantList references;
    for (const ManagedObject& order : own) {
        const QVariant reference = order.value(u"reference"_s);
        // A stored order without a reference matches no copy.
        if (!reference.isValid())
            continue;
        // Each reference is kept once; a repeated one could fall into two chunks and list its
        // copies twice.
        if (const QString key = reference.toString(); !seen.contains(key)) {
            seen.insert(key);
            references.append(reference);
        }
    }

    QList<ManagedObject> copies;
    // 1200 references make three fetches, starting at 0, 500 and 1000; mid() cuts the last to 200.
    for (qsizetype first = 0; first < references.size(); first += kChunk) {
        FetchRequest request(Order::entityName());
        request.setPredicate(Predicate::equal(u"unique_reference"_s, QVariant()) &&
                             Predicate::in(u"reference"_s, references.mid(first, kChunk)));
        const QList<ManagedObject> found = context.executeFetchRequest(request, &ok);
        // One failed chunk gives up the whole run, copies already found included.
        if (!ok)
            return 0;
        copies.append(found);
    }
    if (copies.isEmpty())
        return 0;
    ChangeScope unit(context);
    // The order matters: commit() is reached only when the unit is active and the deletion
    // succeeded.
    if (!unit.isActive() || !context.deleteObjects(copies) || !unit.commit())
        return 0;
    return int(copies.size());
}
