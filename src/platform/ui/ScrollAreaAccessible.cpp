/*
 * Collects the area's child widgets afresh for every query and leaves counting, lookup and hit
 * testing to work on that list. As all of them go through children(), they agree on one order, and
 * no list is kept between calls.
 */
#include "platform/ui/ScrollAreaAccessible.h"

#include "platform/ui/Accessibility.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

ScrollAreaAccessible::ScrollAreaAccessible(QAbstractScrollArea* area)
    : QAccessibleWidget(area, QAccessible::Client)
{}

bool ScrollAreaAccessible::covers(const QString& className)
{
    // Compares exact class names, so a subclass with a name of its own is not covered.
    return className == QLatin1String("QScrollArea") ||
           className == QLatin1String("QAbstractScrollArea");
}

QAbstractScrollArea* ScrollAreaAccessible::area() const
{
    // The cast holds because the constructor accepts nothing but a QAbstractScrollArea.
    return static_cast<QAbstractScrollArea*>(widget());
}

QWidgetList ScrollAreaAccessible::children() const
{
    QWidgetList shown;
    if (QWidget* viewport = area()->viewport())
        shown.append(viewport);
    for (QScrollBar* bar : {area()->horizontalScrollBar(), area()->verticalScrollBar()}) {
        // Visibility is asked of the bar itself, but what is listed is the container around it.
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
    return Accessibility::childOf(children(), index);
}

int ScrollAreaAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return Accessibility::indexIn(children(), child);
}

QAccessibleInterface* ScrollAreaAccessible::childAt(int x, int y) const
{
    return Accessibility::childAt(children(), x, y);
}
