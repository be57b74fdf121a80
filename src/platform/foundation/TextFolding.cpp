/*
 * Searches and orders text. For a search, needle and haystack are folded to a common form and then
 * compared literally; matches picks the cheapest route that can do this: a scan for ASCII, a table
 * for Latin letters, and full Unicode folding for the rest. These routes must agree with fold, or
 * the result would depend on which characters a text happens to contain. Ordering is separate: it
 * walks both texts by code point and never folds them as a whole.
 */
#include "platform/foundation/TextFolding.h"

#include <QChar>

#include <cstring>

namespace {

bool isAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool isMark(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// Code-point readers over UTF-8 and UTF-16, for the order comparison.
struct Utf8Reader
{
    const unsigned char* p;
    const unsigned char* end;

    bool atEnd() const { return p >= end; }
    char32_t peek() const
    {
        Utf8Reader copy = *this;
        return copy.next();
    }
    // Returns 0 at the end, which is not a digit, so the digit loops stop there without a test of
    // their own. Malformed input yields U+FFFD, and the byte that broke the sequence is left
    // unread: E2 41 gives U+FFFD, then "A". Before the end, each call consumes at least one byte,
    // so loops over the reader finish.
    char32_t next()
    {
        if (p >= end)
            return 0;
        const unsigned char c = *p++;
        if (c < 0x80)
            return c;
        int extra = 0;
        char32_t value = 0;
        if ((c & 0xe0) == 0xc0) {
            extra = 1;
            value = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            value = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            value = c & 0x07;
        } else {
            return 0xfffd;
        }
        for (int i = 0; i < extra; ++i) {
            if (p >= end || (*p & 0xc0) != 0x80)
                return 0xfffd;
            // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 is
            // U+00E9.
            value = (value << 6) | (*p++ & 0x3f);
        }
        return value;
    }
};

struct Utf16Reader
{
    const char16_t* p;
    const char16_t* end;

    bool atEnd() const { return p >= end; }
    char32_t peek() const
    {
        Utf16Reader copy = *this;
        return copy.next();
    }
    char32_t next()
    {
        if (p >= end)
            return 0;
        const char16_t c = *p++;
        // An unpaired surrogate is returned as it stands.
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            return QChar::surrogateToUcs4(c, *p++);
        return c;
    }
};

bool isDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

// Reduces a character to what decides its place in the order: U+00C9 decomposes to "E" plus an
// accent, the first part is kept, and case folding makes it "e". A decomposition that starts with
// a surrogate is ignored, since half a pair is no character.
char32_t primaryKey(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    const QString decomposition = QChar::decomposition(c);
    if (!decomposition.isEmpty()) {
        const QChar first = decomposition.at(0);
        if (!first.isSurrogate())
            c = first.unicode();
    }
    return QChar::toCaseFolded(c);
}

template<typename Reader> int compareReaders(Reader a, Reader b)
{
    while (!a.atEnd() && !b.atEnd()) {
        if (isDigit(a.peek()) && isDigit(b.peek())) {
            // Leading zeros carry no value, so "007" and "7" tie here and the caller's byte
            // comparison separates them.
            while (a.peek() == '0')
                a.next();
            while (b.peek() == '0')
                b.next();
            // The digits are counted on copies, so a and b still stand at the first significant
            // digit for the comparison below.
            Reader scanA = a;
            Reader scanB = b;
            int lengthA = 0;
            int lengthB = 0;
            while (isDigit(scanA.peek())) {
                scanA.next();
                ++lengthA;
            }
            while (isDigit(scanB.peek())) {
                scanB.next();
                ++lengthB;
            }
            // Without leading zeros, the longer run is the larger number: "10" has two digits and
            // beats "9". As nothing is converted to an integer, runs of any practical length
            // cannot overflow.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (int i = 0; i < lengthA; ++i) {
                const char32_t da = a.next();
                const char32_t db = b.next();
                if (da != db)
                    return da < db ? -1 : 1;
            }
            continue;
        }
        const char32_t ka = primaryKey(a.next());
        const char32_t kb = primaryKey(b.next());
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    // One text ran out while all keys were equal, so the shorter comes first: "ab" before "abc".
    if (a.atEnd() != b.atEnd())
        return a.atEnd() ? -1 : 1;
    return 0;
}

// Folded forms of U+0080..U+024F (Latin-1 and Latin Extended), per option set. Folding a text
// made of these letters and ASCII is the concatenation of the folded letters: decomposition,
// mark removal and case folding all work letter by letter while no combining mark follows.
constexpr char32_t g_tableEnd = 0x250;

struct LatinTable
{
    // Indexed by the option bits, then by code point minus 0x80. Row 0 stays empty, because
    // matches handles a search without options before it gets to the table.
    std::string folded[4][g_tableEnd - 0x80];
};

const LatinTable& latinTable()
{
    static const LatinTable table = [] {
        LatinTable t;
        for (int options = 1; options < 4; ++options) {
            for (char32_t c = 0x80; c < g_tableEnd; ++c) {
                const QString letter = QStringView(QChar::fromUcs4(c)).toString();
                // With both options U+00C9 is stored as "e". fold must not use this table itself:
                // it runs here while the table is still being initialised.
                t.folded[options][c - 0x80] =
                    TextFolding::fold(letter, TextFolding::Options::fromInt(options)).toStdString();
            }
        }
        return t;
    }();
    return table;
}

// Folds UTF-8 text of ASCII and Latin letters into out; false for anything else (other
// scripts, combining marks, malformed bytes), which takes the general way.
bool foldLatin(std::string_view text, TextFolding::Options options, std::string& out)
{
    // The mask keeps the index within the four rows.
    const auto& folded = latinTable().folded[options.toInt() & 3];
    const bool lower = options & TextFolding::CaseInsensitive;
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            out.push_back(lower ? asciiLower(char(c)) : char(c));
            ++p;
            continue;
        }
        // Two-byte sequences cover U+0080..U+07FF.
        if ((c & 0xe0) != 0xc0 || p + 1 >= end || (p[1] & 0xc0) != 0x80)
            return false;
        // C3 A9 gives U+00E9, which is entry 0x69 of the row.
        const char32_t codePoint = (char32_t(c & 0x1f) << 6) | char32_t(p[1] & 0x3f);
        // Values below 0x80 are overlong forms, such as C1 81 for "A". The upper bound also turns
        // away combining marks, which start at U+0300. On false, out may hold a partly folded
        // text.
        if (codePoint < 0x80 || codePoint >= g_tableEnd)
            return false;
        out += folded[codePoint - 0x80];
        p += 2;
    }
    return true;
}

} // namespace

QString TextFolding::fold(QStringView text, Options options)
{
    if (!options)
        return text.toString();
    // ASCII has no marks and no decompositions, so only case can change.
    if (isAscii(text)) {
        QString result = text.toString();
        if (options & CaseInsensitive) {
            for (QChar& c : result) {
                if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                    c = QChar(c.unicode() - 'A' + 'a');
            }
        }
        return result;
    }
    // Decomposed form on both sides, so a precomposed and a decomposed letter compare equal.
    QString result = text.toString().normalized(QString::NormalizationForm_D);
    if (options & DiacriticInsensitive) {
        QString stripped;
        stripped.reserve(result.size());
        // Reads whole code points, so marks outside the 16-bit range are recognised too. The
        // reader points into result's buffer, so result may be replaced only after the loop.
        Utf16Reader reader{reinterpret_cast<const char16_t*>(result.utf16()),
                           reinterpret_cast<const char16_t*>(result.utf16()) + result.size()};
        while (!reader.atEnd()) {
            const char32_t c = reader.next();
            if (!isMark(c))
                stripped.append(QStringView(QChar::fromUcs4(c)));
        }
        result = stripped;
    }
    if (options & CaseInsensitive)
        result = result.toCaseFolded();
    return result;
}

TextFolding::Needle TextFolding::prepareNeedle(QStringView needle, Options options)
{
    Needle prepared;
    prepared.options = options;
    prepared.folded = fold(needle, options);
    prepared.foldedUtf8 = prepared.folded.toStdString();
    // Judged after folding: "é" becomes "e" when diacritics are ignored, and can then match ASCII
    // text.
    prepared.asciiOnly = isAscii(std::string_view(prepared.foldedUtf8));
    return prepared;
}

bool TextFolding::matches(std::string_view haystack, const Needle& needle, bool prefixOnly)
{
    const std::string_view folded(needle.foldedUtf8);
    // A needle can fold to nothing, for example a lone combining mark when diacritics are ignored.
    // It matches nothing, like an empty one.
    if (folded.empty())
        return false;
    // With no options the bytes are compared as they are, so a precomposed and a decomposed letter
    // differ here.
    if (!needle.options) {
        return prefixOnly ? haystack.substr(0, folded.size()) == folded
                          : haystack.find(folded) != std::string_view::npos;
    }
    if (isAscii(haystack)) {
        // Folding leaves ASCII text ASCII, so a needle that folds to anything else cannot match.
        if (!needle.asciiOnly || haystack.size() < folded.size())
            return false;
        if (!(needle.options & CaseInsensitive)) {
            return prefixOnly ? haystack.substr(0, folded.size()) == folded
                              : haystack.find(folded) != std::string_view::npos;
        }
        if (prefixOnly) {
            for (size_t i = 0; i < folded.size(); ++i) {
                if (asciiLower(haystack[i]) != folded[i])
                    return false;
            }
            return true;
        }
        // The length check above keeps this subtraction from wrapping. Five bytes against a needle
        // of three give last = 2, so starts 0 to 2 are tried and haystack[start + i] stays in
        // range.
        const size_t last = haystack.size() - folded.size();
        const char first = folded[0];
        for (size_t start = 0; start <= last; ++start) {
            if (asciiLower(haystack[start]) != first)
                continue;
            size_t i = 1;
            while (i < folded.size() && asciiLower(haystack[start + i]) == folded[i])
                ++i;
            if (i == folded.size())
                return true;
        }
        return false;
    }
    // Keeps its capacity between calls, which saves an allocation per row; one per thread, so
    // searches can run in parallel.
    thread_local std::string buffer;
    if (foldLatin(haystack, needle.options, buffer)) {
        const std::string_view text(buffer);
        return prefixOnly ? text.substr(0, folded.size()) == folded
                          : text.find(folded) != std::string_view::npos;
    }
    // Other scripts, combining marks and malformed bytes end up here.
    const QString foldedHaystack =
        fold(QString::fromUtf8(haystack.data(), qsizetype(haystack.size())), needle.options);
    return prefixOnly ? foldedHaystack.startsWith(needle.folded)
                      : foldedHaystack.contains(needle.folded);
}

bool TextFolding::contains(QStringView haystack, QStringView needle, Options options)
{
    if (needle.isEmpty())
        return false;
    const Needle prepared = prepareNeedle(needle, options);
    return matches(haystack.toString().toStdString(), prepared, false);
}

bool TextFolding::beginsWith(QStringView haystack, QStringView needle, Options options)
{
    if (needle.isEmpty())
        return false;
    const Needle prepared = prepareNeedle(needle, options);
    return matches(haystack.toString().toStdString(), prepared, true);
}

int TextFolding::standardCompare(QStringView a, QStringView b)
{
    // The arrays must outlive the views passed below, which point into them.
    const QByteArray utf8A = a.toUtf8();
    const QByteArray utf8B = b.toUtf8();
    return standardCompare(std::string_view(utf8A.constData(), size_t(utf8A.size())),
                           std::string_view(utf8B.constData(), size_t(utf8B.size())));
}

int TextFolding::standardCompare(std::string_view a, std::string_view b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    const int result = compareReaders(Utf8Reader{pa, pa + a.size()}, Utf8Reader{pb, pb + b.size()});
    if (result != 0)
        return result;
    // Breaks ties by bytes: "A" (0x41) comes before "a" (0x61), and "07" before "7".
    const int common = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (common != 0)
        return common < 0 ? -1 : 1;
    // Reached when one text is the start of the other yet both rank equal, as with "a0" and "a00";
    // the shorter comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
