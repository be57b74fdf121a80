/*
 * Fills a table of allocated products per territory from the local store, after trying to bring
 * that store up to date. On opening, a connection check decides between a refresh from the server
 * and the offline background. Both paths then read the store, so the refresh has to come before
 * the read. The read puts its result in rows, which reloadTable turns into sections and cells. The
 * outcome of the last refresh is kept for callers but does not decide what is read.
 */
#include "reports/myAllocationViewController.h"

#include "app/AppDelegate.h"
#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "reports/TerritoryAllocationReport.h"
#include "store/StoreStack.h"

#include <QTimer>

using namespace Qt::Literals::StringLiterals;

myAllocationViewController::myAllocationViewController(QWidget* parent)
    : ReportTableViewController(u"Territory Allocation"_s, parent)
{}

void myAllocationViewController::openReport()
{
    if (CheckingInternet::doDeepCheckingInternetService(true) != 0) {
        showStatusNow(localized(u"Updating allocation, please wait"_s));
        getAllocationDetailData();
        // The timer is bound to this screen, so it does not fire if the screen is destroyed within
        // the 400 ms.
        QTimer::singleShot(dismissDelayMs, this, [] { ScreenRoutines::dismiss(); });
    } else {
        showOfflineBackground();
    }
    getAllocationData2();
}

AllocationRefresh::Outcome myAllocationViewController::getAllocationDetailData()
{
    AppDelegate* app = AppDelegate::shared();
    managedObjectContext = app != nullptr ? app->managedObjectContext() : nullptr;
    m_lastRefresh = AllocationRefresh::getAllocationDetailData(
        this, AllocationRefresh::Option::territoryReport());
    return *m_lastRefresh;
}

void myAllocationViewController::getAllocationData2()
{
    // Emptying rows first means that a missing context or a failed read ends as an empty table and
    // not as the previous report.
    rows = ReportRows();
    AppDelegate* app = AppDelegate::shared();
    managedObjectContext = app != nullptr ? app->managedObjectContext() : nullptr;
    if (managedObjectContext != nullptr) {
        std::optional<ReportRows> stored =
            TerritoryAllocationReport::fromStore(*managedObjectContext);
        // A non-null context can only have come from a non-null app, so the failure branch uses
        // app without testing it again.
        if (stored)
            rows = std::move(*stored);
        else
            // An empty report and a word to the user; the screen stays.
            app->storeStack().reportFailure(StoreStack::Failure::Open);
    }
    endOverlayByRows();
    reloadTable();
}

void myAllocationViewController::reloadTable()
{
    const QStringList fields = TerritoryAllocationReport::fields();
    QList<ReportTableView::Section> sections;
    for (int s = 0; s < rows.numberOfSections(); ++s) {
        ReportTableView::Section section{rows.sectionNames.at(s), {}};
        for (const ReportRows::Record& record :
             rows.rowsOfSection(s, TerritoryAllocationReport::before)) {
            const bool heading =
                record.value(ReportRows::typeKey) == TerritoryAllocationReport::headingType;
            ReportTableView::Cell cell{
                heading ? ReportTableView::allocationHeader : ReportTableView::allocationRow, {}};
            // The position of a field picks its label: the value of fields.at(0) goes to
            // headingTag(0) in a heading row and to productTag(0) in a product row. The order of
            // fields() must therefore agree with both tag functions.
            for (int f = 0; f < fields.size(); ++f)
                cell.labels.insert(heading ? TerritoryAllocationReport::headingTag(f)
                                           : TerritoryAllocationReport::productTag(f),
                                   record.value(fields.at(f)));
            section.rows.append(cell);
        }
        sections.append(section);
    }
    tableView->setSections(sections);
}
