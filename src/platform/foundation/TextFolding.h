#pragma once

#include <QFlags>
#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

// Text comparisons of the store: contains / begins-with with optional case folding (Unicode)
// and diacritic removal (canonical decomposition without its combining marks), and the
// numeric-aware, case-insensitive order used for references ("9" < "10" < "100").
class TextFolding
{
public:
    enum Option { CaseInsensitive = 0x1, DiacriticInsensitive = 0x2 };
    Q_DECLARE_FLAGS(Options, Option)

    // A search text folded once and reused for every row it is compared with.
    struct Needle
    {
        Options options;
        QString folded;
        std::string foldedUtf8;
        bool asciiOnly = true;
    };

    static QString fold(QStringView text, Options options);
    static Needle prepareNeedle(QStringView needle, Options options);

    // An empty needle matches nothing.
    static bool contains(QStringView haystack, QStringView needle, Options options);
    static bool beginsWith(QStringView haystack, QStringView needle, Options options);
    static bool matches(std::string_view haystackUtf8, const Needle& needle, bool prefixOnly);

    // <0, 0 or >0. Runs of ASCII digits compare by their numeric value, letters by their base
    // letter ignoring case; texts equal under those rules fall back to plain order, so the order
    // is total.
    static int standardCompare(QStringView a, QStringView b);
    static int standardCompare(std::string_view aUtf8, std::string_view bUtf8);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TextFolding::Options)
