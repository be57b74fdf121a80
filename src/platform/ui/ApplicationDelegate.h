#pragma once

#include <QString>

// What the application does at the points of its life: launch, losing and regaining the
// active state, going to and coming back from the background, and termination.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationDidBecomeActive() {}
    virtual void applicationWillTerminate() {}
    // The exit status the process should end with after termination: not 0 when termination
    // lost something (the process then says so to whoever started it).
    virtual int terminationStatus() const { return 0; }
    // Extension points (such as custom keyboards) the application accepts.
    virtual bool shouldAllowExtensionPointIdentifier(const QString& identifier)
    {
        Q_UNUSED(identifier)
        return true;
    }
};
