#pragma once

#include <QHashFunctions>

// A position in a sectioned collection: the item within its section.
struct IndexPath
{
    int section = 0;
    int item = 0;

    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

inline size_t qHash(const IndexPath& path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.section, path.item);
}
