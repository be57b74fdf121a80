#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/FetchRequest.h"

#include <QStringList>

// What the order list shows: the status scopes of its search bar, the search text split into
// pieces that must each be found in a name, the postal code or the reference, and the order
// of the cards. Plain values, so tests reach them without widgets.
class OrderListQuery
{
public:
    enum Scope {
        All = 0, // every order but drafts
        InProgress = 1,
        OnHold = 2,
        Shipped = 3,
        Cancelled = 4,
        Draft = 5,
        Disbursement = 6, // no button reaches it
        CallReport = 7,   // no button reaches it
    };
    static constexpr int scopeCount = 8;

    // The cache the list's result set is kept under (the related-order picker shares it).
    static QString cacheName() { return QStringLiteral("OrderList"); }

    // The statuses a scope lists (for All: the one it leaves out).
    static QStringList scopeStatuses(int scope);
    // "NOT status IN (...)" for All, "status IN (...)" otherwise; an index outside the table
    // lists nothing.
    static Predicate statusPredicate(int scope);

    // The scope buttons, localised: indexes 0 to 5, without the draft button for the client
    // that keeps no drafts (its name compared lower-cased).
    static QStringList scopeButtonTitles(const OptionalText& clientName);
    static bool hidesDraftScope(const OptionalText& clientName);

    // The text split at each single blank, each piece trimmed of white space, empty pieces
    // left out.
    static QStringList searchPieces(const QString& text);
    // The piece, case- and diacritic-insensitively, inside the last name, the first name, the
    // postal code or the reference (always bound as a value, so any character is literal).
    static Predicate piecePredicate(const QString& piece);
    static Predicate predicate(int scope, const QString& searchText);

    // Entity Order, the scope and search predicates, reference descending numeric-aware, then
    // datecreated descending; batches of 2000.
    static FetchRequest fetchRequest(int scope, const QString& searchText);
};
