/*
 * Drives the application's own login and Sync screens and waits on their signals, so a test takes
 * the same path as a user. The calls build on each other: signIn() needs the login tab, and
 * showSyncTab() gives the screen that reload() and waitForLoad() take. A missing tab or screen
 * comes back as false or null, for the test to check.
 */
#include "support/SyncSession.h"

#include "app/TabBarController.h"
#include "login/LoginView.h"
#include "login/LoginViewController.h"
#include "login/SignIn.h"
#include "net/CheckingInternet.h"
#include "net/ServiceRequest.h"
#include "platform/net/NetworkSession.h"
#include "platform/ui/NavigationController.h"
#include "support/ApplicationHarness.h"
#include "sync/SyncViewController_iPad.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

void SyncSession::useShortProbeWaits()
{
    CheckingInternet::setSleeper([](std::chrono::milliseconds) { QThread::msleep(150); });
}

bool SyncSession::signIn(ApplicationHarness& harness, const QString& user, const QString& password)
{
    TabBarController* tabs = harness.tabs();
    auto* screen = tabs != nullptr
                       ? qobject_cast<LoginViewController*>(tabs->viewControllerWithTag(0))
                       : nullptr;
    if (screen == nullptr)
        return false;
    screen->view()->Remember_Button->setChecked(false);
    screen->view()->txtUserName->setText(user);
    screen->view()->txtPassword->setText(password);
    // The spy must exist before the tap: an attempt that ends inside LoginButton() would otherwise
    // be missed, and the wait would run its full 20 seconds.
    QSignalSpy ended(screen->signIn(), &SignIn::attemptEnded);
    screen->LoginButton();
    if (ended.isEmpty() && !ended.wait(20000))
        return false;
    return ended.first().first().toBool();
}

SyncViewController_iPad* SyncSession::showSyncTab(ApplicationHarness& harness)
{
    TabBarController* tabs = harness.tabs();
    if (tabs == nullptr)
        return nullptr;
    const int index = tabs->indexOfTag(TabBarController::SyncTag);
    if (index < 0)
        return nullptr;
    tabs->setSelectedIndex(index);
    ViewController* holder = tabs->viewControllerWithTag(TabBarController::SyncTag);
    // The tab can hold a navigation controller; its first controller is then the screen, and
    // value(0) gives null for an empty stack.
    if (auto* navigation = qobject_cast<NavigationController*>(holder))
        holder = navigation->viewControllers().value(0);
    auto* screen = qobject_cast<SyncViewController_iPad*>(holder);
    if (screen != nullptr)
        screen->loadViewIfNeeded();
    QTest::qWait(20);
    return screen;
}

bool SyncSession::waitForLoad(SyncViewController_iPad* screen, int timeoutMs)
{
    if (screen == nullptr)
        return false;
    if (!screen->isBusy())
        return true;
    QSignalSpy finished(screen, &SyncViewController_iPad::loadFinished);
    // A screen that is idle when the wait times out still counts as loaded.
    return finished.wait(timeoutMs) || !screen->isBusy();
}

bool SyncSession::reload(SyncViewController_iPad* screen, int timeoutMs)
{
    if (screen == nullptr)
        return false;
    QSignalSpy finished(screen, &SyncViewController_iPad::loadFinished);
    screen->btnLoadHCPsClick();
    // A click that leaves the screen idle gives false at once instead of waiting out the timeout.
    if (!screen->isBusy())
        return false;
    return finished.wait(timeoutMs);
}

QByteArray SyncSession::fetch(const QString& baseUrl, const QString& path, const QByteArray& body)
{
    NetworkRequest request =
        ServiceRequest::request(ServiceRequest::Variant::Json, baseUrl, path, body);
    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(request);
    // An empty array stands for a transport error and for every status but 200, and a reply with
    // no body looks the same.
    if (result.hasTransportError() || result.httpStatus != 200)
        return {};
    return result.body;
}
