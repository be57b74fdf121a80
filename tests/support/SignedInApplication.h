#pragma once

#include <QString>

#include <memory>

class AppDelegate;
class ApplicationHarness;
class DevServerProcess;
class NavigationController;
class TestSandbox;
class ViewController;

// An application signed in against a running development back end, for the screen tests of
// the tabs after sign-in: the sandbox and the back end's settings, the sign-in through the
// login screen, and a tab by its tag.
class SignedInApplication
{
public:
    explicit SignedInApplication(DevServerProcess& server);
    ~SignedInApplication();

    // Signs in as the demo representative; false when the sign-in did not complete.
    bool start(const QString& user = QStringLiteral("repa1"));
    ApplicationHarness& harness() { return *m_harness; }
    AppDelegate* app() const;
    // Selects the tab and returns its navigation stack (nullptr for an unknown tag).
    NavigationController* showTab(int tag);
    // The navigation stack's top screen.
    static ViewController* top(NavigationController* navigation);

private:
    DevServerProcess& m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
};
