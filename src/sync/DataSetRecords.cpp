/*
 * Hands out the records of a data set by index, from a parsed array or from the file's text. The
 * constructor fixes which through m_parsed, and size and read both branch on it.
 */
#include "sync/DataSetRecords.h"

#include "sync/RecordReader.h"

#include <QJsonDocument>

DataSetRecords::DataSetRecords(QJsonArray array)
    : m_array(std::move(array))
{}

DataSetRecords::DataSetRecords(QByteArray text, QList<JsonSyntax::Span> elements)
    : m_text(std::move(text))
    , m_elements(std::move(elements))
    , m_parsed(false)
{}

qsizetype DataSetRecords::size() const
{
    return m_parsed ? m_array.size() : m_elements.size();
}

bool DataSetRecords::read(qsizetype index, RecordReader& reader) const
{
    if (!m_parsed) {
        const JsonSyntax::Span& span = m_elements.at(index);
        // The first byte tells an object from other elements without parsing. The length is tested
        // first, so an empty span is never used to index the text.
        if (span.length == 0 || m_text.at(span.offset) != '{')
            return false;
        const QByteArrayView element(m_text.constData() + span.offset, span.length);
        // When the reader does not take the raw text, the element is parsed and read as an object
        // instead.
        if (!reader.read(element))
            reader.read(RecordReader::parsedObject(element));
        return true;
    }
    const QJsonValue element = m_array.at(index);
    if (!element.isObject())
        return false;
    reader.read(element.toObject());
    return true;
}
