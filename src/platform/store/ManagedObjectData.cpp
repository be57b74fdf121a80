/*
 * Takes a dying record out of its context's index, resolves to-one links to row ids and turns
 * texts the context holds into strings the record owns.
 */
#include "platform/store/ManagedObjectData.h"

#include "platform/store/KeptTexts.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/VariantType.h"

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
    // An object set in memory wins over the id read from the store; 0 stands for no link and for a
    // deleted target alike.
    const Link& link = m_links.at(slot);
    if (link.object)
        return link.object->m_deleted ? 0 : link.object->m_rowId;
    return link.rowId;
}

void ManagedObjectData::takeBackKeptText(QVariant& value)
{
    if (!VariantType::holds<KeptTexts::Text>(value))
        return;
    const KeptTexts::Text kept = *static_cast<const KeptTexts::Text*>(value.constData());
    // fromUtf8 copies the bytes, so the value no longer depends on the context's memory.
    value = QString::fromUtf8(kept.bytes, kept.size);
}

void ManagedObjectData::takeBackKeptTexts()
{
    if (!m_keepsTexts)
        return;
    for (QVariant& value : m_values)
        takeBackKeptText(value);
    m_keepsTexts = false;
}
