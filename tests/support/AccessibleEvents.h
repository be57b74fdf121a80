#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

// The events a screen reader is sent, as an update handler installed for the recorder's life
// takes them (the previous handler comes back after). Events flow only while accessibility is
// active: a test run on the accessibility bus (kestrova_add_test ... ON_ACCESSIBILITY_BUS).
// Each event is kept as a line: "<kind> <name of its element>", the kinds "checked"/"unchecked"
// (a check state change), "selected"/"unselected", "focused"/"unfocused" (state changes),
// "focus" (the focus moved to it), "selection+"/"selection-" (a view's selection), "name"
// (its name changed), "description" (its description changed), "event <number>" for others.
class AccessibleEvents
{
public:
    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    // Whether accessibility is active, waiting a little for the bus to be taken up.
    static bool active();

    // The lines of the events of elements whose role is one of roles (all when empty), taken
    // out of the record.
    QStringList take(const QList<QAccessible::Role>& roles = {});
    void clear() { m_lines.clear(); }
    // The line of the last focus event, whatever its element, without taking anything out;
    // empty when there was none.
    QString focusedLast() const;

private:
    struct Line
    {
        QAccessible::Role role;
        QString text;
    };
    static void record(QAccessibleEvent* event);

    QList<Line> m_lines;
    QAccessible::UpdateHandler m_previous = nullptr;
};
