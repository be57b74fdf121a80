/*
 * Builds the predicates, sort orders and fetch requests that are shared between callers. Most
 * functions only describe a query and touch no store; hasDraftInProgress() and lookUpPostalAreas()
 * run theirs on the context passed in. The class keeps no state, so each call returns a fresh
 * request that the caller may narrow further, as the postal lookup does.
 */
#include "store/SharedFetches.h"

#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/HealthCareProfessional.h"
#include "store/Order.h"
#include "store/OrderVocabulary.h"
#include "store/TerritoryFSA.h"

using namespace Qt::Literals::StringLiterals;

QList<SortDescriptor> SharedFetches::orderSortDescriptors()
{
    // The reference comes first and is compared by locale with digit runs as numbers; the date
    // only separates equal references.
    return {SortDescriptor(u"reference"_s, false, SortDescriptor::Comparison::LocalizedStandard),
            SortDescriptor(u"datecreated"_s, false)};
}

FetchRequest SharedFetches::orderListRequest()
{
    FetchRequest request(Order::entityName());
    request.setSortDescriptors(orderSortDescriptors());
    request.setFetchBatchSize(2000);
    return request;
}

Predicate SharedFetches::draftInProgressPredicate(const QString& shiptoaddressid)
{
    // Both conditions must hold. The address test is a substring match, so the id "12" also finds
    // a draft stored with "3124".
    return Predicate::equal(u"projectcode"_s, OrderVocabulary::projectCodeDraft()) &&
           Predicate::contains(u"shipping_addressid"_s, shiptoaddressid,
                               TextFolding::CaseInsensitive);
}

bool SharedFetches::hasDraftInProgress(ManagedObjectContext& context,
                                       const QString& shiptoaddressid)
{
    FetchRequest request(Order::entityName());
    request.setPredicate(draftInProgressPredicate(shiptoaddressid));
    // Counts instead of loading the orders. No status is requested, so a store that cannot answer
    // gives 0 and reads as no draft.
    return context.countForFetchRequest(request) > 0;
}

QString SharedFetches::currentCredentialsId()
{
    return u"current_rep"_s;
}

FetchRequest SharedFetches::currentCredentialsRequest()
{
    FetchRequest request(u"Tokenized_Credentials"_s);
    request.setPredicate(Predicate::equal(u"id"_s, currentCredentialsId()));
    return request;
}

FetchRequest SharedFetches::territoryFsaRequest()
{
    FetchRequest request(TerritoryFSA::entityName());
    request.setSortDescriptors({SortDescriptor(u"fsa"_s)});
    return request;
}

Predicate SharedFetches::postalAreaPredicate(const QString& postalCode)
{
    // For "K1A 0B1" the prefix is "K1A", which finds a row whose fsa is "K1A" although that row
    // does not contain the full code. For "K1" both tests use "K1".
    const QString prefix = postalCode.size() > 3 ? postalCode.left(3) : postalCode;
    return Predicate::contains(u"fsa"_s, postalCode, TextFolding::CaseInsensitive) ||
           Predicate::contains(u"fsa"_s, prefix, TextFolding::CaseInsensitive);
}

QList<TerritoryFSA> SharedFetches::lookUpPostalAreas(ManagedObjectContext& context,
                                                     const QString& postalCode, bool* ok)
{
    FetchRequest request = territoryFsaRequest();
    request.setPredicate(postalAreaPredicate(postalCode));
    // An empty list can mean no match or a failed fetch; pass ok to tell them apart.
    return ManagedObject::listAs<TerritoryFSA>(context.executeFetchRequest(request, ok));
}

Predicate SharedFetches::activeOrderPredicate(const QVariant& territoryid,
                                              const QVariant& productid)
{
    // Values match by kind as well as content, so text "42" does not find a stored number 42.
    // storedForms() supplies both forms.
    return Predicate::equal(u"territoryid"_s, territoryid) &&
           Predicate::equal(u"productid"_s, productid);
}

Predicate SharedFetches::activeOrderLotPredicate(const QVariant& productid,
                                                 const QVariant& productlotnumber)
{
    return Predicate::equal(u"productid"_s, productid) &&
           Predicate::equal(u"productlotnumber"_s, productlotnumber);
}

Predicate SharedFetches::allocationPredicate(const QVariant& territoryid)
{
    return Predicate::equal(u"territoryid"_s, territoryid);
}

QVariantList SharedFetches::storedForms(const QVariant& value)
{
    const std::optional<QString> text = ValueText::variantText(value);
    // An absent value yields a list with one null entry, not an empty list, so the caller still
    // has something to compare with.
    if (!text)
        return {QVariant()};
    QVariantList forms{*text};
    bool digits = false;
    const qint64 number = text->toLongLong(&digits);
    // The number is added only if it prints back to the same text. "42" gives "42" and 42; "007"
    // gives only the text, as 7 prints as "7"; digits too large for 64 bits fail to convert and
    // also stay text.
    if (digits && QString::number(number) == *text)
        forms.append(number);
    return forms;
}

FetchRequest SharedFetches::hcpListRequest()
{
    FetchRequest request(HealthCareProfessional::entityName());
    request.setSortDescriptors({SortDescriptor(u"lastname"_s)});
    return request;
}

QString SharedFetches::hcpSectionKeyPath()
{
    // Kept apart from the request, which sorts by lastname only; a sectioned list needs both.
    return u"sectionTitle"_s;
}
