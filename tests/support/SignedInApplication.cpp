/*
 * Brings up the application for a test: construction prepares the sandbox, the settings and the
 * harness, start() signs in, and showTab() then reaches the screens.
 */
#include "support/SignedInApplication.h"

#include "app/TabBarController.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"

#include <QTest>

SignedInApplication::SignedInApplication(DevServerProcess& server)
    : m_server(server)
    , m_sandbox(std::make_unique<TestSandbox>())
{
    // The sandbox already exists here, and the settings are written before the harness is created.
    DevServerSettings::apply(m_server);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(QStringLiteral("bundle/PXRClient"), QStringLiteral("demo"));
    settings.setValue(QStringLiteral("net/reachabilityStatus"), QStringLiteral("2"));
    SyncSession::useShortProbeWaits();
    m_harness = std::make_unique<ApplicationHarness>();
}

SignedInApplication::~SignedInApplication()
{
    // Alerts go first, then the application, and the sandbox last, so it outlasts the harness.
    AlertPresenter::instance().reset();
    m_harness.reset();
    m_sandbox.reset();
}

bool SignedInApplication::start(const QString& user)
{
    m_harness->start();
    QTest::qWait(20);
    if (!SyncSession::signIn(*m_harness, user, QStringLiteral("Demo-") + user))
        return false;
    QTest::qWait(20);
    // Clears alerts left from signing in, so the test begins without them.
    AlertPresenter::instance().reset();
    return true;
}

AppDelegate* SignedInApplication::app() const
{
    return m_harness->app();
}

NavigationController* SignedInApplication::showTab(int tag)
{
    TabBarController* tabs = m_harness->tabs();
    // A tag is not a position, so it is translated to an index before selecting.
    if (tabs == nullptr || tabs->indexOfTag(tag) < 0)
        return nullptr;
    tabs->setSelectedIndex(tabs->indexOfTag(tag));
    QTest::qWait(10);
    // Also null when the tab's controller is not a navigation controller.
    return qobject_cast<NavigationController*>(tabs->viewControllerWithTag(tag));
}

ViewController* SignedInApplication::top(NavigationController* navigation)
{
    return navigation != nullptr ? navigation->topViewController() : nullptr;
}
