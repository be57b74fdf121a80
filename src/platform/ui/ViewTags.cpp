#include "platform/ui/ViewTags.h"

#include <QHash>
#include <QWidget>

namespace {
// The tags by widget: a screen looks its rows' widgets up by tag many times while it fills
// them, and a hash answers faster than a property found by name. A widget leaves it when it
// is destroyed. Widgets live on the main thread only.
QHash<const QObject*, int>& tags()
{
    static QHash<const QObject*, int> table;
    return table;
}

// Depth first, each child before its own children, as findChildren orders them.
QWidget* findTagged(QObject* parent, int tag)
{
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        if (tags().value(child) == tag)
            return static_cast<QWidget*>(child);
        if (QWidget* found = findTagged(child, tag))
            return found;
    }
    return nullptr;
}
} // namespace

void ViewTags::setTag(QWidget* widget, int tag)
{
    if (widget == nullptr)
        return;
    const auto it = tags().find(widget);
    if (it != tags().end()) {
        it.value() = tag;
        return;
    }
    tags().insert(widget, tag);
    QObject::connect(widget, &QObject::destroyed, [widget] { tags().remove(widget); });
}

int ViewTags::tag(const QWidget* widget)
{
    return widget != nullptr ? tags().value(widget) : 0;
}

QWidget* ViewTags::viewWithTag(QWidget* root, int tag)
{
    if (root == nullptr)
        return nullptr;
    if (ViewTags::tag(root) == tag)
        return root;
    return findTagged(root, tag);
}
