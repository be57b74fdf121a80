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
    // Extension points (such as custom keyboards) the application accepts.
    virtual bool shouldAllowExtensionPointIdentifier(const QString& identifier)
    {
        Q_UNUSED(identifier)
        return true;
    }
};
