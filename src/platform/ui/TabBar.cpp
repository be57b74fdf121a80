/*
 * Shows a list of tab items as a row of buttons and keeps the two in step. setItems moves the
 * change connections to the new items and rebuilds one button per item, matched by position; later
 * changes only copy the items' values into the existing buttons. The bar doesn't own the items. A
 * tap emits its index without changing the selection, so the receiver has to answer with
 * setSelectedIndex.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {
// A tab button that paints its item's badge in the top right corner.
class TabButton : public QToolButton
{
public:
    explicit TabButton(QWidget* parent)
        : QToolButton(parent)
    {}
    void setBadge(const std::optional<QString>& badge)
    {
        m_badge = badge;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The button paints itself first so that the badge lies on top. An empty badge text draws
        // nothing, just like an absent one.
        QToolButton::paintEvent(event);
        if (!m_badge || m_badge->isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = painter.font();
        font.setPixelSize(12);
        font.setBold(true);
        painter.setFont(font);
        const int textWidth = painter.fontMetrics().horizontalAdvance(*m_badge);
        // At least as wide as it is high, so a short text gets a circle of 20 by 20; a text 24
        // pixels wide gets a pill of 34.
        const int w = qMax(20, textWidth + 10);
        const QRect badgeRect(width() / 2 + 8, 2, w, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::appearance().badge);
        painter.drawRoundedRect(badgeRect, 10, 10);
        painter.setPen(Qt::white);
        painter.drawText(badgeRect, Qt::AlignCenter, *m_badge);
    }

private:
    std::optional<QString> m_badge;
};
} // namespace

TabBar::TabBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabBar"));
    // A QWidget subclass paints a style sheet background only with this attribute. The object name
    // set above is what the #tabBar rules match.
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(60);
    Accessibility::setRole(this, QAccessible::PageTabList);
    setAccessibleName(QStringLiteral("Tab bar"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 2, 8, 2);
    m_layout->setSpacing(4);
    applyTheme();
}

void TabBar::setItems(const QList<TabBarItem*>& items)
{
    // Old connections go first: an item that is in both lists would otherwise be connected twice,
    // and a dropped one would keep refreshing the bar.
    for (const QPointer<TabBarItem>& item : std::as_const(m_items)) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    m_items.clear();
    for (TabBarItem* item : items) {
        m_items.append(item);
        connect(item, &TabBarItem::changed, this, &TabBar::refresh);
    }
    rebuild();
}

QList<TabBarItem*> TabBar::items() const
{
    QList<TabBarItem*> list;
    // A destroyed item stays in the list as nullptr, so the positions still match the buttons.
    for (const QPointer<TabBarItem>& item : m_items)
        list.append(item.data());
    return list;
}

void TabBar::setSelectedIndex(int index)
{
    // Not checked against the range: an index without a button, such as -1, leaves every tab
    // unchecked.
    m_selected = index;
    refresh();
}

QToolButton* TabBar::buttonAt(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void TabBar::applyTheme()
{
    // The colours are read at the time of the call, so a changed theme shows only after calling
    // this again. name() gives #rrggbb, without any alpha.
    const Theme::Appearance& theme = Theme::appearance();
    setStyleSheet(
        QStringLiteral(
            "#tabBar { background: %1; }"
            "#tabBar QToolButton { color: %2; border: none; font-size: 12px; padding: 2px 6px; }"
            "#tabBar QToolButton:checked { color: %3; font-weight: 600; }"
            "#tabBar QToolButton:disabled { color: rgba(255,255,255,90); }")
            .arg(theme.tabBarBackground.name(), theme.tabBarUnselected.name(),
                 theme.tabBarTint.name()));
}

void TabBar::rebuild()
{
    // Deleting a button also takes it out of the layout.
    for (QToolButton* button : std::as_const(m_buttons))
        delete button;
    m_buttons.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new TabButton(this);
        Accessibility::setRole(button, QAccessible::PageTab);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(28, 28));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The captured position stays right because a new list of items replaces all the buttons.
        connect(button, &QToolButton::clicked, this, [this, i] {
            refresh(); // a tap never toggles the checked state by itself
            emit itemTapped(i);
        });
        m_layout->addWidget(button);
        m_buttons.append(button);
    }
    refresh();
}

void TabBar::refresh()
{
    for (int i = 0; i < m_buttons.size() && i < m_items.size(); ++i) {
        // The cast holds because rebuild alone fills m_buttons, and only with TabButtons.
        auto* button = static_cast<TabButton*>(m_buttons.at(i));
        TabBarItem* item = m_items.at(i);
        // The button of a destroyed item keeps what it last showed until the next rebuild.
        if (item == nullptr)
            continue;
        button->setText(item->title());
        button->setIcon(item->image());
        button->setEnabled(item->isEnabled());
        button->setChecked(i == m_selected);
        button->setBadge(item->badgeValue());
        // A tab without a title still needs a name to be read out: tag 3 gives "Tab 3".
        button->setAccessibleName(
            item->title().isEmpty() ? QStringLiteral("Tab %1").arg(item->tag()) : item->title());
        // The badge is what the bar draws on the tab: a screen reader reads it as the tab's
        // description.
        button->setAccessibleDescription(item->badgeValue().value_or(QString()));
    }
}
