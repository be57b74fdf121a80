#pragma once

#include "platform/store/FetchRequest.h"

#include <QVariant>

class ManagedObjectContext;
class TerritoryFSA;

// The fetches that several screens rely on, so they all ask the store the same question.
class SharedFetches
{
public:
    // Orders by reference descending (numeric-aware), then datecreated descending; batches of 2000.
    static QList<SortDescriptor> orderSortDescriptors();
    static FetchRequest orderListRequest();

    // A draft is in progress for an HCP: projectcode "DRAFT" and shipping_addressid containing
    // (ignoring case) the HCP's shiptoaddressid.
    static Predicate draftInProgressPredicate(const QString& shiptoaddressid);
    static bool hasDraftInProgress(ManagedObjectContext& context, const QString& shiptoaddressid);

    // The single Tokenized_Credentials row, id "current_rep".
    static QString currentCredentialsId();
    static FetchRequest currentCredentialsRequest();

    // TerritoryFSA rows sorted by fsa ascending; the lookup matches fsa containing, ignoring
    // case, the whole postal code or its first three characters (the whole code when shorter).
    static FetchRequest territoryFsaRequest();
    static Predicate postalAreaPredicate(const QString& postalCode);
    static QList<TerritoryFSA> lookUpPostalAreas(ManagedObjectContext& context,
                                                 const QString& postalCode, bool* ok = nullptr);

    // Working lines and allocations; values compare with their kind, as stored.
    static Predicate activeOrderPredicate(const QVariant& territoryid, const QVariant& productid);
    static Predicate activeOrderLotPredicate(const QVariant& productid,
                                             const QVariant& productlotnumber);
    static Predicate allocationPredicate(const QVariant& territoryid);
    // The forms an identifier may be stored in: its text, and for a text of digits also the
    // number (allocation rows keep the kind the server sent); an absent value is nil.
    static QVariantList storedForms(const QVariant& value);

    // HCPs sorted by lastname, in sections by sectionTitle.
    static FetchRequest hcpListRequest();
    static QString hcpSectionKeyPath();
};
