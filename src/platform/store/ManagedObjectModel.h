#pragma once

#include "platform/store/EntityDescription.h"

#include "platform/store/NameTable.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// The description of a store: its entities with their attributes and relationships. The
// version hash changes whenever the shape changes, which tells an opened store to add what it
// lacks.
class ManagedObjectModel
{
public:
    explicit ManagedObjectModel(QString name);

    const QString& name() const { return m_name; }

    EntityDescription& addEntity(const QString& name);
    const EntityDescription* entity(const QString& name) const;
    const EntityDescription& entityAt(int index) const { return *m_entities.at(size_t(index)); }
    int entityCount() const { return int(m_entities.size()); }

    // Every relationship names an existing destination whose inverse points back.
    bool validate(QString* error) const;
    // A stable 31-bit hash of the entity, attribute and relationship names and kinds; never 0.
    qint32 versionHash() const;

private:
    QString m_name;
    std::vector<std::unique_ptr<EntityDescription>> m_entities;
    NameTable m_entityIndex;
};
