/*
 * Stacks child screens above a tab bar and shows one of them at a time. Taps and selections from
 * code both end in select, which tells the old child to disappear and the new one to appear only
 * while this controller has itself appeared; otherwise appearChildren passes that on to the
 * selected child. The selection is a position in the child list, and the bar's items follow the
 * same order, so a change to the list has to refresh the bar and settle the selection again.
 */
#include "platform/ui/TabBarControllerBase.h"

#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"

#include <QStackedLayout>
#include <QVBoxLayout>

TabBarControllerBase::TabBarControllerBase(QWidget* parent)
    : ViewController(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* content = new QWidget(this);
    m_stack = new QStackedLayout(content);
    layout->addWidget(content, 1);
    m_bar = new TabBar(this);
    layout->addWidget(m_bar);
    connect(m_bar, &TabBar::itemTapped, this, [this](int index) { select(index, true); });
}

void TabBarControllerBase::setViewControllers(const QList<ViewController*>& controllers)
{
    // Children missing from the new list are given up and deleted once control is back in the
    // event loop; those in both lists keep their place in the stack.
    for (const QPointer<ViewController>& c : std::as_const(m_controllers)) {
        if (c && !controllers.contains(c.data())) {
            m_stack->removeWidget(c);
            c->deleteLater();
        }
    }
    m_controllers.clear();
    for (ViewController* c : controllers) {
        m_controllers.append(c);
        if (m_stack->indexOf(c) < 0)
            m_stack->addWidget(c);
    }
    refreshBar();
    const int index = m_selected >= 0 && m_selected < m_controllers.size() ? m_selected : 0;
    // Forces select to go through the change even at an unchanged position, where another child
    // may now stand. A selection of 2 survives with three children and falls back to 0 with two.
    m_selected = -1;
    if (!m_controllers.isEmpty())
        select(index, false);
}

QList<ViewController*> TabBarControllerBase::viewControllers() const
{
    QList<ViewController*> list;
    for (const QPointer<ViewController>& c : m_controllers) {
        if (c)
            list.append(c);
    }
    return list;
}

void TabBarControllerBase::removeViewController(ViewController* controller)
{
    const qsizetype index = m_controllers.indexOf(controller);
    if (index < 0)
        return;
    const bool wasSelected = index == m_selected;
    // The child is told while it is still in the list and on screen.
    if (wasSelected && isAppeared())
        controller->disappear(false);
    m_controllers.removeAt(index);
    m_stack->removeWidget(controller);
    controller->hide();
    controller->deleteLater();
    // Removing child 1 while 3 is selected makes the selection 2, which is the same child.
    // Removing the selected child leaves -1, so the select below finds no previous child to tell a
    // second time.
    if (m_selected > index)
        --m_selected;
    else if (wasSelected)
        m_selected = -1;
    refreshBar();
    if (m_selected < 0 && !m_controllers.isEmpty())
        select(0, false);
    else
        m_bar->setSelectedIndex(m_selected);
}

void TabBarControllerBase::setSelectedIndex(int index)
{
    // Unlike a tap, this can choose a disabled tab, and didSelectItem is not called.
    select(index, false);
}

ViewController* TabBarControllerBase::selectedViewController() const
{
    return m_selected >= 0 && m_selected < m_controllers.size()
               ? m_controllers.at(m_selected).data()
               : nullptr;
}

int TabBarControllerBase::indexOfTag(int tag) const
{
    for (int i = 0; i < m_controllers.size(); ++i) {
        // The first child with the tag wins; destroyed children are passed over.
        if (m_controllers.at(i) && m_controllers.at(i)->tabBarItem()->tag() == tag)
            return i;
    }
    return -1;
}

ViewController* TabBarControllerBase::viewControllerWithTag(int tag) const
{
    const int index = indexOfTag(tag);
    return index < 0 ? nullptr : m_controllers.at(index).data();
}

TabBarItem* TabBarControllerBase::itemWithTag(int tag) const
{
    ViewController* controller = viewControllerWithTag(tag);
    return controller ? controller->tabBarItem() : nullptr;
}

bool TabBarControllerBase::isTabBarHidden() const
{
    // Reads the flag set on the bar itself, so the answer holds even while this controller is not
    // on screen.
    return m_bar->isHidden();
}

void TabBarControllerBase::setTabBarHidden(bool hidden)
{
    m_bar->setHidden(hidden);
}

void TabBarControllerBase::appearChildren(bool animated)
{
    if (ViewController* selected = selectedViewController())
        selected->appear(animated);
}

void TabBarControllerBase::disappearChildren(bool animated)
{
    if (ViewController* selected = selectedViewController())
        selected->disappear(animated);
}

void TabBarControllerBase::select(int index, bool fromTap)
{
    if (index < 0 || index >= m_controllers.size() || !m_controllers.at(index))
        return;
    ViewController* target = m_controllers.at(index);
    if (fromTap && !target->tabBarItem()->isEnabled())
        return;
    if (index != m_selected) {
        // Has to run before m_selected changes, because selectedViewController looks the child up
        // by it.
        if (ViewController* previous = selectedViewController(); previous && isAppeared())
            previous->disappear(false);
        m_selected = index;
        // The child's view loads when it first shows, not when it is chosen.
        m_stack->setCurrentWidget(target);
        // While this controller is not on screen the new child is only made current;
        // appearChildren tells it later.
        if (isAppeared())
            target->appear(false);
    }
    m_bar->setSelectedIndex(m_selected);
    // A tap on the tab already selected skips the change above but still arrives here.
    if (fromTap)
        didSelectItem(target->tabBarItem());
}

void TabBarControllerBase::refreshBar()
{
    QList<TabBarItem*> items;
    // The order must match m_controllers, since the index of a tap is used as a position in that
    // list.
    for (const QPointer<ViewController>& c : std::as_const(m_controllers))
        items.append(c->tabBarItem());
    m_bar->setItems(items);
    m_bar->setSelectedIndex(m_selected);
}
