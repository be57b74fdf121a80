#pragma once

#include <QList>

// The application's states and the events between them. Inputs are what the desktop says:
// whether a window of ours is active, and whether all of them are minimised or hidden.
class LifecycleStateMachine
{
public:
    enum class State { Active, Inactive, Background };
    enum class Event { WillResignActive, DidEnterBackground, WillEnterForeground, DidBecomeActive };

    State state() const { return m_state; }
    // The events that lead from the current state to the one the inputs describe, in order.
    QList<Event> update(bool windowActive, bool allWindowsHidden);

private:
    State m_state = State::Inactive;
};
