#pragma once

#include <QByteArrayView>

// Whether a reply is a JSON array or object, checked without building a document: the load
// only judges its replies (the importers parse them later), and a large reply parsed twice would
// cost twice the time and memory. Strict JSON: no fragments, no comments, no trailing commas,
// at most 1024 levels of nesting.
class JsonSyntax
{
public:
    static constexpr int maxDepth = 1024;

    static bool isArrayOrObject(QByteArrayView text);
};
