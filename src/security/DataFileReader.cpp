/*
 * Turns a data file into an outcome its callers can act on. readText() tells a missing file from
 * an unreadable one before DataFileContainer deciphers it, and read() then parses the text as
 * JSON.
 */
#include "security/DataFileReader.h"

#include "security/DataFileContainer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

DataFileReader::Text DataFileReader::readText(const QString& kind, const QString& passPhrase,
                                              const DataFileContainer::Inspection& inspect)
{
    const QString path = DataFileContainer::dataFilePath(kind);
    if (!QFile::exists(path))
        return {Outcome::Missing, {}};
    QFile file(path);
    // Opened only to learn whether it can be: readDataFile() opens the file again itself and gives
    // the same absent result for a refused open and a wrong tag.
    if (!file.open(QIODevice::ReadOnly))
        return {Outcome::Unreadable, {}};
    file.close();
    std::optional<QByteArray> plain = DataFileContainer::readDataFile(kind, passPhrase, inspect);
    if (!plain)
        return {Outcome::NotJson, {}};
    return {Outcome::Valid, std::move(*plain)};
}

DataFileReader::Result DataFileReader::read(const QString& kind, const QString& passPhrase)
{
    Text text = readText(kind, passPhrase);
    if (text.outcome != Outcome::Valid)
        return {text.outcome, {}};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.plain, &error);
    text.plain = QByteArray(); // a large data set need not be held twice
    if (error.error != QJsonParseError::NoError)
        return {Outcome::NotJson, {}};
    // A document that is not an object is taken as an array, so {} and [] both count as Empty.
    const bool empty =
        document.isObject() ? document.object().isEmpty() : document.array().isEmpty();
    if (empty)
        return {Outcome::Empty, {}};
    return {Outcome::Valid, document};
}
