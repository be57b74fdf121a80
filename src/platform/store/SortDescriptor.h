#pragma once

#include <QString>

// One sort key of a fetch: an attribute, the direction, and how texts compare. Absent values
// come first when ascending; numbers come before texts; dates sort by instant.
class SortDescriptor
{
public:
    enum class Comparison {
        Plain,             // code-point order of the text
        LocalizedStandard, // numeric-aware and case-insensitive: "a9" < "A10" < "a100"
    };

    SortDescriptor() = default;
    SortDescriptor(QString key, bool ascending = true, Comparison comparison = Comparison::Plain);

    const QString& key() const { return m_key; }
    bool ascending() const { return m_ascending; }
    Comparison comparison() const { return m_comparison; }

private:
    QString m_key;
    bool m_ascending = true;
    Comparison m_comparison = Comparison::Plain;
};
