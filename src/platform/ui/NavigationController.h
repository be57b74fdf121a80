#pragma once

#include "platform/ui/ViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>

class QLabel;
class QHBoxLayout;
class QStackedLayout;
class QToolButton;

// A stack of screens under a bar with the top screen's title, a back button and its bar
// buttons. The bar takes its colours from the theme.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    explicit NavigationController(ViewController* root = nullptr, QWidget* parent = nullptr);

    QList<ViewController*> viewControllers() const;
    ViewController* topViewController() const;
    void setViewControllers(const QList<ViewController*>& controllers);
    void pushViewController(ViewController* controller, bool animated);
    ViewController* popViewControllerAnimated(bool animated);
    void popToViewController(ViewController* controller, bool animated);
    void popToRootViewControllerAnimated(bool animated);

    QString shownTitle() const override;

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden);
    QWidget* navigationBar() const { return m_bar; }
    void applyTheme();
    // A title colour of this bar's own, over the theme's.
    void setTitleColor(const QColor& color);

protected:
    void appearChildren(bool animated) override;
    void disappearChildren(bool animated) override;

private:
    void showTop(bool animated);
    void refreshBar();

    QWidget* m_bar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_backButton = nullptr;
    QHBoxLayout* m_leftButtons = nullptr;
    QHBoxLayout* m_rightButtons = nullptr;
    QStackedLayout* m_stack = nullptr;
    QList<QPointer<ViewController>> m_controllers;
    QPointer<ViewController> m_observedTop;
    bool m_barHidden = false;
    QColor m_titleColor;
};
