/*
 * Shows a label and an offline bar for a moment and then sends the user back to the menu.
 * viewDidLoad builds both widgets and subscribes to reachability changes, and the destructor ends
 * that subscription. Each appearance updates the bar and queues the return, while a reachability
 * notification updates the bar alone.
 */
#include "reports/selectReport.h"

#include "app/AppDelegate.h"
#include "net/OfflineBar.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "reports/ReportScenes.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

selectReport::selectReport(QWidget* parent)
    : ViewController(parent)
{
    setAccessibleName(u"SELECT REPORT"_s);
}

selectReport::~selectReport()
{
    // The observer's callback captures this, so it must be removed before the object is gone.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void selectReport::viewDidLoad()
{
    lbl_selectReport = new QLabel(localized(u"SELECT REPORT"_s), this);
    lbl_selectReport->setTextFormat(Qt::PlainText);
    lbl_selectReport->setAlignment(Qt::AlignCenter);
    lbl_selectReport->setAccessibleName(lbl_selectReport->text());
    lbl_selectReport->show();
    offlineBar = new OfflineBar(this);
    AppDelegate* app = AppDelegate::shared();
    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(ReachabilityMonitor::changedNotification),
        app != nullptr ? app->mainReachability : nullptr,
        [this](const Notification&) { reachabilityChanged(); });
}

void selectReport::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    updateSelectUIWithReachability(false);
    updateReportsView();
}

void selectReport::reachabilityChanged()
{
    AppDelegate* app = AppDelegate::shared();
    hostReachability = app != nullptr ? app->mainReachability : nullptr;
    // The offline flag is cleared before the bar is updated, so the update runs with the flag
    // already off.
    if (app != nullptr)
        app->workingInOfflineMode = false;
    updateSelectUIWithReachability(true);
}

int selectReport::updateSelectUIWithReachability(bool deepCheck)
{
    Q_UNUSED(deepCheck)
    return OfflineBar::updateUIWithReachability(this, true);
}

void selectReport::updateReportsView()
{
    // Back to the menu once this appearance has run its course.
    QPointer<selectReport> self(this);
    // A delay of zero queues the segue until control is back in the event loop, so it does not
    // start from inside viewWillAppear, which is still running here.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->performSegueWithIdentifier(ReportScenes::unwindToMenuSegue, self);
    });
}

void selectReport::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    // Both pointers are null until viewDidLoad has run, and a resize may come earlier. The label
    // fills the screen, and the bar is a strip 44 high across the top.
    if (lbl_selectReport != nullptr)
        lbl_selectReport->setGeometry(rect());
    if (offlineBar != nullptr)
        offlineBar->setGeometry(0, 0, width(), 44);
}
