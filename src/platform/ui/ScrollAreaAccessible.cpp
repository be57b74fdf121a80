#include "platform/ui/ScrollAreaAccessible.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

ScrollAreaAccessible::ScrollAreaAccessible(QAbstractScrollArea* area)
    : QAccessibleWidget(area, QAccessible::Client)
{}

bool ScrollAreaAccessible::covers(const QString& className)
{
    return className == QLatin1String("QScrollArea") ||
           className == QLatin1String("QAbstractScrollArea");
}

QAbstractScrollArea* ScrollAreaAccessible::area() const
{
    return static_cast<QAbstractScrollArea*>(widget());
}

QWidgetList ScrollAreaAccessible::children() const
{
    QWidgetList shown;
    if (QWidget* viewport = area()->viewport())
        shown.append(viewport);
    for (QScrollBar* bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()}) {
        if (bar != nullptr && bar->isVisible() && bar->parentWidget() != nullptr)
            shown.append(bar->parentWidget());
    }
    if (QWidget* corner = area()->cornerWidget(); corner != nullptr && corner->isVisible())
        shown.append(corner);
    return shown;
}

int ScrollAreaAccessible::childCount() const
{
    return int(children().size());
}

QAccessibleInterface* ScrollAreaAccessible::child(int index) const
{
    QWidget* shown = children().value(index);
    return shown != nullptr ? QAccessible::queryAccessibleInterface(shown) : nullptr;
}

int ScrollAreaAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    auto* shown = child != nullptr ? qobject_cast<QWidget*>(child->object()) : nullptr;
    return shown != nullptr ? int(children().indexOf(shown)) : -1;
}

QAccessibleInterface* ScrollAreaAccessible::childAt(int x, int y) const
{
    for (QWidget* shown : children()) {
        if (shown->isVisible() &&
            QRect(shown->mapToGlobal(QPoint(0, 0)), shown->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(shown);
    }
    return nullptr;
}
