/*
 * Sorts the stored orders into four status groups and supplies each group's title and colour.
 * count() asks the store for the number of orders per status and hands the pairs to
 * fromStatusCounts(), which looks each status up through statusesOf(). Nothing is kept between
 * calls, so a new count means a new read.
 */
#include "dashboard/OrderStatusCounts.h"

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Theme.h"
#include "store/Order.h"
#include "store/OrderVocabulary.h"

using namespace Qt::Literals::StringLiterals;

// An index outside 1..4 gives an empty list, which matches no status.
QStringList OrderStatusCounts::statusesOf(int group)
{
    switch (group) {
    case 1:
        return {OrderVocabulary::statusActive(), OrderVocabulary::statusNew(),
                OrderVocabulary::statusReadyForShipping(),
                OrderVocabulary::statusSentToWarehouse()};
    case 2:
        return {OrderVocabulary::statusOnHold()};
    case 3:
        return {OrderVocabulary::statusShipped()};
    case 4:
        return {OrderVocabulary::statusCancelled()};
    default:
        return {};
    }
}

QString OrderStatusCounts::titleOf(int group)
{
    switch (group) {
    case 1:
        return u"In Progress"_s;
    case 2:
        return u"On Hold"_s;
    case 3:
        return u"Shipped"_s;
    case 4:
        return u"Cancelled"_s;
    default:
        return {};
    }
}

QColor OrderStatusCounts::colourOf(int group)
{
    switch (group) {
    case 1:
        return Theme::rgb(0.64, 0.86, 0.07);
    case 2:
        return Theme::rgb(0.48, 0.7, 0.01);
    case 3:
        return Theme::rgb(0.36, 0.54, 0.01);
    case 4:
        return Theme::rgb(0.02, 0.42, 0.39);
    default:
        return {};
    }
}

// A status in no group raises the total alone, so the groups may add up to less than the total.
// For example, 5 shipped orders, 2 drafts and 1 without a status give a total of 6 and groups 0,
// 0, 5, 0.
OrderStatusCounts::Counts
OrderStatusCounts::fromStatusCounts(const QList<QPair<QVariant, qint64>>& statusCounts)
{
    Counts counts;
    for (const auto& [status, number] : statusCounts) {
        // Only a text status can equal a group's text; any other value counts in the total.
        const bool isText = status.typeId() == QMetaType::QString;
        const QString text = isText ? status.toString() : QString();
        if (isText && text == OrderVocabulary::statusDraft())
            continue;
        counts.total += number;
        if (!isText)
            continue;
        for (int group = 1; group <= groupCount; ++group) {
            if (statusesOf(group).contains(text)) {
                counts.groups.at(std::size_t(group - 1)) += number;
                break;
            }
        }
    }
    return counts;
}

std::optional<OrderStatusCounts::Counts> OrderStatusCounts::count(ManagedObjectContext& context)
{
    bool ok = false;
    const auto statusCounts =
        context.countsGroupedBy(FetchRequest(Order::entityName()), u"status"_s, &ok);
    // An empty result keeps a failed read distinct from a store with zero orders.
    if (!ok)
        return std::nullopt;
    return fromStatusCounts(statusCounts);
}
