#pragma once

#include <QAccessible>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a screen reader is told of the widgets whose standard form says too little: the window
// (a frame of its layers, WindowAccessible), alerts and presented screens (alert or dialog
// role, modal, a screen named by its title), tab buttons (page tabs with their selected state
// and badge), labels (their text without surrounding blanks, their buddy as the widget they
// label, LabelAccessible), the rows of lists and widget tables (AccessibleRows), collection
// views laid out as tables (CollectionViewAccessible), what only decorates (setDecorative);
// and what its actions do where Qt's own would pass the screen's code by: buttons with a
// checked state (ButtonAccessible), text fields (TextFieldAccessible), web views
// (WebViewAccessible), and scroll areas, whose children a screen reader may ask for by a place
// that no longer holds one (ScrollAreaAccessible). A widget asks for a role with setRole; the
// rest follows from the widget.
class Accessibility
{
public:
    // Installs the factory that gives those widgets their interfaces; once is enough, before
    // the first interface of such a widget is asked for (screens, fields and views do it).
    static void install();

    static void setRole(QWidget* widget, QAccessible::Role role, bool modal = false);
    // The role setRole gave the widget, if any.
    static std::optional<QAccessible::Role> roleOf(const QWidget* widget);
    // A drawn surface a touch acts on (the signature pad): it reads with the role and has a
    // press action that runs press, the touch's own code, offered while a touch would reach it
    // (enabled, shown, and neither it nor a parent letting touches through) and, when given,
    // offered() says the touch acts.
    static void setPressAction(QWidget* widget, QAccessible::Role role, std::function<void()> press,
                               std::function<bool()> offered = nullptr);
    // The widget shows only what another element already tells (a badge that a control reads
    // as its description): left out of what a screen reader reads, with all it holds.
    static void setDecorative(QWidget* widget);

    // A title as it shows: a mnemonic marker goes (it underlines the letter after it), a
    // doubled one is a plain ampersand.
    static QString withoutMnemonics(const QString& title);
    // Reading order among the widgets of root: top to bottom, then left to right (a stable sort
    // keeps widgets not laid out yet in the order they were made in).
    static bool readsBefore(const QWidget* a, const QWidget* b, const QWidget* root);

    // For an element whose children are a list of widgets (a widget row's controls, a field's
    // buttons, a scroll area's parts): the child at a place (none past either end: a screen
    // reader asks by places it counted before), a child's place (-1 for one not listed), and
    // the shown child at a point of the screen.
    static QAccessibleInterface* childOf(const QList<QWidget*>& children, int index);
    static int indexIn(const QList<QWidget*>& children, const QAccessibleInterface* child);
    static QAccessibleInterface* childAt(const QList<QWidget*>& children, int x, int y);
};
