#pragma once

#include <QAccessible>
#include <QList>
#include <QString>

class QObject;

// The accessibility tree as a screen reader or a test robot walks it: an object's interface,
// the children shown on screen, a child found by the text it reads, and its press action.
class AccessibleTree
{
public:
    static QAccessibleInterface* of(QObject* object);
    // The children neither invisible nor off screen, in order.
    static QList<QAccessibleInterface*> shownChildren(QAccessibleInterface* parent);
    // The first shown child whose name starts with the text; nullptr when none does.
    static QAccessibleInterface* shownChild(QAccessibleInterface* parent, const QString& start);
    // The same among every child, shown or scrolled away.
    static QAccessibleInterface* anyChild(QAccessibleInterface* parent, const QString& start);
    // Every shown element under root, at any depth, that has the role, in reading order.
    static QList<QAccessibleInterface*> shownWithRole(QAccessibleInterface* root,
                                                      QAccessible::Role role);
    // Every shown element under root, at any depth, that reads the name.
    static QList<QAccessibleInterface*> shownNamed(QAccessibleInterface* root, const QString& name);
    // The first shown element under root, at any depth, that has the role and reads the name;
    // nullptr when none does.
    static QAccessibleInterface* shownWithRoleNamed(QAccessibleInterface* root,
                                                    QAccessible::Role role, const QString& name);
    // Every element that reports the focus, root included, shown or not: a screen reader is to be
    // told of one at a time.
    static QList<QAccessibleInterface*> focused(QAccessibleInterface* root);
    // Its name, or "(none)" for no interface.
    static QString name(QAccessibleInterface* element);
    // A row laid out in columns as a listener pairs it: each value its name reads with the
    // column its description names in the same place, as "column: value" (values and titles
    // without a comma of their own); one entry saying so when the two do not pair.
    static QStringList columnsRead(QAccessibleInterface* row);
    static bool canPress(QAccessibleInterface* element);
    // Runs the press action; false when the element offers none.
    static bool press(QAccessibleInterface* element);
};
