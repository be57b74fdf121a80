/*
 * Fetches usage figures from the server and shows them per product as pairs of period and usage.
 * openReport checks the connection and either starts the fetch or shows the offline background.
 * The fetch logs the head of a usable reply, has UsageReport turn it into rows, and then ends the
 * overlay and rebuilds the table from those rows.
 */
#include "reports/myUsageViewController.h"

#include "net/CheckingInternet.h"
#include "net/JsonReply.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "reports/ReportCall.h"
#include "reports/UsageReport.h"

#include <QJsonDocument>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcUsageReport, "kestrova.reports.usage")

namespace {
// The log keeps the head of a long reply only.
constexpr qsizetype kLoggedReplyLength = 2000;
} // namespace

myUsageViewController::myUsageViewController(QWidget* parent)
    : ReportTableViewController(u"My Usage"_s, parent)
{}

void myUsageViewController::openReport()
{
    if (CheckingInternet::doDeepCheckingInternetService(true) != 0) {
        showStatusNow(localized(u"Loading Usage..."_s));
        getUsageData();
    } else {
        showOfflineBackground();
    }
}

void myUsageViewController::getUsageData()
{
    // Clearing rows before the call keeps figures from an earlier load from showing when this one
    // fails.
    rows = ReportRows();
    const NetworkResult result = ReportCall::post(QLatin1String(servicePath));
    showStatusNow(u"Completing Process..."_s);
    const JsonReply reply = JsonReply::judge(result);
    // Both tests are needed, since the list is read with array() below. Data of another shape goes
    // to the alert, while a missing reply shows no alert and leaves the table empty.
    if (reply.outcome() == JsonReply::Outcome::Data && reply.value().isArray()) {
        // The cut counts bytes of UTF-8, so it may fall inside a character or a JSON value. That
        // affects the log line alone, because the rows are built from the whole reply.
        const QByteArray logged =
            QJsonDocument(reply.array()).toJson(QJsonDocument::Compact).left(kLoggedReplyLength);
        qCInfo(lcUsageReport).noquote() << "Array is:" << QString::fromUtf8(logged);
        rows = UsageReport::build(reply.array());
    } else if (reply.outcome() != JsonReply::Outcome::NoReply) {
        // Anything but a non-empty list is the server's answer once the sign-in has ended.
        if (result.body.trimmed() == "null")
            qCInfo(lcUsageReport) << "No data loaded";
        ScreenRoutines::showEndedSessionAlert(this);
    }
    endOverlayByRows();
    reloadTable();
}

void myUsageViewController::reloadTable()
{
    QList<ReportTableView::Section> sections;
    for (int s = 0; s < rows.numberOfSections(); ++s) {
        // Each row: a period (the year to date, the current allocation, a month), its usage.
        ReportTableView::Section section{rows.sectionNames.at(s),
                                         {},
                                         {{ReportTableView::titleTag, localized(u"Period"_s)},
                                          {ReportTableView::detailTag, localized(u"Usage"_s)}}};
        // Sorting by type puts "_Level1" before "_Level2" before "_Level3", so a section reads
        // year to date, current allocation, then the months. The three kinds share one cell style,
        // and the period column takes its text from the field named YTD for all of them.
        for (const ReportRows::Record& record : rows.rowsOfSection(s, UsageReport::before))
            section.rows.append({ReportTableView::level1,
                                 {{ReportTableView::titleTag, record.value(u"YTD"_s)},
                                  {ReportTableView::detailTag, record.value(u"YTDUsage"_s)}}});
        sections.append(section);
    }
    tableView->setSections(sections);
}
