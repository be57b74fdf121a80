/*
 * Builds an entity through chained add calls and answers lookups by name. The order of the calls
 * fixes the positions of attributes and relationships. Two lists link relationships and to-one
 * slots in both directions and must grow together with the relationship list.
 */
#include "platform/store/EntityDescription.h"

EntityDescription::EntityDescription(QString name)
    : m_name(std::move(name))
{}

EntityDescription& EntityDescription::addAttribute(const QString& name,
                                                   AttributeDescription::Kind kind)
{
    // Attributes and relationships share one set of names; this is checked only in builds with
    // assertions.
    Q_ASSERT(!m_attributeIndex.contains(name) && !m_relationshipIndex.contains(name));
    m_attributeIndex.insert(name, int(m_attributes.size()));
    m_attributes.append(AttributeDescription(name, kind));
    return *this;
}

EntityDescription& EntityDescription::addToOne(const QString& name, const QString& destination,
                                               const QString& inverse)
{
    Q_ASSERT(!m_attributeIndex.contains(name) && !m_relationshipIndex.contains(name));
    const int index = int(m_relationships.size());
    m_relationshipIndex.insert(name, index);
    m_relationships.append(RelationshipDescription(name, destination, inverse, false,
                                                   RelationshipDescription::DeleteRule::Nullify));
    // If one to-many was added before this first to-one, the relationship index is 1 and the slot
    // 0: this list gets 0, the next one 1.
    m_toOneSlots.append(int(m_toOneRelationships.size()));
    m_toOneRelationships.append(index);
    return *this;
}

EntityDescription& EntityDescription::addToMany(const QString& name, const QString& destination,
                                                const QString& inverse,
                                                RelationshipDescription::DeleteRule deleteRule)
{
    Q_ASSERT(!m_attributeIndex.contains(name) && !m_relationshipIndex.contains(name));
    m_relationshipIndex.insert(name, int(m_relationships.size()));
    m_relationships.append(RelationshipDescription(name, destination, inverse, true, deleteRule));
    // The placeholder keeps this list as long as the relationships, so toOneSlot can index it
    // directly.
    m_toOneSlots.append(-1);
    return *this;
}

EntityDescription& EntityDescription::addDerivedValue(const QString& name, DerivedValue value)
{
    // A second value under the same name replaces the first.
    m_derived.insert(name, std::move(value));
    return *this;
}

const EntityDescription::DerivedValue* EntityDescription::derivedValue(const QString& name) const
{
    const auto it = m_derived.constFind(name);
    // The pointer leads into the hash, so adding another derived value may invalidate it.
    return it == m_derived.constEnd() ? nullptr : &it.value();
}
