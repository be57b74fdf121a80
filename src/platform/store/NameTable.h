#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstring>
#include <utility>
#include <vector>

// A fixed set of names with their positions, for the lookups of attribute, relationship and
// entity names that every value read and write makes. The table is rebuilt as names are added,
// with a hash seed under which no two names share a slot, so a lookup is one hash and one
// comparison, with no probing and no call. Filled while the model is built, then only read,
// from any thread.
class NameTable
{
public:
    void insert(const QString& name, int position);

    // The position of the name, or -1. Made in place at every call: each value read and write
    // makes one, and a call would cost as much as the lookup.
    Q_ALWAYS_INLINE int position(QStringView name) const
    {
        if (m_mask == 0)
            return -1;
        const Slot& slot = m_slots.data()[hash(name, m_mix) & m_mask];
        if (slot.position < 0 || slot.name.size() != name.size())
            return -1;
        if (slot.name.constData() != name.data() &&
            std::memcmp(slot.name.constData(), name.data(), size_t(name.size()) * 2) != 0)
            return -1;
        return slot.position;
    }
    // The same for a name in Latin-1 (a key read from a UTF-8 text that is all ASCII).
    Q_ALWAYS_INLINE int position(QLatin1StringView name) const
    {
        if (m_mask == 0)
            return -1;
        const Slot& slot = m_slots.data()[hash(name, m_mix) & m_mask];
        if (slot.position < 0 || slot.name.size() != name.size())
            return -1;
        if (slot.latin1.size() != name.size() ||
            std::memcmp(slot.latin1.constData(), name.data(), size_t(name.size())) != 0)
            return -1;
        return slot.position;
    }
    bool contains(QStringView name) const { return position(name) >= 0; }

private:
    struct Slot
    {
        QString name;
        int position = -1;
        QByteArray latin1; // the name's Latin-1 form; empty when it has other characters
    };

    // The multipliers the cheap hash derives from a seed, worked out once per seed rather than at
    // every lookup.
    struct Mix
    {
        size_t seed = 0;
        size_t size = 0;
        size_t first = 0;
        size_t middle = 0;
        size_t last = 0;
    };
    static Mix mixFor(size_t seed)
    {
        const size_t mix = seed * 0x9E3779B97F4A7C15ULL + 0xD6E8FEB86659FD93ULL;
        return {seed, mix, mix >> 7 | 1, mix >> 13 | 1, mix >> 19 | 1};
    }

    // Cheap: the length and three characters, mixed with the seed; model names mostly differ in
    // length or at their ends. Full: every character, for the rare set of names the cheap hash
    // cannot tell apart under any seed. Both see a name as its character values, so a Latin-1
    // name hashes as its UTF-16 form does.
    static size_t unit(QChar c) { return c.unicode(); }
    static size_t unit(QLatin1Char c) { return static_cast<unsigned char>(c.toLatin1()); }
    static size_t unit(char c) { return static_cast<unsigned char>(c); }
    template<typename Name> Q_ALWAYS_INLINE static size_t cheapHash(Name name, const Mix& mix)
    {
        const size_t size = size_t(name.size());
        if (size == 0)
            return mix.seed;
        const auto* units = std::as_const(name).data();
        size_t h = size * mix.size;
        h ^= unit(units[0]) * mix.first;
        h ^= unit(units[size / 2]) * mix.middle;
        h ^= unit(units[size - 1]) * mix.last;
        return h ^ (h >> 31);
    }
    template<typename Name> static size_t fullHash(Name name, size_t seed)
    {
        size_t h = 0xCBF29CE484222325ULL ^ (seed * 0x9E3779B97F4A7C15ULL);
        for (qsizetype i = 0; i < name.size(); ++i)
            h = (h ^ unit(name[i])) * 0x100000001B3ULL;
        return h ^ (h >> 32);
    }
    template<typename Name> Q_ALWAYS_INLINE size_t hash(Name name, const Mix& mix) const
    {
        return m_full ? fullHash(name, mix.seed) : cheapHash(name, mix);
    }
    bool place(std::vector<Slot>& table, const Mix& mix) const;
    bool hasCheapTwins() const;

    std::vector<Slot> m_entries; // every name with its position, in insertion order
    std::vector<Slot> m_slots;   // a power of two in size; no two names in one slot
    size_t m_mask = 0;           // the size of m_slots less one; 0 while it is empty
    Mix m_mix = mixFor(0);
    bool m_full = false;
};
