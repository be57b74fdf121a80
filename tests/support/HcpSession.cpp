/*
 * Drives the HCPs tab of a running application by finding its navigation controller through the
 * harness and acting on the controllers in that stack. A test calls showHcpTab first and hands the
 * list it returns to rowOf and openDetail; topOfHcpTab and pushRequestForm look the stack up again
 * by themselves. A missing tab, controller or row comes back as nullptr or -1, so the caller has
 * to check each result.
 */
#include "support/HcpSession.h"

#include "app/AppScenes.h"
#include "app/TabBarController.h"
#include "hcp/HcpDetailController.h"
#include "hcp/HcpListModel.h"
#include "hcp/HcpListViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "storyboard/MainStoryboard.h"
#include "support/ApplicationHarness.h"
#include "support/SignedInTabs.h"

#include <QCoreApplication>
#include <QTest>

namespace {
// Null when there are no tabs yet or when the HCPs tab holds something other than a navigation
// controller.
NavigationController* hcpNavigation(ApplicationHarness& harness)
{
    TabBarController* tabs = harness.tabs();
    return tabs != nullptr ? qobject_cast<NavigationController*>(
                                 tabs->viewControllerWithTag(TabBarController::HcpsTag))
                           : nullptr;
}
} // namespace

HcpListViewController* HcpSession::showHcpTab(ApplicationHarness& harness)
{
    TabBarController* tabs = harness.tabs();
    if (tabs == nullptr)
        return nullptr;
    SignedInTabs::show(tabs, TabBarController::HcpsTag);
    NavigationController* navigation = hcpNavigation(harness);
    // The list is the root of the stack, even when other screens lie above it. value(0) gives
    // nullptr for an empty stack, and the cast passes that on.
    auto* list = navigation != nullptr
                     ? qobject_cast<HcpListViewController*>(navigation->viewControllers().value(0))
                     : nullptr;
    if (list != nullptr)
        list->loadViewIfNeeded();
    // Lets events already queued by the tab change and the loading run before the caller looks at
    // the list.
    QCoreApplication::processEvents();
    return list;
}

int HcpSession::rowOf(HcpListViewController* list, const QString& shipToAddressId)
{
    if (list == nullptr)
        return -1;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const HealthCareProfessional hcp = list->model()->hcpAt(row);
        // Rows without an HCP are passed over before their address is read. If two rows share the
        // address, the upper one wins.
        if (!hcp.isNull() && hcp.shiptoaddressid() == shipToAddressId)
            return row;
    }
    return -1;
}

HcpDetailController* HcpSession::openDetail(HcpListViewController* list,
                                            const QString& shipToAddressId)
{
    // An HCP missing from the list gives row -1, which goes to selectRow as it is; a refusal there
    // ends the call.
    if (list == nullptr || !list->selectRow(rowOf(list, shipToAddressId)))
        return nullptr;
    QCoreApplication::processEvents();
    NavigationController* navigation = list->navigationController();
    // The top screen is read only after the events have run, and the cast gives nullptr when
    // something other than the detail screen is there.
    return navigation != nullptr
               ? qobject_cast<HcpDetailController*>(navigation->topViewController())
               : nullptr;
}

ViewController* HcpSession::topOfHcpTab(ApplicationHarness& harness)
{
    NavigationController* navigation = hcpNavigation(harness);
    return navigation != nullptr ? navigation->topViewController() : nullptr;
}

ViewController* HcpSession::pushRequestForm(ApplicationHarness& harness)
{
    NavigationController* navigation = hcpNavigation(harness);
    if (navigation == nullptr)
        return nullptr;
    ViewController* form =
        MainStoryboard::instance().instantiateViewControllerWithIdentifier(AppScenes::requestForm);
    if (form == nullptr)
        return nullptr;
    navigation->pushViewController(form, false);
    QCoreApplication::processEvents();
    return form;
}
