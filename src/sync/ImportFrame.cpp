#include "sync/ImportFrame.h"

#include "platform/foundation/TestKillPoint.h"
#include "platform/store/ManagedObjectContext.h"
#include "security/DataFileReader.h"
#include "sync/LoadReport.h"

#include <QJsonArray>
#include <QJsonObject>

const QString ImportFrame::notSent = QStringLiteral("File Not Sent From Server");
const QString ImportFrame::notReadable = QStringLiteral("Error Reading File From Server");
const QString ImportFrame::notValid = QStringLiteral("File From Server Could Not Be Validated");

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
    return std::move(file.document);
}

namespace {
// The importers run on the main thread only.
int g_failedReplacements = 0;
} // namespace

bool ImportFrame::replace(ManagedObjectContext& context, const std::function<void()>& work)
{
    context.beginBulkChange();
    work();
    if (context.endBulkChange())
        return true;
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
    if (TestKillPoint::armed())
        TestKillPoint::reach(QStringLiteral("import:") + kind + QLatin1Char(':') +
                             QString::number(row));
}
