#pragma once

#include <QList>
#include <QVariant>

#include <memory>
#include <vector>

class EntityDescription;
class ManagedObjectContext;

// The shared state behind the handles of one record: its values, to-one links and where it
// stands against the store (not yet written, changed, deleted). Owned by the handles; the
// context keeps a non-owning index of the live ones.
class ManagedObjectData : public std::enable_shared_from_this<ManagedObjectData>
{
public:
    struct Link
    {
        qint64 rowId = 0;                          // as read from the store
        std::shared_ptr<ManagedObjectData> object; // as set in memory (may not be written yet)
    };

    ManagedObjectData(std::shared_ptr<ManagedObjectContext*> context,
                      const EntityDescription* entity);
    ~ManagedObjectData();
    ManagedObjectData(const ManagedObjectData&) = delete;
    ManagedObjectData& operator=(const ManagedObjectData&) = delete;

    // The context, or nullptr once it is gone.
    ManagedObjectContext* context() const { return *m_context; }
    qint64 linkedRowId(int slot) const;
    // The texts a new record has its context keep for its insert (m_keepsTexts) become strings
    // of its own again, for a record that outlives them: one still held when written, or taken
    // out of the queue unwritten.
    void takeBackKeptTexts();
    // The value at index, a kept text read back first.
    const QVariant& valueAt(qsizetype index)
    {
        if (m_keepsTexts)
            takeBackKeptText(m_values.data()[index]);
        return m_values.at(index);
    }
    static void takeBackKeptText(QVariant& value);

    std::shared_ptr<ManagedObjectContext*> m_context;
    const EntityDescription* m_entity;
    qint64 m_rowId = 0;
    QList<QVariant> m_values;
    QList<Link> m_links;
    bool m_deleted = false;
    bool m_needsInsert = false;
    bool m_needsUpdate = false;
    bool m_linksChanged = false; // a to-one link was set since the last write
    // The attributes set since the last write of a stored record (empty: none).
    std::vector<bool> m_changedValues;
    bool m_queued = false;
    // Some values are texts the context keeps for the record's insert (KeptTexts::Text).
    bool m_keepsTexts = false;
    // In the context's table of live records by row id. A new record that only the context's
    // queue held when it was written is never listed: nothing can ask for it again.
    bool m_listed = false;
};
