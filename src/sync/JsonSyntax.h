#pragma once

#include <QByteArrayView>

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
};
