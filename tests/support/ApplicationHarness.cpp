/*
 * Runs the application inside a test and drives it by keyboard. start() builds the delegate and
 * the window, joins them and waits for the first screen; stop() takes them down and can be called
 * at any time. The key functions make the window active first, since focus is only dependable in
 * an active window. They use the window without a null check, so start() must have run.
 */
#include "support/ApplicationHarness.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "storyboard/MainStoryboard.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QTest>

ApplicationHarness::ApplicationHarness() = default;

ApplicationHarness::~ApplicationHarness()
{
    stop();
}

void ApplicationHarness::start()
{
    // Ends an earlier run first, so that two delegates or windows never exist together.
    stop();
    m_app = std::make_unique<AppDelegate>();
    m_app->setStoryboard(&MainStoryboard::instance());
    m_window = std::make_unique<Window>();
    // The delegate has its window before it is told of the launch; the root controller follows
    // only after that.
    m_app->window = m_window.get();
    m_app->applicationDidFinishLaunching();
    m_window->setRootViewController(MainStoryboard::instance().instantiateInitialViewController());
    m_window->show();
    waitForFirstScreen();
}

bool ApplicationHarness::waitForFirstScreen(int timeoutMs)
{
    // The first screen loads once the window is on screen, on a later turn of the loop.
    return QTest::qWaitFor(
        [this] {
            return m_window && m_window->rootViewController() &&
                   m_window->rootViewController()->isAppeared();
        },
        timeoutMs);
}

void ApplicationHarness::stop()
{
    AlertPresenter::instance().reset();
    // The window goes before the delegate, so its controllers are destroyed while the delegate
    // still exists.
    m_window.reset();
    m_app.reset();
}

TabBarController* ApplicationHarness::tabs() const
{
    // Null before start(), after stop(), and when the root is another kind of controller.
    return m_window ? qobject_cast<TabBarController*>(m_window->rootViewController()) : nullptr;
}

QStringList ApplicationHarness::alertTexts()
{
    AlertController* alert = AlertPresenter::instance().current();
    return alert ? QStringList{alert->title(), alert->message()} : QStringList{};
}

bool ApplicationHarness::pressKey(int key)
{
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return false;
    QWidget* focus = QApplication::focusWidget();
    // With no focused widget the key goes to the window itself.
    QTest::keyClick(focus != nullptr ? focus : m_window.get(), Qt::Key(key));
    return true;
}

bool ApplicationHarness::keyToRow(QAbstractItemView* list, QAccessibleInterface* row, int key)
{
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        return false;
    list->setFocus(Qt::TabFocusReason);
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list);
    // Each Down goes one row on: as many as the list has reach any of them.
    for (int step = 0; step < rows->childCount() && rows->focusChild() != row; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The comparison is by pointer, so `row` must be an interface taken from this list's own tree.
    // In a list of five children, at most five Downs are sent before giving up.
    if (rows->focusChild() != row)
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    return true;
}
