#pragma once

#include <QString>

// Case and diacritic folding for comparisons that ignore them ("[c]", "[d]", "[cd]").
class TextFolding
{
public:
    enum Option { CaseInsensitive = 0x1, DiacriticInsensitive = 0x2 };
    Q_DECLARE_FLAGS(Options, Option)

    // Full Unicode case folding and/or removal of combining marks after decomposition.
    static QString fold(const QString& text, Options options);
    static bool beginsWith(const QString& text, const QString& prefix, Options options);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TextFolding::Options)
