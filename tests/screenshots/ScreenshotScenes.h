#pragma once

#include <QList>
#include <QString>

#include <functional>

class AppDelegate;
class Window;

// The screens the screenshot target renders, each set up from a freshly started application.
class ScreenshotScenes
{
public:
    struct Scene
    {
        QString name;
        std::function<void(AppDelegate&, Window&)> setUp;
        // Runs before the application starts (installation settings, stored data).
        std::function<void()> before = {};
    };

    static QList<Scene> all();
};
