/*
 * Fetches the team list from the server and shows it as one table section per group of rows, with
 * a name and a telephone number in each row. openReport checks the connection and either starts
 * the fetch or shows the offline background. The fetch replaces rows, ends the overlay according
 * to them and then has reloadTable rebuild the table.
 */
#include "reports/myTeamViewController.h"

#include "net/CheckingInternet.h"
#include "net/JsonReply.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "reports/ReportCall.h"
#include "reports/TeamReport.h"

using namespace Qt::Literals::StringLiterals;

myTeamViewController::myTeamViewController(QWidget* parent)
    : ReportTableViewController(u"My Team"_s, parent)
{}

void myTeamViewController::openReport()
{
    if (CheckingInternet::doDeepCheckingInternetService(true) != 0) {
        // The status goes up first because getMyTeamData returns only after the call has given its
        // result.
        showStatusNow(localized(u"Loading Team..."_s));
        getMyTeamData();
    } else {
        showOfflineBackground();
    }
}

void myTeamViewController::getMyTeamData()
{
    // The old rows go before the call, so a call that brings no usable list leaves an empty table
    // and not the members loaded earlier.
    rows = ReportRows();
    const NetworkResult result = ReportCall::post(QLatin1String(servicePath));
    showStatusNow(u"Completing Process..."_s);
    const JsonReply reply = JsonReply::judge(result);
    // There are three ways on: a list is built into rows, a missing reply leaves rows empty
    // without an alert, and anything else, including data that is not a list, raises the
    // ended-session alert.
    if (reply.outcome() == JsonReply::Outcome::Data && reply.value().isArray())
        rows = TeamReport::build(reply.array());
    else if (reply.outcome() != JsonReply::Outcome::NoReply)
        // Anything but a non-empty list is the server's answer once the sign-in has ended.
        ScreenRoutines::showEndedSessionAlert(this);
    endOverlayByRows();
    reloadTable();
}

void myTeamViewController::reloadTable()
{
    QList<ReportTableView::Section> sections;
    for (int s = 0; s < rows.numberOfSections(); ++s) {
        ReportTableView::Section section{rows.sectionNames.at(s),
                                         {},
                                         {{ReportTableView::titleTag, localized(u"Name"_s)},
                                          {ReportTableView::detailTag, localized(u"Phone"_s)}}};
        // Upper case is applied only to the displayed text; the records in rows keep the server's
        // spelling.
        for (const ReportRows::Record& record : rows.rowsOfSection(s, TeamReport::before))
            section.rows.append(
                {ReportTableView::level1,
                 {{ReportTableView::titleTag, record.value(u"Name"_s).toUpper()},
                  {ReportTableView::detailTag, record.value(u"Phone"_s).toUpper()}}});
        sections.append(section);
    }
    tableView->setSections(sections);
}
