/*
 * Turns a scope number and the typed search text into the order list's fetch request. predicate()
 * joins the scope's status condition with one condition per search piece, and fetchRequest() puts
 * the result on the shared list request. The button titles are made here too, since their
 * positions must agree with the scope numbers.
 */
#include "orders/OrderListQuery.h"

#include "login/ClientTable.h"
#include "platform/foundation/Localization.h"
#include "store/OrderVocabulary.h"
#include "store/SharedFetches.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QVariantList variants(const QStringList& texts)
{
    QVariantList values;
    values.reserve(texts.size());
    for (const QString& text : texts)
        values.append(text);
    return values;
}
} // namespace

QStringList OrderListQuery::scopeStatuses(int scope)
{
    switch (scope) {
    // All shares the draft status because statusPredicate() negates the list for it.
    case All:
    case Draft:
        return {OrderVocabulary::statusDraft()};
    case InProgress:
        return {OrderVocabulary::statusActive(), OrderVocabulary::statusNew(),
                OrderVocabulary::statusReadyForShipping(),
                OrderVocabulary::statusSentToWarehouse()};
    case OnHold:
        return {OrderVocabulary::statusOnHold()};
    case Shipped:
        return {OrderVocabulary::statusShipped()};
    case Cancelled:
        return {OrderVocabulary::statusCancelled()};
    case Disbursement:
        return {OrderVocabulary::statusDisbursement()};
    case CallReport:
        return {OrderVocabulary::statusCallReport()};
    default:
        return {};
    }
}

Predicate OrderListQuery::statusPredicate(int scope)
{
    // Checked first, since an unknown scope such as 8 has no statuses to compare with.
    if (scope < 0 || scope >= scopeCount)
        return Predicate::alwaysFalse();
    const Predicate in = Predicate::in(u"status"_s, variants(scopeStatuses(scope)));
    // An order without a status is not a draft: "All" lists it.
    return scope == All ? !in : in;
}

// Without a client name the draft button stays. Only the given name is lower-cased, so the
// constant has to be in lower case to match.
bool OrderListQuery::hidesDraftScope(const OptionalText& clientName)
{
    return clientName && clientName->toLower() == ClientTable::clientWithoutDraftScope();
}

QStringList OrderListQuery::scopeButtonTitles(const OptionalText& clientName)
{
    QStringList titles;
    for (const char* title : {"All", "In Progress", "On Hold", "Shipped", "Cancelled"})
        titles.append(localized(QLatin1String(title)));
    // Draft has the highest index among the buttons, 5, so leaving it out shifts no other button
    // away from its scope.
    if (!hidesDraftScope(clientName))
        titles.append(localized(u"**Draft**"_s));
    return titles;
}

// " Ann   Lee " gives "Ann" and "Lee"; the extra blanks make empty parts that are dropped. A tab
// inside a part does not split it.
QStringList OrderListQuery::searchPieces(const QString& text)
{
    QStringList pieces;
    for (const QString& part : text.split(u' ')) {
        const QString piece = part.trimmed();
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    return pieces;
}

// One matching field is enough for a piece.
Predicate OrderListQuery::piecePredicate(const QString& piece)
{
    const TextFolding::Options folding =
        TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive;
    QList<Predicate> any;
    for (const char* key :
         {"shipping_lastname", "shipping_firstname", "shipping_postalcode", "reference"})
        any.append(Predicate::contains(QLatin1String(key), piece, folding));
    return Predicate::any(any);
}

// "ann 123" demands the status, "ann" in some field and "123" in some field, not necessarily the
// same one. Text that is empty or blank leaves the status condition alone.
Predicate OrderListQuery::predicate(int scope, const QString& searchText)
{
    QList<Predicate> all{statusPredicate(scope)};
    for (const QString& piece : searchPieces(searchText))
        all.append(piecePredicate(piece));
    return all.size() == 1 ? all.first() : Predicate::all(all);
}

FetchRequest OrderListQuery::fetchRequest(int scope, const QString& searchText)
{
    FetchRequest request = SharedFetches::orderListRequest();
    request.setPredicate(predicate(scope, searchText));
    return request;
}
