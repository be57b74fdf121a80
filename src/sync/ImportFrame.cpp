/*
 * Reads a data file, checks it and hands over its contents, then runs the importer's replacement
 * as one bulk change on the store. read() gives a whole document, while readRecords() prefers the
 * text plus the position of each array element and falls back to a parsed array. Both return
 * nothing on a problem, and an importer must then leave its rows alone. The failure counter is
 * shared by the replacements of all kinds until it is reset.
 */
#include "sync/ImportFrame.h"

#include "platform/foundation/TestKillPoint.h"
#include "platform/store/ManagedObjectContext.h"
#include "security/DataFileReader.h"
#include "sync/JsonSyntax.h"
#include "sync/LoadReport.h"

#include <QJsonArray>
#include <QJsonObject>

const QString ImportFrame::notSent = QStringLiteral("File Not Sent From Server");
const QString ImportFrame::notReadable = QStringLiteral("Error Reading File From Server");
const QString ImportFrame::notValid = QStringLiteral("File From Server Could Not Be Validated");

// Used here for the problem texts, as in "dataHCP.ktdata File Not Sent From Server";
// DataFileReader is given the bare kind.
QString ImportFrame::fileName(const QString& kind)
{
    return QStringLiteral("data") + kind + QStringLiteral(".ktdata");
}

std::optional<QJsonDocument> ImportFrame::read(const QString& kind, TopLevel expected,
                                               const QString& passPhrase, LoadReport& report)
{
    const auto record = [&](const QString& problem) {
        report.loadErrorMsg.append(fileName(kind) + QLatin1Char(' ') + problem);
    };
    DataFileReader::Result file = DataFileReader::read(kind, passPhrase);
    switch (file.outcome) {
    case DataFileReader::Outcome::Missing:
        return std::nullopt;
    case DataFileReader::Outcome::Unreadable:
        record(notSent);
        return std::nullopt;
    case DataFileReader::Outcome::NotJson:
        record(notReadable);
        record(notValid);
        return std::nullopt;
    case DataFileReader::Outcome::Empty:
        record(notValid);
        return std::nullopt;
    case DataFileReader::Outcome::Valid:
        break;
    }
    // The kind is checked before anything is deleted: a wrong kind keeps the stored rows.
    const bool rightKind =
        expected == TopLevel::Array ? file.document.isArray() : file.document.isObject();
    if (!rightKind) {
        record(notValid);
        return std::nullopt;
    }
    // The move is explicit because a member of a local is not moved by a plain return.
    return std::move(file.document);
}

std::optional<DataSetRecords>
ImportFrame::readRecords(const QString& kind, const QString& passPhrase, LoadReport& report)
{
    const auto record = [&](const QString& problem) {
        report.loadErrorMsg.append(fileName(kind) + QLatin1Char(' ') + problem);
    };
    // The judge finds the records while the file's tag is still being checked.
    std::optional<QList<JsonSyntax::Span>> elements;
    DataFileReader::Text file =
        DataFileReader::readText(kind, passPhrase, [&elements](QByteArrayView plain) {
            elements = JsonSyntax::arrayElements(plain);
        });
    // The outcome is tested before the elements are used, since the judge may have filled them
    // from a text whose check then failed.
    switch (file.outcome) {
    case DataFileReader::Outcome::Missing:
        return std::nullopt;
    case DataFileReader::Outcome::Unreadable:
        record(notSent);
        return std::nullopt;
    case DataFileReader::Outcome::NotJson:
    case DataFileReader::Outcome::Empty:
        record(notReadable);
        record(notValid);
        return std::nullopt;
    case DataFileReader::Outcome::Valid:
        break;
    }
    // An engaged but empty list means the text is "[]", which is refused at once; no list at all
    // means the judge did not pass the text as an array.
    if (elements) {
        if (elements->isEmpty()) {
            record(notValid);
            return std::nullopt;
        }
        // Spans are offsets rather than pointers, so they still fit the text after both are moved
        // into the result.
        return DataSetRecords(std::move(file.plain), std::move(*elements));
    }
    // Not an array the judge passes (another kind, or text it refuses): the platform's reader
    // decides, as it does for every other file.
    QJsonParseError error{};
    // A top-level object such as {"a":1} lands here: it parses without error, then fails the array
    // test below and records just notValid.
    const QJsonDocument document = QJsonDocument::fromJson(file.plain, &error);
    // The document owns its data, so the text can be released before the records are handed on.
    file.plain = QByteArray();
    if (error.error != QJsonParseError::NoError) {
        record(notReadable);
        record(notValid);
        return std::nullopt;
    }
    // Empty, or of the wrong kind: the stored rows stay.
    if (!document.isArray() || document.array().isEmpty()) {
        record(notValid);
        return std::nullopt;
    }
    return DataSetRecords(document.array());
}
namespace {
// The importers run on the main thread only.
int g_failedReplacements = 0;
} // namespace

// The work must return normally, because endBulkChange() has to close what beginBulkChange()
// opened.
bool ImportFrame::replace(ManagedObjectContext& context, const std::function<void()>& work)
{
    context.beginBulkChange();
    work();
    if (context.endBulkChange())
        return true;
    // Goes up by one per failed replacement, however many store calls failed within it.
    ++g_failedReplacements;
    return false;
}

int ImportFrame::failedReplacements()
{
    return g_failedReplacements;
}

void ImportFrame::resetFailedReplacements()
{
    g_failedReplacements = 0;
}

void ImportFrame::checkpoint(const QString& kind, qsizetype row)
{
    // Testing armed() first spares an ordinary import from building a label such as "import:HCP:0"
    // for each row.
    if (TestKillPoint::armed())
        TestKillPoint::reach(QStringLiteral("import:") + kind + QLatin1Char(':') +
                             QString::number(row));
}
