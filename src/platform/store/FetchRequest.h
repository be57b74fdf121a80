#pragma once

#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <QList>
#include <QString>

// What to fetch: an entity, an optional predicate, sort keys and a limit. Without sort keys the
// rows come in insertion order.
class FetchRequest
{
public:
    FetchRequest() = default;
    explicit FetchRequest(QString entityName);

    const QString& entityName() const { return m_entityName; }
    void setEntityName(const QString& name) { m_entityName = name; }

    const Predicate& predicate() const { return m_predicate; }
    void setPredicate(const Predicate& predicate) { m_predicate = predicate; }

    const QList<SortDescriptor>& sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const QList<SortDescriptor>& sortDescriptors)
    {
        m_sortDescriptors = sortDescriptors;
    }

    // 0: no limit.
    int fetchLimit() const { return m_fetchLimit; }
    void setFetchLimit(int limit) { m_fetchLimit = limit; }

    // Accepted for callers that name one; rows are read in one pass whatever it says.
    int fetchBatchSize() const { return m_fetchBatchSize; }
    void setFetchBatchSize(int size) { m_fetchBatchSize = size; }

private:
    QString m_entityName;
    Predicate m_predicate;
    QList<SortDescriptor> m_sortDescriptors;
    int m_fetchLimit = 0;
    int m_fetchBatchSize = 0;
};
