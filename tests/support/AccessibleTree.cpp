/*
 * Finds and works elements of Qt's accessibility tree for tests. The searches for shown elements
 * all go through shownChildren(), directly for one level or by way of collectShown() for every
 * depth, so they agree on what counts as shown. anyChild() and focused() read the children
 * themselves, because they must also see hidden ones. Most functions accept a null element and
 * answer with null, an empty list, false or a marker text, so a failed lookup can be handed
 * straight to the next call.
 */
#include "support/AccessibleTree.h"

#include <QAccessible>

#include <functional>

using namespace Qt::Literals::StringLiterals;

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
        // An element scrolled out of view is offscreen without being invisible, so both flags are
        // tested.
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

// Looks at direct children only. The loop condition also covers a null parent.
QAccessibleInterface* AccessibleTree::anyChild(QAccessibleInterface* parent, const QString& start)
{
    for (int i = 0; parent != nullptr && i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (child != nullptr && child->text(QAccessible::Name).startsWith(start))
            return child;
    }
    return nullptr;
}

namespace {
// Adds an element before going into its children, which gives reading order. The parent itself is
// never tested, and nothing below a hidden element is found, since the walk doesn't enter it.
void collectShown(QAccessibleInterface* parent,
                  const std::function<bool(QAccessibleInterface*)>& wanted,
                  QList<QAccessibleInterface*>& found)
{
    for (QAccessibleInterface* child : AccessibleTree::shownChildren(parent)) {
        if (wanted(child))
            found.append(child);
        collectShown(child, wanted, found);
    }
}
} // namespace

QList<QAccessibleInterface*> AccessibleTree::shownWithRole(QAccessibleInterface* root,
                                                           QAccessible::Role role)
{
    QList<QAccessibleInterface*> found;
    collectShown(
        root, [role](QAccessibleInterface* element) { return element->role() == role; }, found);
    return found;
}

QList<QAccessibleInterface*> AccessibleTree::shownNamed(QAccessibleInterface* root,
                                                        const QString& name)
{
    QList<QAccessibleInterface*> found;
    collectShown(
        root,
        [&name](QAccessibleInterface* element) { return element->text(QAccessible::Name) == name; },
        found);
    return found;
}

QAccessibleInterface* AccessibleTree::shownWithRoleNamed(QAccessibleInterface* root,
                                                         QAccessible::Role role,
                                                         const QString& name)
{
    for (QAccessibleInterface* found : shownWithRole(root, role)) {
        if (found->text(QAccessible::Name) == name)
            return found;
    }
    return nullptr;
}

QList<QAccessibleInterface*> AccessibleTree::focused(QAccessibleInterface* root)
{
    QList<QAccessibleInterface*> found;
    // A std::function rather than auto, so that the lambda can call itself by name. It tests the
    // element before its children and doesn't check the element for null, hence the tests before
    // both calls.
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* element) {
        if (element->state().focused)
            found.append(element);
        for (int i = 0; i < element->childCount(); ++i) {
            if (QAccessibleInterface* child = element->child(i))
                walk(child);
        }
    };
    if (root != nullptr)
        walk(root);
    return found;
}

QString AccessibleTree::name(QAccessibleInterface* element)
{
    return element != nullptr ? element->text(QAccessible::Name) : QStringLiteral("(none)");
}

QStringList AccessibleTree::columnsRead(QAccessibleInterface* row)
{
    if (row == nullptr)
        return {u"(none)"_s};
    // "Smith, Active" with the description "Name, Status" gives "Name: Smith" and "Status:
    // Active". "Smith, John, Active" makes three values for two columns and ends in the message
    // below. Two empty texts split into one empty part each and give the single entry ": ".
    const QStringList values = row->text(QAccessible::Name).split(u", "_s);
    const QStringList columns = row->text(QAccessible::Description).split(u", "_s);
    if (values.size() != columns.size())
        return {u"values \"%1\" do not pair with columns \"%2\""_s.arg(
            row->text(QAccessible::Name), row->text(QAccessible::Description))};
    QStringList paired;
    for (qsizetype i = 0; i < values.size(); ++i)
        paired.append(columns.at(i) + u": "_s + values.at(i));
    return paired;
}

bool AccessibleTree::canPress(QAccessibleInterface* element)
{
    QAccessibleActionInterface* actions = element != nullptr ? element->actionInterface() : nullptr;
    // An element may have an action interface and still not offer a press, so the list of names
    // decides.
    return actions != nullptr &&
           actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

bool AccessibleTree::press(QAccessibleInterface* element)
{
    if (!canPress(element))
        return false;
    element->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // True means that the action was offered and asked for, not that it had an effect.
    return true;
}
