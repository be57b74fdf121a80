#pragma once

class ManagedObjectContext;

// A unit of changes of the context that is stored whole or not at all (see
// ManagedObjectContext::beginChangeScope). Left without commit, it rolls back.
class ChangeScope
{
public:
    explicit ChangeScope(ManagedObjectContext& context);
    ~ChangeScope();
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

    // False when the scope could not begin (what was pending could not be stored).
    bool isActive() const { return m_active; }
    // Stores the unit; false when that failed, and everything is as before the scope then.
    bool commit();
    void rollback();

private:
    ManagedObjectContext& m_context;
    bool m_active = false;
};
