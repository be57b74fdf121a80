/*
 * Builds the entity list of a store, checks that its relationships pair up and reduces its shape
 * to a version number. Entities are added first and found by name through the name table; validate
 * and versionHash then walk them in the order they were added. The coordinator validates the model
 * before it opens a store, and compares the hash with the number in the file to decide whether the
 * tables need an update.
 */
#include "platform/store/ManagedObjectModel.h"

ManagedObjectModel::ManagedObjectModel(QString name)
    : m_name(std::move(name))
{}

EntityDescription& ManagedObjectModel::addEntity(const QString& name)
{
    Q_ASSERT(!m_entityIndex.contains(name));
    // The index is the position in the vector, so the first entity gets 0. Each entity sits behind
    // a unique_ptr, so the returned reference stays valid while more are added.
    const int index = int(m_entities.size());
    m_entities.push_back(std::make_unique<EntityDescription>(name));
    m_entities.back()->setIndex(index);
    m_entityIndex.insert(name, index);
    return *m_entities.back();
}

const EntityDescription* ManagedObjectModel::entity(const QString& name) const
{
    const int index = m_entityIndex.position(name);
    return index < 0 ? nullptr : m_entities.at(size_t(index)).get();
}

bool ManagedObjectModel::validate(QString* error) const
{
    for (const auto& entity : m_entities) {
        for (const RelationshipDescription& relationship : entity->relationships()) {
            const EntityDescription* destination =
                this->entity(relationship.destinationEntityName());
            // An unknown destination gives -1 like a missing inverse, so both end in the same
            // message.
            const int inverseIndex =
                destination ? destination->relationshipIndex(relationship.inverseName()) : -1;
            bool ok = inverseIndex >= 0;
            if (ok) {
                const RelationshipDescription& inverse =
                    destination->relationships().at(inverseIndex);
                // One side of each pair is a to-one: the column lives there.
                ok = inverse.destinationEntityName() == entity->name() &&
                     inverse.inverseName() == relationship.name() &&
                     inverse.isToMany() != relationship.isToMany();
            }
            if (!ok) {
                if (error)
                    *error = QStringLiteral("relationship %1.%2 has no matching inverse")
                                 .arg(entity->name(), relationship.name());
                return false;
            }
        }
    }
    return true;
}

qint32 ManagedObjectModel::versionHash() const
{
    // FNV-1a over a canonical text of the shape; derived values are not stored, so not hashed.
    quint32 hash = 2166136261u;
    const auto feed = [&hash](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        for (const char c : bytes) {
            hash ^= quint8(c);
            hash *= 16777619u;
        }
        // A closing newline byte keeps neighbours apart: "ab", "c" and "a", "bc" do not feed the
        // same bytes.
        hash ^= 0x0a;
        hash *= 16777619u;
    };
    for (const auto& entity : m_entities) {
        feed(QStringLiteral("E:") + entity->name());
        for (const AttributeDescription& attribute : entity->attributes())
            feed(QStringLiteral("A:") + attribute.name() + QLatin1Char(':') +
                 AttributeDescription::kindName(attribute.kind()));
        for (const RelationshipDescription& relationship : entity->relationships())
            feed(QStringLiteral("R:") + relationship.name() + QLatin1Char(':') +
                 relationship.destinationEntityName() + QLatin1Char(':') +
                 relationship.inverseName() +
                 (relationship.isToMany() ? QStringLiteral(":many") : QStringLiteral(":one")));
    }
    // Dropping the top bit keeps the number non-negative; 0 becomes 1 because a new SQLite file
    // has user_version 0 and would pass as up to date.
    const qint32 value = qint32(hash & 0x7fffffffu);
    return value == 0 ? 1 : value;
}
