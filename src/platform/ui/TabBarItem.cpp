/*
 * Keeps what one tab shows. Each setter emits changed even when the value is the same as before,
 * so a connected bar refreshes on every call.
 */
#include "platform/ui/TabBarItem.h"

TabBarItem::TabBarItem(QObject* parent)
    : QObject(parent)
{}

void TabBarItem::setTag(int tag)
{
    m_tag = tag;
    emit changed();
}

void TabBarItem::setTitle(const QString& title)
{
    m_title = title;
    emit changed();
}

void TabBarItem::setImage(const QIcon& image)
{
    m_image = image;
    emit changed();
}

void TabBarItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

void TabBarItem::setBadgeValue(const std::optional<QString>& badge)
{
    m_badge = badge;
    emit changed();
}
