/*
 * Edits the given tab bar in place and does nothing for a null one; the selection comes last
 * because removing the login tab can shift the indexes.
 */
#include "support/SignedInTabs.h"

#include "app/TabBarController.h"
#include "platform/ui/TabBarItem.h"

void SignedInTabs::show(TabBarController* tabs, int selectTag)
{
    if (tabs == nullptr)
        return;
    if (ViewController* login = tabs->viewControllerWithTag(TabBarController::LoginTag))
        tabs->removeViewController(login);
    for (ViewController* child : tabs->viewControllers())
        child->tabBarItem()->setEnabled(true);
    tabs->setTabBarHidden(false);
    tabs->setSelectedIndex(tabs->indexOfTag(selectTag));
}
