#pragma once

#include <QStringList>

#include <memory>

class AppDelegate;
class QAbstractItemView;
class QAccessibleInterface;
class TabBarController;
class Window;

// The application as main() starts it, for a test: the delegate launched, a window whose root
// is the storyboard's tab bar, shown, and (start() waits for it) its first screen loaded.
// start() again is a fresh start on the same device.
class ApplicationHarness
{
public:
    ApplicationHarness();
    ~ApplicationHarness();

    void start();
    void stop();
    // Waits until the window's root has appeared, i.e. the first screen has loaded.
    bool waitForFirstScreen(int timeoutMs = 10000);

    AppDelegate* app() const { return m_app.get(); }
    Window* window() const { return m_window.get(); }
    TabBarController* tabs() const;

    // Title and message of the alert showing now, or nothing.
    static QStringList alertTexts();
    // A key pressed as the user presses it: to the focused widget of the window, made active.
    bool pressKey(int key);
    // A row reached by the keyboard alone: the window made active, the list focused, Down until
    // the row has the focus, then the key. False when the row never took the focus.
    bool keyToRow(QAbstractItemView* list, QAccessibleInterface* row, int key);

private:
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Window> m_window;
};
