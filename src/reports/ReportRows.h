#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The rows of a sectioned report: records of text fields, matched to their section by the
// field "territoryid", and the list of section names, each name once, in the order first seen.
class ReportRows
{
public:
    using Record = QMap<QString, QString>;
    using Before = std::function<bool(const Record&, const Record&)>;

    static inline const QString sectionKey = QStringLiteral("territoryid");
    static inline const QString typeKey = QStringLiteral("type");

    QList<Record> records;
    QStringList sectionNames;

    // Adds the name unless the list holds it already.
    void addSection(const QString& name);
    bool isEmpty() const { return records.isEmpty(); }
    int numberOfSections() const { return int(sectionNames.size()); }
    // The records of section s in the report's order (a stable sort by before).
    QList<Record> rowsOfSection(int section, const Before& before) const;

    // The text form of a received value: a text as it is, a number in its plain decimal form,
    // a boolean "1"/"0"; the empty text for null, missing, arrays and objects.
    static QString textOf(const QJsonValue& value);
    // The same for a stored value; the empty text when absent or not a finite number.
    static QString textOf(const QVariant& value);
    // A stored value read as a number: numbers as they are, booleans 0/1, texts by their
    // leading number; 0 for anything else.
    static double numberOf(const QVariant& value);
};
