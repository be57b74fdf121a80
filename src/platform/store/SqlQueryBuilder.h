#pragma once

#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"

#include <QString>
#include <QVariantList>

// Turns fetch requests into SQL text with placeholders plus the values to bind. Every value a
// caller passes ends up in the value list; the text holds only identifiers from the model and
// constants of the engine.
class SqlQueryBuilder
{
public:
    static QString quoted(const QString& identifier);
    // "Z_PK" followed by the entity's attribute and to-one columns.
    static QString columnList(const EntityDescription& entity);

    static bool select(const EntityDescription& entity, const QString& columns,
                       const FetchRequest& request, QString& sql, QVariantList& values,
                       QString* error);
    static bool count(const EntityDescription& entity, const FetchRequest& request, QString& sql,
                      QVariantList& values, QString* error);
    // One row per distinct value of the attribute among the rows the request selects: the value
    // (NULL for absent), then how many rows hold it. The request's sort keys and limit are not
    // used.
    static bool countGroupedBy(const EntityDescription& entity, const FetchRequest& request,
                               const QString& attribute, QString& sql, QVariantList& values,
                               QString* error);

    // Each condition yields 0 or 1, never NULL, so NOT and OR keep two-valued logic over absent
    // values.
    static bool appendCondition(const EntityDescription& entity, const Predicate& predicate,
                                QString& sql, QVariantList& values, QString* error);
    static bool appendOrder(const EntityDescription& entity,
                            const QList<SortDescriptor>& sortDescriptors, QString& sql,
                            QString* error);
};
