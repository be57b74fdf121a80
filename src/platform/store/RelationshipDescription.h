#pragma once

#include <QString>

// One relationship of an entity: to-one (stored as a column holding the related row) or
// to-many (the rows of the destination whose inverse to-one points here), with its delete rule.
class RelationshipDescription
{
public:
    enum class DeleteRule { Nullify, Cascade };

    RelationshipDescription() = default;
    RelationshipDescription(QString name, QString destination, QString inverse, bool toMany,
                            DeleteRule deleteRule);

    const QString& name() const { return m_name; }
    const QString& destinationEntityName() const { return m_destination; }
    const QString& inverseName() const { return m_inverse; }
    bool isToMany() const { return m_toMany; }
    DeleteRule deleteRule() const { return m_deleteRule; }

private:
    QString m_name;
    QString m_destination;
    QString m_inverse;
    bool m_toMany = false;
    DeleteRule m_deleteRule = DeleteRule::Nullify;
};
