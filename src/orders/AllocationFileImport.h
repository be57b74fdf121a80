#pragma once

#include <QString>

// The order list's import of the allocation data file when no allocation is stored: the file
// the last reference-data load wrote (kind ALLOC), decrypted under the data-file pass phrase.
class AllocationFileImport
{
public:
    static constexpr const char* kind = "ALLOC";

    // Replaces the Allocation rows, in one unit, only when the file holds an object with a
    // non-empty Territories array; anything else (no file, altered, not JSON, another kind)
    // changes nothing. True when rows were imported.
    static bool popAllocDetailData(const QString& passPhrase);
};
