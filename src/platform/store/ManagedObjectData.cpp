#include "platform/store/ManagedObjectData.h"

#include "platform/store/ManagedObjectContext.h"

ManagedObjectData::ManagedObjectData(std::shared_ptr<ManagedObjectContext*> context,
                                     const EntityDescription* entity)
    : m_context(std::move(context))
    , m_entity(entity)
{}

ManagedObjectData::~ManagedObjectData()
{
    // Most records go unlisted (new ones written unheld): nothing to take out then.
    if (!m_listed)
        return;
    if (ManagedObjectContext* owner = context())
        owner->forgetObject(this);
}

qint64 ManagedObjectData::linkedRowId(int slot) const
{
    const Link& link = m_links.at(slot);
    if (link.object)
        return link.object->m_deleted ? 0 : link.object->m_rowId;
    return link.rowId;
}
