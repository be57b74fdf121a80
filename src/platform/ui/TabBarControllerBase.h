#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class QStackedLayout;
class TabBar;
class TabBarItem;

// Top-level screens side by side, chosen on a bar of tabs. Children are found by their tab
// item's tag; a child can be removed, so positions shift while tags stay.
class TabBarControllerBase : public ViewController
{
    Q_OBJECT
public:
    explicit TabBarControllerBase(QWidget* parent = nullptr);

    void setViewControllers(const QList<ViewController*>& controllers);
    QList<ViewController*> viewControllers() const;
    void removeViewController(ViewController* controller);

    int selectedIndex() const { return m_selected; }
    virtual void setSelectedIndex(int index);
    ViewController* selectedViewController() const;

    int indexOfTag(int tag) const; // -1 when no child has it
    ViewController* viewControllerWithTag(int tag) const;
    TabBarItem* itemWithTag(int tag) const;

    bool isTabBarHidden() const;
    void setTabBarHidden(bool hidden);
    TabBar* tabBar() const { return m_bar; }

protected:
    // The user tapped an enabled item and it is now selected.
    virtual void didSelectItem(TabBarItem* item) { Q_UNUSED(item) }
    void appearChildren(bool animated) override;
    void disappearChildren(bool animated) override;

private:
    void select(int index, bool fromTap);
    void refreshBar();

    TabBar* m_bar = nullptr;
    QStackedLayout* m_stack = nullptr;
    QList<QPointer<ViewController>> m_controllers;
    int m_selected = -1;
};
