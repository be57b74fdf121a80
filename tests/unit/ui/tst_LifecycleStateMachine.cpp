/*
 * Feeds sequences of window states to LifecycleStateMachine and compares the events each update
 * returns. One machine runs through a whole sequence, so what a step must produce depends on the
 * steps before it.
 */
#include "platform/ui/LifecycleStateMachine.h"

#include <QTest>

using Event = LifecycleStateMachine::Event;
using State = LifecycleStateMachine::State;
Q_DECLARE_METATYPE(QList<LifecycleStateMachine::Event>)

class tst_LifecycleStateMachine : public QObject
{
    Q_OBJECT
private slots:
    void transitions_data();
    void transitions();
};

// Each step is (window active, all windows hidden) and the events it must produce.
struct Step
{
    bool active;
    bool hidden;
    // Compared as a list, so order counts; an empty list means the step must produce nothing.
    QList<Event> events;
};
Q_DECLARE_METATYPE(QList<Step>)

void tst_LifecycleStateMachine::transitions_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::newRow("launch then activate") << QList<Step>{{true, false, {Event::DidBecomeActive}}};
    QTest::newRow("focus lost and regained")
        << QList<Step>{{true, false, {Event::DidBecomeActive}},
                       {false, false, {Event::WillResignActive}},
                       {true, false, {Event::DidBecomeActive}}};
    QTest::newRow("minimised from active")
        << QList<Step>{{true, false, {Event::DidBecomeActive}},
                       {false, true, {Event::WillResignActive, Event::DidEnterBackground}}};
    // Coming back mirrors leaving: the foreground event precedes activation, just as resigning
    // precedes the background event.
    QTest::newRow("restored to active")
        << QList<Step>{{true, false, {Event::DidBecomeActive}},
                       {false, true, {Event::WillResignActive, Event::DidEnterBackground}},
                       {true, false, {Event::WillEnterForeground, Event::DidBecomeActive}}};
    // The window was never active, so hiding it gives DidEnterBackground without WillResignActive,
    // and showing it unfocused gives no DidBecomeActive.
    QTest::newRow("restored but not focused") << QList<Step>{
        {false, true, {Event::DidEnterBackground}}, {false, false, {Event::WillEnterForeground}}};
    QTest::newRow("same state twice")
        << QList<Step>{{true, false, {Event::DidBecomeActive}}, {true, false, {}}};
}

void tst_LifecycleStateMachine::transitions()
{
    QFETCH(QList<Step>, steps);
    // Created anew for each data row. It starts inactive but not in the background, which is why a
    // first activation brings no WillEnterForeground.
    LifecycleStateMachine machine;
    for (const Step& step : steps)
        QCOMPARE(machine.update(step.active, step.hidden), step.events);
}

// The machine takes plain booleans, so no window or GUI application is needed.
QTEST_GUILESS_MAIN(tst_LifecycleStateMachine)
#include "tst_LifecycleStateMachine.moc"
