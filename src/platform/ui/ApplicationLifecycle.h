#pragma once

#include "platform/ui/LifecycleStateMachine.h"

#include <QObject>

class ApplicationDelegate;
class QSocketNotifier;

// Drives an application delegate from the desktop's window and application states, and runs
// its termination on quit, on SIGTERM, SIGINT and SIGHUP, exactly once.
class ApplicationLifecycle : public QObject
{
    Q_OBJECT
public:
    explicit ApplicationLifecycle(ApplicationDelegate* delegate, QObject* parent = nullptr);
    ~ApplicationLifecycle() override;

    // Calls the launch hook; false when the delegate refused to launch.
    bool launch();
    // Runs the termination hook unless it already ran.
    void terminate();
    // The desktop session is ending (the session manager asks for the data): the clean-up runs
    // now, once, as the process may get no other chance; the session manager ends the process.
    void sessionWillEnd();
    // What main returns: the event loop's own status, else the delegate's after termination.
    int exitStatus(int loopStatus) const;
    LifecycleStateMachine::State state() const { return m_machine.state(); }

    // Feeds the state machine directly (tests, and the platform event hooks).
    void apply(bool windowActive, bool allWindowsHidden);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void evaluate();
    void installSignalHandlers();

    ApplicationDelegate* m_delegate;
    LifecycleStateMachine m_machine;
    bool m_terminated = false;
    bool m_evaluationPending = false;
    QSocketNotifier* m_signalNotifier = nullptr;
};
