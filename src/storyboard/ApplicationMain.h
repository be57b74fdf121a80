#pragma once

#include <functional>

class AppDelegate;
class ApplicationLifecycle;

// The process as main() runs it: settings, delegate, life cycle, window, launch, the first
// screen, the event loop, and the exit status termination leaves. Kept apart from main() so a
// test program runs the very same start and end.
class ApplicationMain
{
public:
    // Runs once the window shows, before the event loop starts (a test program's own steps).
    using AfterLaunch = std::function<void(AppDelegate&, ApplicationLifecycle&)>;

    static int run(int& argc, char** argv, const AfterLaunch& afterLaunch = {});
};
