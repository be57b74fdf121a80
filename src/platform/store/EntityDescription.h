#pragma once

#include "platform/store/AttributeDescription.h"
#include "platform/store/NameTable.h"
#include "platform/store/RelationshipDescription.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class ManagedObject;

// One entity of a model: its attributes (one column each), its relationships (a to-one is a
// column holding the related row id) and values derived from a row in code, such as a section
// title.
class EntityDescription
{
public:
    using DerivedValue = std::function<QVariant(const ManagedObject&)>;

    explicit EntityDescription(QString name);

    const QString& name() const { return m_name; }
    // Position in the model; set when the model adds the entity.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    EntityDescription& addAttribute(const QString& name, AttributeDescription::Kind kind);
    EntityDescription& addToOne(const QString& name, const QString& destination,
                                const QString& inverse);
    EntityDescription& addToMany(const QString& name, const QString& destination,
                                 const QString& inverse,
                                 RelationshipDescription::DeleteRule deleteRule);
    EntityDescription& addDerivedValue(const QString& name, DerivedValue value);

    const QList<AttributeDescription>& attributes() const { return m_attributes; }
    const QList<RelationshipDescription>& relationships() const { return m_relationships; }
    Q_ALWAYS_INLINE int attributeIndex(QStringView name) const
    {
        return m_attributeIndex.position(name);
    }
    int relationshipIndex(QStringView name) const { return m_relationshipIndex.position(name); }
    // The slot among the to-one relationships (-1 for a to-many one).
    int toOneSlot(int relationshipIndex) const { return m_toOneSlots.at(relationshipIndex); }
    // Relationship indexes of the to-one relationships, in slot order.
    const QList<int>& toOneRelationships() const { return m_toOneRelationships; }
    bool hasToMany() const { return m_toOneRelationships.size() != m_relationships.size(); }
    const DerivedValue* derivedValue(const QString& name) const;

private:
    QString m_name;
    int m_index = -1;
    QList<AttributeDescription> m_attributes;
    NameTable m_attributeIndex;
    QList<RelationshipDescription> m_relationships;
    NameTable m_relationshipIndex;
    QList<int> m_toOneSlots;
    QList<int> m_toOneRelationships;
    QHash<QString, DerivedValue> m_derived;
};
