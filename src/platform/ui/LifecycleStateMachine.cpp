/*
 * Maps two window flags to a target state and lists the events on the way there from the
 * remembered one. Repeating the same input yields an empty list.
 */
#include "platform/ui/LifecycleStateMachine.h"

QList<LifecycleStateMachine::Event> LifecycleStateMachine::update(bool windowActive,
                                                                  bool allWindowsHidden)
{
    // Hidden is tested first, so it wins if both flags are true.
    const State target = allWindowsHidden ? State::Background
                         : windowActive   ? State::Active
                                          : State::Inactive;
    QList<Event> events;
    if (target == m_state)
        return events;
    if (m_state == State::Active)
        events.append(Event::WillResignActive);
    // Active to Background gives WillResignActive, DidEnterBackground; Background to Active gives
    // WillEnterForeground, DidBecomeActive.
    if (target == State::Background) {
        events.append(Event::DidEnterBackground);
    } else {
        if (m_state == State::Background)
            events.append(Event::WillEnterForeground);
        if (target == State::Active)
            events.append(Event::DidBecomeActive);
    }
    m_state = target;
    return events;
}
