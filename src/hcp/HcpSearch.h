#pragma once

#include "platform/store/FetchRequest.h"

#include <QString>
#include <QStringList>

// The five-scope search of the HCP lists: which attributes a search text is looked for in
// (ignoring case and diacritics). The text is always a value of the predicate, never part of a
// query's text, whatever it holds.
class HcpSearch
{
public:
    enum Scope { All = 0, Name = 1, PostalCode = 2, Address = 3, Phone = 4 };

    // The scope bar's titles, in order (keys of the localisation table).
    static QStringList scopeTitleKeys();
    // The attributes a scope searches; an index outside 1 to 4 searches like "All".
    static QStringList attributes(int scope);
    // No predicate (every HCP) for an empty text, else the scope's OR of contains[cd] tests.
    static Predicate predicate(const QString& text, int scope);

    // The HCP list: sorted by lastname, sections by the first letter of lastname.
    static FetchRequest listRequest(const QString& text, int scope);
    // The HCP picker: the same, one section, fetched in batches of 20.
    static FetchRequest pickerRequest(const QString& text, int scope);
};
