#pragma once

struct sqlite3;

// The functions and collation the store's queries call: text matching with case and diacritic
// folding ("kv_match"), the length of a value's text form ("kv_textlength") and the
// numeric-aware, case-insensitive order ("KV_STANDARD").
class SqlFunctions
{
public:
    static bool registerAll(sqlite3* db);
};
