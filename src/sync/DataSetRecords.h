#pragma once

#include "sync/JsonSyntax.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class RecordReader;

// The elements of a data set's top-level array, for an importer that goes through them once:
// either an array already parsed, or the text of the data file with the places of its
// elements, each parsed when its turn comes, so a large data set is never held as one document
// (the document of a large order file takes several times the memory of its text).
class DataSetRecords
{
public:
    DataSetRecords() = default;
    explicit DataSetRecords(QJsonArray array);
    // The elements' spans must come from JsonSyntax::arrayElements of the text.
    DataSetRecords(QByteArray text, QList<JsonSyntax::Span> elements);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    // The element's values into the reader, straight from the text where it can; false for
    // an element that is not an object.
    bool read(qsizetype index, RecordReader& reader) const;

private:
    QJsonArray m_array;
    QByteArray m_text;
    QList<JsonSyntax::Span> m_elements;
    bool m_parsed = true;
};
