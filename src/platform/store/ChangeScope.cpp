/*
 * Ties a change scope of the context to an object's lifetime: the first commit or rollback clears
 * the flag, so the destructor does not end it again, even after a failed commit.
 */
#include "platform/store/ChangeScope.h"

#include "platform/store/ManagedObjectContext.h"

ChangeScope::ChangeScope(ManagedObjectContext& context)
    : m_context(context)
    , m_active(context.beginChangeScope())
{}

ChangeScope::~ChangeScope()
{
    rollback();
}

bool ChangeScope::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    return m_context.commitChangeScope();
}

void ChangeScope::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_context.rollbackChangeScope();
}
