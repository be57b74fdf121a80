#pragma once

#include <QAccessible>

class QWidget;

// What a screen reader is told of the widgets whose standard form says too little: alerts and
// presented sheets (alert or dialog role, modal), tab buttons (page tabs with their selected
// state and badge), and the rows of lists and widget tables (AccessibleRows). A widget asks for
// a role with setRole; the rest follows from the widget.
class Accessibility
{
public:
    // Installs the factory that gives those widgets their interfaces; once is enough.
    static void install();

    static void setRole(QWidget* widget, QAccessible::Role role, bool modal = false);
};
