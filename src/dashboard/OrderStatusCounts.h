#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

class ManagedObjectContext;

// The Home screen's order counts: every stored order but drafts (orders without a status
// included), and the four status groups of the ring graphs, compared exactly and
// case-sensitively. One grouped read of the store gives all five.
class OrderStatusCounts
{
public:
    static constexpr int groupCount = 4; // In Progress, On Hold, Shipped, Cancelled

    struct Counts
    {
        qint64 total = 0;
        std::array<qint64, groupCount> groups{}; // by group index 1..4, at 0..3

        qint64 group(int index) const { return groups.at(std::size_t(index - 1)); }
    };

    // Group 1..4: its statuses, title (a localisation key) and colour.
    static QStringList statusesOf(int group);
    static QString titleOf(int group);
    static QColor colourOf(int group);

    // The counts from (status, number of orders) pairs; an absent status is an invalid value.
    static Counts fromStatusCounts(const QList<QPair<QVariant, qint64>>& statusCounts);
    // The counts of the stored orders; nothing when the store could not be read.
    static std::optional<Counts> count(ManagedObjectContext& context);
};
