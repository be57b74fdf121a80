#include "storyboard/ApplicationMain.h"

#include "app/AppDelegate.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/KeyboardMonitor.h"
#include "platform/ui/Window.h"
#include "storyboard/MainStoryboard.h"

#include <QApplication>

int ApplicationMain::run(int& argc, char** argv, const AfterLaunch& afterLaunch)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrova"));
    QApplication::setOrganizationName(QStringLiteral("Kestrova"));
    InstallationSettings::instance().load(
        InstallationSettings::pathFromArguments(QApplication::arguments()));

    AppDelegate delegate;
    ApplicationLifecycle lifecycle(&delegate);
    KeyboardMonitor::start();

    // The main storyboard's initial controller becomes the window's root; its first screen
    // loads once the window is on screen.
    const Storyboard& storyboard = MainStoryboard::instance();
    delegate.setStoryboard(&storyboard);
    Window window;
    window.setWindowTitle(QStringLiteral("Kestrova"));
    delegate.window = &window;
    if (!lifecycle.launch())
        return 1;
    window.setRootViewController(storyboard.instantiateInitialViewController());
    window.show();
    if (afterLaunch)
        afterLaunch(delegate, lifecycle);
    // Termination (quit, a signal, the session's end) may have lost data: the status says so.
    return lifecycle.exitStatus(QApplication::exec());
}
