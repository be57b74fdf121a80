/*
 * Builds a signed-in app around the order list and gives tests a way to read and operate it as a
 * user would. The constructor prepares settings, storyboard and app, and start() then shows the
 * window and selects the orders tab, so it must run before the helpers that look at the list.
 * Those helpers find the list screen afresh on each call and work through its table and model,
 * scrolling an order into view before reading its cells.
 */
#include "OrdersScreenFixture.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/TabBarController.h"
#include "orders/OrderCardText.h"
#include "orders/OrderCell.h"
#include "orders/OrderListModel.h"
#include "orders/OrderTableView.h"
#include "orders/OrderViewController.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Window.h"
#include "storyboard/MainStoryboard.h"
#include "support/SignedInTabs.h"
#include "support/TestSandbox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The settings are written after the sandbox is created and before the app delegate is built, so
// the launch already sees them.
OrdersScreenFixture::OrdersScreenFixture()
{
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    // No network: the gate answers "not reachable" without a probe.
    settings.setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey), u"0"_s);
    settings.setValue(u"keychain/backend"_s, u"file"_s);
    settings.setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    Localization::setPreferredLanguages({u"en"_s});
    MainStoryboard::build(m_board);
    // Registered on the fixture's own board after it is built, so a request form opened from it is
    // a RecordingForm. presentedForm() depends on that, as its cast gives null for another type.
    m_board.registerController(AppScenes::requestForm, [] { return new RecordingForm(); });
    m_app = std::make_unique<AppDelegate>();
    m_app->setStoryboard(&m_board);
    m_window = std::make_unique<Window>();
    m_app->window = m_window.get();
    m_app->applicationDidFinishLaunching();
}

// Alerts, overlay, injected faults and languages are process-wide and would leak into the next
// test. Alert and overlay are cleared while the window still exists.
OrdersScreenFixture::~OrdersScreenFixture()
{
    AlertPresenter::instance().reset();
    StatusOverlay::dismiss();
    StoreFaultInjection::reset();
    m_window.reset();
    m_app.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// The client name is set before the first controller is created, so the screens are built for that
// client. Pending events are handled once before the tabs switch to signed-in and once after.
void OrdersScreenFixture::start(const QString& client)
{
    m_app->globalClientName = client;
    m_window->setRootViewController(m_board.instantiateInitialViewController());
    m_window->show();
    QCoreApplication::processEvents();
    SignedInTabs::show(tabs(), TabBarController::OrdersTag);
    QCoreApplication::processEvents();
}

TabBarController* OrdersScreenFixture::tabs() const
{
    return qobject_cast<TabBarController*>(m_window->rootViewController());
}

// Takes the bottom of the navigation stack, not its top, so the list is found even with another
// screen pushed over it. value(0) gives null for an empty stack.
OrderViewController* OrdersScreenFixture::screen() const
{
    TabBarController* controller = tabs();
    auto* navigation = controller
                           ? qobject_cast<NavigationController*>(
                                 controller->viewControllerWithTag(TabBarController::OrdersTag))
                           : nullptr;
    return navigation ? qobject_cast<OrderViewController*>(navigation->viewControllers().value(0))
                      : nullptr;
}

ViewController* OrdersScreenFixture::presented() const
{
    const QList<ViewController*> shown = m_window->presentedControllers();
    return shown.isEmpty() ? nullptr : shown.last();
}

RecordingForm* OrdersScreenFixture::presentedForm() const
{
    auto* navigation = qobject_cast<NavigationController*>(presented());
    return navigation ? qobject_cast<RecordingForm*>(navigation->topViewController()) : nullptr;
}

// Joins the texts of each visible cell with "|". Labels a cell lacks are skipped without a
// placeholder: labels "A" and "B" with a button "C" give "A|B|C".
QStringList OrdersScreenFixture::visibleRows() const
{
    QStringList rows;
    for (QWidget* widget : screen()->tableView->visibleCells()) {
        auto* cell = qobject_cast<OrderCell*>(widget);
        QStringList parts;
        for (const int tag : {600, 601, 602, 603, 604}) {
            if (QLabel* label = cell->label(tag))
                parts.append(label->text());
        }
        if (QPushButton* button = cell->viewDetailsButton())
            parts.append(button->text());
        rows.append(parts.join(u'|'));
    }
    return rows;
}

// Scrolls to the section's first row and keeps as many visible rows as the section has, so that
// row is expected to lead the visible ones. An unknown reference gives an empty list.
QStringList OrdersScreenFixture::cardRows(const QString& reference) const
{
    OrderViewController* list = screen();
    OrderListModel* model = list->listModel();
    for (int section = 0; section < model->numberOfSections(); ++section) {
        if (model->orderAt(section).reference() != reference)
            continue;
        list->tableView->scrollToRow(model->rowForIndexPath(section, 0));
        return visibleRows().mid(0, model->numberOfRowsInSection(section));
    }
    return {};
}

OrderCell* OrdersScreenFixture::summaryOf(const QString& reference) const
{
    OrderViewController* list = screen();
    OrderListModel* model = list->listModel();
    for (int section = 0; section < model->numberOfSections(); ++section) {
        if (model->orderAt(section).reference() != reference)
            continue;
        // The summary is the last row of its section: with 4 rows it has index 3.
        const int row = model->rowForIndexPath(section, model->numberOfRowsInSection(section) - 1);
        list->tableView->scrollToRow(row);
        return qobject_cast<OrderCell*>(list->tableView->cellForRow(row));
    }
    return nullptr;
}

// True means that the button was found and clicked, not that a screen opened; check presented()
// for that.
bool OrdersScreenFixture::viewDetails(const QString& reference) const
{
    OrderCell* cell = summaryOf(reference);
    if (cell == nullptr || cell->viewDetailsButton() == nullptr)
        return false;
    QTest::mouseClick(cell->viewDetailsButton(), Qt::LeftButton);
    return true;
}

// Gives title and message, or an empty list without an alert, so an alert with blank texts still
// differs from none.
QStringList OrdersScreenFixture::alert()
{
    AlertController* current = AlertPresenter::instance().current();
    return current ? QStringList{current->title(), current->message()} : QStringList();
}
