#pragma once

#include <QByteArrayView>
#include <QList>

#include <optional>

// Whether a reply is a JSON array or object, checked without building a document: the load
// only judges its replies (the importers parse them later), and a large reply parsed twice would
// cost twice the time and memory. It accepts no more than the platform's JSON reader (no
// fragments, no comments, no trailing commas, valid UTF-8, at most 1024 levels of nesting), so a
// reply it passes always parses for its importer.
class JsonSyntax
{
public:
    static constexpr int maxDepth = 1024;

    static bool isArrayOrObject(QByteArrayView text);

    // Where one element of an array lies in the text.
    struct Span
    {
        qsizetype offset = 0;
        qsizetype length = 0;
    };
    // The elements of a top-level array, judged as isArrayOrObject judges the whole text (each
    // element then parses alone, since the whole parses); nothing when the text is not an
    // array it accepts.
    static std::optional<QList<Span>> arrayElements(QByteArrayView text);
};
