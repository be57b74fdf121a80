/*
 * Stores a screen's bar content; every setter stores its value first and then emits changed, even
 * for an equal value, so a listener reads the new state.
 */
#include "platform/ui/NavigationItem.h"

NavigationItem::NavigationItem(QObject* parent)
    : QObject(parent)
{}

void NavigationItem::setTitle(const QString& title)
{
    m_title = title;
    emit changed();
}

void NavigationItem::setLeftActions(const QList<QAction*>& actions)
{
    m_left = actions;
    emit changed();
}

void NavigationItem::setRightActions(const QList<QAction*>& actions)
{
    m_right = actions;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    emit changed();
}
