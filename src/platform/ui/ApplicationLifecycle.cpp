/*
 * Turns window events, application state changes and Unix signals into calls on the delegate.
 * Window events are gathered into one evaluate(), which reduces the desktop's state to two flags;
 * apply() gives these to the state machine and calls the hook for each event it returns. Quit,
 * session end and signals all lead to terminate(), whose flag lets the termination hook run once
 * and stops later evaluations.
 */
#include "platform/ui/ApplicationLifecycle.h"

#include "platform/ui/ApplicationDelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// End 0 is written by the signal handler, end 1 is read by the notifier. The pair is global
// because a signal handler gets no object; -1 means not yet created.
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the rest happens on the main thread.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}
} // namespace

ApplicationLifecycle::ApplicationLifecycle(ApplicationDelegate* delegate, QObject* parent)
    : QObject(parent)
    , m_delegate(delegate)
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this] { evaluate(); });
        connect(app, &QCoreApplication::aboutToQuit, this, &ApplicationLifecycle::terminate);
        connect(app, &QGuiApplication::commitDataRequest, this,
                &ApplicationLifecycle::sessionWillEnd);
        // A filter on the application object sees the events of every object in the main thread,
        // hence the check for QWindow in eventFilter().
        app->installEventFilter(this);
    }
    installSignalHandlers();
}

ApplicationLifecycle::~ApplicationLifecycle()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool ApplicationLifecycle::launch()
{
    return m_delegate->applicationDidFinishLaunching();
}

void ApplicationLifecycle::terminate()
{
    if (m_terminated)
        return;
    // Set before the hook runs, so a second call made meanwhile returns at once. After SIGTERM,
    // for instance, the notifier calls terminate(), and quit() then leads here again through
    // aboutToQuit.
    m_terminated = true;
    m_delegate->applicationWillTerminate();
}

void ApplicationLifecycle::sessionWillEnd()
{
    terminate();
}

int ApplicationLifecycle::exitStatus(int loopStatus) const
{
    // A loop status of 1 stays 1; a loop status of 0 with a delegate status of 3 gives 3, but only
    // once termination has run.
    if (loopStatus != 0 || !m_terminated)
        return loopStatus;
    return m_delegate->terminationStatus();
}

void ApplicationLifecycle::apply(bool windowActive, bool allWindowsHidden)
{
    const QList<LifecycleStateMachine::Event> events =
        m_machine.update(windowActive, allWindowsHidden);
    // One update may return several events; the delegate hears them in the order of the list.
    for (LifecycleStateMachine::Event event : events) {
        switch (event) {
        case LifecycleStateMachine::Event::WillResignActive:
            m_delegate->applicationWillResignActive();
            break;
        case LifecycleStateMachine::Event::DidEnterBackground:
            m_delegate->applicationDidEnterBackground();
            break;
        case LifecycleStateMachine::Event::WillEnterForeground:
            m_delegate->applicationWillEnterForeground();
            break;
        case LifecycleStateMachine::Event::DidBecomeActive:
            m_delegate->applicationDidBecomeActive();
            break;
        }
    }
}

bool ApplicationLifecycle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (qobject_cast<QWindow*>(watched) != nullptr && !m_evaluationPending) {
            // Several of these arrive together; judge the state once they have settled.
            m_evaluationPending = true;
            QTimer::singleShot(0, this, &ApplicationLifecycle::evaluate);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ApplicationLifecycle::evaluate()
{
    // Cleared before the hooks run, so window events they cause can schedule a new evaluation.
    m_evaluationPending = false;
    if (m_terminated)
        return;
    const Qt::ApplicationState appState = QGuiApplication::applicationState();
    bool anyVisible = false;
    const QList<QWindow*> windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        // A minimized window can still count as visible for Qt, so its visibility is checked too.
        // Tooltips and popups do not keep the application in the foreground.
        if (window->isVisible() && window->visibility() != QWindow::Minimized &&
            window->visibility() != QWindow::Hidden && window->type() != Qt::ToolTip &&
            window->type() != Qt::Popup)
            anyVisible = true;
    }
    // Having no windows at all does not count as hidden, as before the first window is created.
    const bool hidden = appState == Qt::ApplicationHidden || appState == Qt::ApplicationSuspended ||
                        (!windows.isEmpty() && !anyVisible);
    apply(appState == Qt::ApplicationActive, hidden);
}

void ApplicationLifecycle::installSignalHandlers()
{
    // A pair that exists is used again. If none can be created, the signals keep their former
    // handling.
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    m_signalNotifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(m_signalNotifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // The byte has to be taken out, or the notifier would fire again and again.
        [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[1], &byte, 1);
        terminate();
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by a signal are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
