#include "platform/ui/ViewController.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QPainter>
#include <QShortcut>
#include <QStyleOption>

ViewController::ViewController(QWidget* parent)
    : QWidget(parent)
{
    // The screen's widgets get the interfaces that make a screen reader's actions do what the
    // pointer does; installed before any of them is asked for.
    Accessibility::install();
    setAttribute(Qt::WA_StyledBackground, true);
}

ViewController::~ViewController()
{
    if (m_presented)
        m_presented->deleteLater();
}

void ViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    viewDidLoad();
    emit viewLoaded();
}

void ViewController::appear(bool animated)
{
    loadViewIfNeeded();
    if (m_appeared)
        return;
    viewWillAppear(animated);
    show();
    m_appeared = true;
    appearChildren(animated);
    viewDidAppear(animated);
}

void ViewController::disappear(bool animated)
{
    if (!m_appeared)
        return;
    viewWillDisappear(animated);
    disappearChildren(animated);
    m_appeared = false;
    viewDidDisappear(animated);
}

void ViewController::setTitle(const QString& title)
{
    m_title = title;
    navigationItem()->setTitle(title);
}

QString ViewController::shownTitle() const
{
    if (m_navigationItem != nullptr && !m_navigationItem->title().isEmpty())
        return m_navigationItem->title();
    return m_title;
}

NavigationItem* ViewController::navigationItem()
{
    if (m_navigationItem == nullptr)
        m_navigationItem = new NavigationItem(this);
    return m_navigationItem;
}

TabBarItem* ViewController::tabBarItem()
{
    if (m_tabBarItem == nullptr)
        m_tabBarItem = new TabBarItem(this);
    return m_tabBarItem;
}

ViewController* ViewController::parentViewController() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* controller = qobject_cast<ViewController*>(w))
            return controller;
    }
    return nullptr;
}

NavigationController* ViewController::navigationController() const
{
    for (ViewController* c = parentViewController(); c != nullptr; c = c->parentViewController()) {
        if (auto* navigation = qobject_cast<NavigationController*>(c))
            return navigation;
    }
    return nullptr;
}

TabBarControllerBase* ViewController::tabBarController() const
{
    for (ViewController* c = parentViewController(); c != nullptr; c = c->parentViewController()) {
        if (auto* tabs = qobject_cast<TabBarControllerBase*>(c))
            return tabs;
    }
    return nullptr;
}

Window* ViewController::viewWindow() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* window = qobject_cast<Window*>(w))
            return window;
    }
    return nullptr;
}

const Storyboard* ViewController::storyboard() const
{
    if (m_storyboard != nullptr)
        return m_storyboard;
    // A child made in code belongs to the storyboard of the screen that holds it.
    for (ViewController* c = parentViewController(); c != nullptr; c = c->parentViewController()) {
        if (c->m_storyboard != nullptr)
            return c->m_storyboard;
    }
    return m_presenting ? m_presenting->storyboard() : nullptr;
}

bool ViewController::performSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    return performSegue(identifier, sender);
}

bool ViewController::triggerSegueFromControl(const QString& identifier, QObject* sender)
{
    if (!shouldPerformSegueWithIdentifier(identifier, sender))
        return false;
    return performSegue(identifier, sender);
}

void ViewController::connectSegue(QAbstractButton* control, const QString& identifier)
{
    connect(control, &QAbstractButton::clicked, this,
            [this, control, identifier] { triggerSegueFromControl(identifier, control); });
}

bool ViewController::shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    Q_UNUSED(identifier)
    Q_UNUSED(sender)
    return true;
}

void ViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    Q_UNUSED(segue)
    Q_UNUSED(sender)
}

void ViewController::unwindForSegue(StoryboardSegue& segue)
{
    Q_UNUSED(segue)
}

ViewController* ViewController::unwindTarget(const QString& destinationIdentifier)
{
    // Walk back the way the user came: up the containers (and down each navigation stack),
    // then on to the screen that presented them.
    for (ViewController* level = this; level != nullptr;) {
        ViewController* top = level;
        for (ViewController* c = level; c != nullptr; c = c->parentViewController()) {
            if (c != this && c->storyboardIdentifier() == destinationIdentifier)
                return c;
            if (auto* navigation = qobject_cast<NavigationController*>(c)) {
                const QList<ViewController*> stack = navigation->viewControllers();
                for (qsizetype i = stack.size() - 1; i >= 0; --i) {
                    if (stack.at(i) != this &&
                        stack.at(i)->storyboardIdentifier() == destinationIdentifier)
                        return stack.at(i);
                }
            }
            top = c;
        }
        level = top->m_presenting;
    }
    return nullptr;
}

bool ViewController::performSegue(const QString& identifier, QObject* sender)
{
    const Storyboard* board = storyboard();
    if (board == nullptr)
        return false;
    const Storyboard::SegueDefinition* definition =
        board->segue(m_storyboardIdentifier, identifier);
    if (definition == nullptr) {
        qWarning("segue %s not defined for %s", qPrintable(identifier),
                 qPrintable(m_storyboardIdentifier));
        return false;
    }

    if (definition->kind == StoryboardSegue::Kind::Unwind) {
        ViewController* target = unwindTarget(definition->destination);
        if (target == nullptr)
            return false;
        StoryboardSegue segue(identifier, this, target, definition->kind);
        prepareForSegue(segue, sender);
        target->unwindForSegue(segue);
        // Go back to the target: dismiss what it presented, pop what lies above it.
        if (target->m_presented)
            target->dismissViewControllerAnimated(false);
        if (NavigationController* navigation = target->navigationController())
            navigation->popToViewController(target, false);
        return true;
    }

    ViewController* destination =
        board->instantiateViewControllerWithIdentifier(definition->destination);
    if (destination == nullptr)
        return false;
    StoryboardSegue segue(identifier, this, destination, definition->kind);
    prepareForSegue(segue, sender);
    if (segue.isCancelled()) {
        destination->deleteLater();
        return false;
    }

    switch (definition->kind) {
    case StoryboardSegue::Kind::Push:
        if (NavigationController* navigation = navigationController()) {
            navigation->pushViewController(destination, true);
            return true;
        }
        presentViewController(destination, true);
        return true;
    case StoryboardSegue::Kind::FormSheet:
        destination->setModalPresentationStyle(PresentationStyle::FormSheet);
        presentViewController(destination, true);
        return true;
    case StoryboardSegue::Kind::Modal:
    case StoryboardSegue::Kind::Unwind:
        presentViewController(destination, true);
        return true;
    case StoryboardSegue::Kind::ReplacePresenter:
        replacePresenter(destination);
        return true;
    }
    return false;
}

void ViewController::replacePresenter(ViewController* destination)
{
    ViewController* presenter = m_presenting;
    if (presenter == nullptr) {
        // Nothing presented this screen: the destination simply goes over it.
        presentViewController(destination, true);
        return;
    }
    // Dismissing from the presenter takes this screen (and anything above it) away; both are
    // deleted on a later turn of the loop, so this code may go on running.
    presenter->dismissViewControllerAnimated(false);
    if (NavigationController* navigation = presenter->navigationController()) {
        QList<ViewController*> stack = navigation->viewControllers();
        const qsizetype position = stack.indexOf(presenter);
        if (position >= 0) {
            stack.replace(position, destination);
            navigation->setViewControllers(stack);
            return;
        }
    }
    if (ViewController* below = presenter->m_presenting) {
        below->dismissViewControllerAnimated(false);
        below->presentViewController(destination, true);
        return;
    }
    presenter->presentViewController(destination, true);
}

void ViewController::presentViewController(ViewController* controller, bool animated,
                                           std::function<void()> completion)
{
    Window* window = viewWindow();
    if (window == nullptr || controller == nullptr) {
        if (completion)
            completion();
        return;
    }
    // Presenting from a screen that already presents one goes on top of that one.
    ViewController* presenter = this;
    while (presenter->m_presented)
        presenter = presenter->m_presented;
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    window->presentOverlay(controller, animated);
    if (completion)
        completion();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    // Like the platform: called on the presented screen, it asks its presenter.
    ViewController* presenter = m_presented ? this : m_presenting.data();
    if (presenter == nullptr) {
        if (completion)
            completion();
        return;
    }
    ViewController* presented = presenter->m_presented;
    presenter->m_presented = nullptr;
    if (presented != nullptr) {
        if (presented->m_presented)
            presented->dismissViewControllerAnimated(animated);
        presented->m_presenting = nullptr;
        if (Window* window = presenter->viewWindow())
            window->dismissOverlay(presented, animated);
        else
            presented->deleteLater();
    }
    if (completion)
        completion();
}

void ViewController::setEscapeButton(QAbstractButton* button)
{
    m_escapeButton = button;
    if (m_escape != nullptr)
        return;
    // A shortcut of the window, live only while this screen shows and is enabled: the window
    // disables what lies under the topmost sheet or alert, so only that one's Escape counts.
    m_escape = new QShortcut(QKeySequence::Cancel, this);
    m_escape->setContext(Qt::WindowShortcut);
    connect(m_escape, &QShortcut::activated, this, [this] {
        if (m_escapeButton && m_escapeButton->isVisible())
            m_escapeButton->click();
    });
}

QWidget* ViewController::viewWithTag(int tag)
{
    return ViewTags::viewWithTag(this, tag);
}

void ViewController::showEvent(QShowEvent* event)
{
    if (!m_loaded) {
        loadViewIfNeeded();
        // The view was built while already showing, where a new child stays hidden until asked
        // (a layout would show it only on a later turn): show what the load made, as if it had
        // been built before showing. What the load hid on purpose stays hidden.
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && child->testAttribute(Qt::WA_WState_Hidden) &&
                !child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                child->show();
        }
    }
    QWidget::showEvent(event);
}

void ViewController::paintEvent(QPaintEvent* event)
{
    // Style sheets on a plain QWidget subclass draw only through this.
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
