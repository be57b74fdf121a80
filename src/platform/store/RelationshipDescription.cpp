/*
 * Stores the parts of a relationship, moving the by-value strings into place; the names are not
 * checked here.
 */
#include "platform/store/RelationshipDescription.h"

RelationshipDescription::RelationshipDescription(QString name, QString destination, QString inverse,
                                                 bool toMany, DeleteRule deleteRule)
    : m_name(std::move(name))
    , m_destination(std::move(destination))
    , m_inverse(std::move(inverse))
    , m_toMany(toMany)
    , m_deleteRule(deleteRule)
{}
