/*
 * Keeps a stack of view controllers under a shared bar and shows the last one. Changes to the
 * stack follow one path: the old top is told to disappear, the list and the stacked layout are
 * updated together, and showTop() makes the new top current, watches its navigation item and has
 * refreshBar() rebuild title and buttons. Appear and disappear calls go out only while this
 * controller itself is on screen. Controllers taken off the stack are deleted here, through the
 * event loop.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/ImageLibrary.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Theme.h"

#include <QAction>
#include <QActionEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A bar button shows its action's title and nothing else: no tooltip (the action's title
// again), which a screen reader would read a second time as the description.
class BarButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void actionEvent(QActionEvent* event) override
    {
        // The base class sets the tooltip afresh when the action changes, so it has to be cleared
        // after this call, not before.
        QToolButton::actionEvent(event);
        setToolTip(QString());
    }
};
} // namespace

// Lays out the bar as back button, left buttons, title and right buttons, with the content below.
// Bar and stack must be complete before the root is set, because showTop() fills both.
NavigationController::NavigationController(ViewController* root, QWidget* parent)
    : ViewController(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("navigationBar"));
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setFixedHeight(52);
    auto* barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(10, 4, 10, 4);
    m_backButton = new QToolButton(m_bar);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_backButton->setText(QStringLiteral("Back"));
    m_backButton->setAccessibleName(QStringLiteral("Back"));
    m_backButton->setAutoRaise(true);
    connect(m_backButton, &QToolButton::clicked, this, [this] { popViewControllerAnimated(true); });
    barLayout->addWidget(m_backButton);
    m_leftButtons = new QHBoxLayout();
    barLayout->addLayout(m_leftButtons);
    barLayout->addStretch(1);
    m_titleLabel = new QLabel(m_bar);
    m_titleLabel->setObjectName(QStringLiteral("navigationTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(m_titleLabel);
    // Equal stretches on both sides of the title share out the free width evenly.
    barLayout->addStretch(1);
    m_rightButtons = new QHBoxLayout();
    barLayout->addLayout(m_rightButtons);
    layout->addWidget(m_bar);

    auto* content = new QWidget(this);
    m_stack = new QStackedLayout(content);
    // The stretch factor gives the content the height left over by the fixed bar.
    layout->addWidget(content, 1);

    applyTheme();
    if (root != nullptr)
        setViewControllers({root});
}

// The controllers are held as QPointers, so one destroyed elsewhere turns null and is skipped
// here. Count and top are taken from this list, not from m_controllers, which may still hold such
// nulls.
QList<ViewController*> NavigationController::viewControllers() const
{
    QList<ViewController*> list;
    for (const QPointer<ViewController>& c : m_controllers) {
        if (c)
            list.append(c);
    }
    return list;
}

ViewController* NavigationController::topViewController() const
{
    const QList<ViewController*> list = viewControllers();
    return list.isEmpty() ? nullptr : list.last();
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers)
{
    // Must come before the list changes, while topViewController() still names the old top.
    if (ViewController* top = topViewController(); top != nullptr && isAppeared())
        top->disappear(false);
    for (const QPointer<ViewController>& c : std::as_const(m_controllers)) {
        // Only controllers missing from the new list are deleted: going from {list, detail} to
        // {list, editor} deletes detail and keeps list as it is.
        if (c && !controllers.contains(c.data())) {
            m_stack->removeWidget(c);
            c->deleteLater();
        }
    }
    m_controllers.clear();
    for (ViewController* c : controllers) {
        m_controllers.append(c);
        // A controller that stays is in the layout already and must not be added twice.
        if (m_stack->indexOf(c) < 0)
            m_stack->addWidget(c);
    }
    showTop(false);
}

void NavigationController::pushViewController(ViewController* controller, bool animated)
{
    if (controller == nullptr)
        return;
    if (ViewController* top = topViewController(); top != nullptr && isAppeared())
        top->disappear(animated);
    // From here on topViewController() is the new one, so the old top had to be told above.
    m_controllers.append(controller);
    m_stack->addWidget(controller);
    showTop(animated);
}

ViewController* NavigationController::popViewControllerAnimated(bool animated)
{
    // The root cannot be popped; the caller gets nullptr.
    if (viewControllers().size() <= 1)
        return nullptr;
    ViewController* top = topViewController();
    if (isAppeared())
        top->disappear(animated);
    // Leaves the list before showTop(), which then finds the controller underneath as the top.
    m_controllers.removeAll(top);
    m_stack->removeWidget(top);
    top->hide();
    top->deleteLater();
    showTop(animated);
    // Deletion is already scheduled, so the pointer is good only until control returns to the
    // event loop and must not be kept.
    return top;
}

// Pops one controller at a time, so those in between become top for a moment and, on screen,
// appear and disappear too. From four controllers to the second takes two pops. A controller that
// is not on the stack, or nullptr, ends at the root.
void NavigationController::popToViewController(ViewController* controller, bool animated)
{
    while (topViewController() != nullptr && topViewController() != controller &&
           viewControllers().size() > 1)
        popViewControllerAnimated(animated);
}

void NavigationController::popToRootViewControllerAnimated(bool animated)
{
    const QList<ViewController*> list = viewControllers();
    if (!list.isEmpty())
        popToViewController(list.first(), animated);
}

QString NavigationController::shownTitle() const
{
    const ViewController* top = topViewController();
    // The visible screen lends its title to the whole stack; the controller's own serves only when
    // the stack is empty.
    return top != nullptr ? top->shownTitle() : ViewController::shownTitle();
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    m_barHidden = hidden;
    m_bar->setVisible(!hidden);
}

void NavigationController::applyTheme()
{
    const Theme::Appearance& theme = Theme::appearance();
    // An invalid colour means none was chosen, so setTitleColor(QColor()) returns to the theme's.
    const QColor title = m_titleColor.isValid() ? m_titleColor : theme.navigationTitle;
    // Each single arg() fills the lowest marker left, so red, green and blue must follow in this
    // order for %3 to %5. A white title gives rgba(255, 255, 255, 40%) for disabled buttons.
    QString sheet =
        QStringLiteral("#navigationBar { background: %1; }"
                       "#navigationBar QLabel { color: %2; font-size: 17px; font-weight: 600; }"
                       "#navigationBar QToolButton { color: %2; font-size: 15px; border: none; "
                       "padding: 4px 8px; }"
                       // A button that cannot be tapped now is dimmed, as the platform's are.
                       "#navigationBar QToolButton:disabled { color: rgba(%3, %4, %5, 40%); }")
            .arg(theme.navigationBarTint.name(), title.name())
            .arg(title.red())
            .arg(title.green())
            .arg(title.blue());
    const QString image = ImageLibrary::path(theme.backButtonImage);
    // Without the image the back button keeps the plain tool button style from above.
    if (!image.isEmpty()) {
        // The caps keep their size, the middle stretches under the title.
        const QMargins caps = theme.backButtonCapInsets;
        // Style sheets list sides as top, right, bottom, left, unlike QMargins' constructor, which
        // starts at the left. Caps of 0 top, 8 right, 0 bottom and 14 left give "0 8 0 14", used
        // both to slice the image and as border widths.
        sheet += QStringLiteral("#navigationBar QToolButton#backButton { border-image: url(%1) "
                                "%2 %3 %4 %5 stretch stretch; border-width: %2px %3px %4px %5px; "
                                "padding: 4px 4px; min-height: 28px; }")
                     .arg(image)
                     .arg(caps.top())
                     .arg(caps.right())
                     .arg(caps.bottom())
                     .arg(caps.left());
    }
    m_bar->setStyleSheet(sheet);
}

void NavigationController::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    applyTheme();
}

// Passes the appearance on to the top alone, as the controllers beneath it are covered.
void NavigationController::appearChildren(bool animated)
{
    if (ViewController* top = topViewController())
        top->appear(animated);
}

void NavigationController::disappearChildren(bool animated)
{
    if (ViewController* top = topViewController())
        top->disappear(animated);
}

// The last step of each stack change. It does not tell the old top to disappear; callers do so
// first, while they can still find it.
void NavigationController::showTop(bool animated)
{
    ViewController* top = topViewController();
    if (top == nullptr)
        return;
    // Loading comes before the controller is made current and before its title and actions are
    // read for the bar.
    top->loadViewIfNeeded();
    m_stack->setCurrentWidget(top);
    // Stops a covered screen from refreshing the bar. It also prevents a second connection when
    // the top stays the same, which would rebuild the bar twice for each change.
    if (m_observedTop)
        disconnect(m_observedTop->navigationItem(), nullptr, this, nullptr);
    m_observedTop = top;
    connect(top->navigationItem(), &NavigationItem::changed, this,
            &NavigationController::refreshBar);
    refreshBar();
    // While this controller is off screen the call is left out; appearChildren() makes it later.
    if (isAppeared())
        top->appear(animated);
}

// Fills the bar from the top controller's navigation item. It runs for each new top and whenever
// that item reports a change.
void NavigationController::refreshBar()
{
    ViewController* top = topViewController();
    if (top == nullptr)
        return;
    NavigationItem* item = top->navigationItem();
    m_titleLabel->setText(top->shownTitle());
    // Going back needs a controller underneath, and the item can still hide the button.
    m_backButton->setVisible(viewControllers().size() > 1 && !item->hidesBackButton());
    // The bar is rebuilt from inside a button's own click (a push, a title change): the old
    // buttons go once their handlers have returned.
    for (QHBoxLayout* side : {m_leftButtons, m_rightButtons}) {
        // Taking the first item until none is left empties the layout without index trouble.
        while (QLayoutItem* child = side->takeAt(0)) {
            if (QWidget* button = child->widget()) {
                button->hide();
                button->deleteLater();
            }
            // The layout item does not own its widget, so it can go at once while the button waits
            // for deleteLater().
            delete child;
        }
    }
    const auto addButtons = [this](QHBoxLayout* side, const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            auto* button = new BarButton(m_bar);
            // Ties the button to the action: a click triggers it, and text and enabled state
            // follow it.
            button->setDefaultAction(action);
            // setDefaultAction() sets the tooltip itself, so the clearing in actionEvent() is not
            // enough here.
            button->setToolTip(QString());
            button->setAccessibleName(action->text());
            button->setAutoRaise(true);
            button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly
                                                               : Qt::ToolButtonTextBesideIcon);
            side->addWidget(button);
        }
    };
    // Buttons appear from left to right in the order of the item's lists, on either side.
    addButtons(m_leftButtons, item->leftActions());
    addButtons(m_rightButtons, item->rightActions());
}
