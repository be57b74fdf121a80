#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <QString>
#include <QVariant>

class ManagedObjectContext;

// What the product picker lists and adds: for a sample request the allocations of the
// request's territory, for a disbursement the batches of the representative's own stock; the
// row texts; the test that refuses a product (or batch) the request already has; and the
// working line made from a chosen row.
class ProductChoiceRules
{
public:
    // The Done button tests a sample request's product within the territory; the segue back
    // to the form tests it in every territory.
    enum class ConfirmPath { DoneButton, Segue };

    static bool isDisbursement(const OptionalText& mode);

    // Sorted by product name, in batches of 20; the search text is only ever a value.
    static FetchRequest listRequest(bool disbursement, const QVariant& territory,
                                    const QString& searchText);

    // "name  description" (cut to 80 characters and "..." when longer) for an allocation,
    // "name  lot" for a batch.
    static QString title(const ManagedObject& row, bool disbursement);
    // The smaller of the available allocation and the order maximum ("%g"; a missing value
    // counts as 0), or a batch's quantity available.
    static QString detail(const ManagedObject& row, bool disbursement);

    // The working lines that already hold the row's product (or batch).
    static Predicate duplicatePredicate(const ManagedObject& row, bool disbursement,
                                        ConfirmPath path, const QVariant& territory);
    static bool isDuplicate(ManagedObjectContext& context, const ManagedObject& row,
                            bool disbursement, ConfirmPath path, const QVariant& territory);

    // One new ActiveOrder row from the chosen row, its values copied unchanged; not saved.
    static ManagedObject insertWorkingLine(ManagedObjectContext& context, const ManagedObject& row,
                                           bool disbursement);

    static constexpr int titleLimit = 80;
};
