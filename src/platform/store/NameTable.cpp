#include "platform/store/NameTable.h"

#include <algorithm>
#include <array>

void NameTable::insert(const QString& name, int position)
{
    bool replaced = false;
    for (Slot& entry : m_entries) {
        if (entry.name == name) {
            entry.position = position;
            replaced = true;
        }
    }
    if (replaced) {
        Slot& slot = m_slots[hash(name, m_mix) & (m_slots.size() - 1)];
        slot.position = position;
        return;
    }
    // A name beyond Latin-1 has no Latin-1 form, and no Latin-1 name finds it.
    bool latin1 = true;
    for (const QChar c : name)
        latin1 = latin1 && c.unicode() < 0x100;
    m_entries.push_back({name, position, latin1 ? name.toLatin1() : QByteArray()});
    // Most names find their slot free in the table as it is.
    if (!m_slots.empty() && m_slots.size() >= m_entries.size() * 2) {
        Slot& slot = m_slots[hash(name, m_mix) & (m_slots.size() - 1)];
        if (slot.position < 0) {
            slot = m_entries.back();
            return;
        }
    }
    // Grow the table and change the seed until every name has a slot of its own; with the table
    // at least four times the names this takes a few tries. Names the cheap hash cannot tell
    // apart at all (same length and the same three characters) need the full hash.
    m_full = hasCheapTwins();
    size_t size = 16;
    while (size < m_entries.size() * 4)
        size *= 2;
    for (;; size *= 2) {
        std::vector<Slot> table(size);
        for (size_t seed = 0; seed < 64; ++seed) {
            const Mix mix = mixFor(seed);
            if (place(table, mix)) {
                m_slots = std::move(table);
                m_mask = m_slots.size() - 1;
                m_mix = mix;
                return;
            }
        }
    }
}

bool NameTable::hasCheapTwins() const
{
    std::vector<std::array<size_t, 4>> keys;
    keys.reserve(m_entries.size());
    for (const Slot& entry : m_entries) {
        const QString& name = entry.name;
        const qsizetype size = name.size();
        if (size == 0)
            keys.push_back({0, 0, 0, 0});
        else
            keys.push_back({size_t(size), name.at(0).unicode(), name.at(size / 2).unicode(),
                            name.at(size - 1).unicode()});
    }
    std::sort(keys.begin(), keys.end());
    return std::adjacent_find(keys.begin(), keys.end()) != keys.end();
}

bool NameTable::place(std::vector<Slot>& table, const Mix& mix) const
{
    for (Slot& slot : table)
        slot = Slot{};
    for (const Slot& entry : m_entries) {
        Slot& slot = table[hash(entry.name, mix) & (table.size() - 1)];
        if (slot.position >= 0)
            return false;
        slot = entry;
    }
    return true;
}
