/*
 * Carries a report screen from loading to its closing status message, leaving the data to the
 * subclass. Loading creates the table, reads the base URL and then calls openReport, so a subclass
 * finds both ready there. The subclass fills rows, which decides how the overlay closes.
 */
#include "reports/ReportTableViewController.h"

#include "net/ScreenRoutines.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/Window.h"

ReportTableViewController::ReportTableViewController(const QString& titleKey, QWidget* parent)
    : ViewController(parent)
    , m_titleKey(titleKey)
{
    setTitle(localized(titleKey));
    setAccessibleName(titleKey);
}

void ReportTableViewController::viewDidLoad()
{
    // The table is a child of this controller, so Qt deletes it along with the controller.
    tableView = new ReportTableView(this);
    tableView->setAccessibleName(localized(m_titleKey));
    tableView->setGeometry(rect());
    tableView->show();
    globalBaseUrl = ServiceRequest::globalBaseUrl();
    openReport();
    navigationItem()->setTitle(localized(m_titleKey));
    if (NavigationController* navigation = navigationController())
        navigation->setTitleColor(Qt::white);
}

void ReportTableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
        navigation->setTitleColor(Qt::white);
    }
}

void ReportTableViewController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has made the table, hence the null check; viewDidLoad
    // then takes the current size itself.
    if (tableView != nullptr)
        tableView->setGeometry(rect());
}

void ReportTableViewController::showOfflineBackground()
{
    tableView->setBackgroundImage(offlineBackground, offlineOpacity);
}

void ReportTableViewController::endOverlayByRows()
{
    // Only the records count: a team report whose territories have no members has section names
    // but still ends as "no records".
    if (!rows.isEmpty())
        ScreenRoutines::dismissSuccess();
    else
        ScreenRoutines::dismissNoRecords();
}

void ReportTableViewController::showStatusNow(const QString& status)
{
    StatusOverlay::showWithStatus(status);
    // repaint() draws at once, whereas update() would wait for the event loop, which cannot run
    // while a blocking call holds the main thread.
    if (Window* window = Window::keyWindow())
        window->repaint();
}
