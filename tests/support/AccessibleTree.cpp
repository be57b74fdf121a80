#include "support/AccessibleTree.h"

#include <QAccessible>

QAccessibleInterface* AccessibleTree::of(QObject* object)
{
    return object != nullptr ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

QList<QAccessibleInterface*> AccessibleTree::shownChildren(QAccessibleInterface* parent)
{
    QList<QAccessibleInterface*> shown;
    if (parent == nullptr)
        return shown;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (child == nullptr)
            continue;
        const QAccessible::State state = child->state();
        if (!state.invisible && !state.offscreen)
            shown.append(child);
    }
    return shown;
}

QAccessibleInterface* AccessibleTree::shownChild(QAccessibleInterface* parent, const QString& start)
{
    for (QAccessibleInterface* child : shownChildren(parent)) {
        if (child->text(QAccessible::Name).startsWith(start))
            return child;
    }
    return nullptr;
}

QAccessibleInterface* AccessibleTree::anyChild(QAccessibleInterface* parent, const QString& start)
{
    for (int i = 0; parent != nullptr && i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (child != nullptr && child->text(QAccessible::Name).startsWith(start))
            return child;
    }
    return nullptr;
}

QString AccessibleTree::name(QAccessibleInterface* element)
{
    return element != nullptr ? element->text(QAccessible::Name) : QStringLiteral("(none)");
}

bool AccessibleTree::canPress(QAccessibleInterface* element)
{
    QAccessibleActionInterface* actions = element != nullptr ? element->actionInterface() : nullptr;
    return actions != nullptr &&
           actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

bool AccessibleTree::press(QAccessibleInterface* element)
{
    if (!canPress(element))
        return false;
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}
