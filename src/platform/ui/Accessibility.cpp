#include "platform/ui/Accessibility.h"

#include "platform/ui/AccessibleRows.h"
#include "platform/ui/ButtonAccessible.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewAccessible.h"
#include "platform/ui/LabelAccessible.h"
#include "platform/ui/ScrollAreaAccessible.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldAccessible.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowAccessible.h"
#include "platform/webview/WebView.h"
#include "platform/webview/WebViewAccessible.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

namespace {
constexpr const char* roleProperty = "kestrovaAccessibleRole";
constexpr const char* modalProperty = "kestrovaAccessibleModal";
constexpr const char* pressProperty = "kestrovaAccessiblePress";
constexpr const char* pressOfferedProperty = "kestrovaAccessiblePressOffered";

using Press = std::function<void()>;
using Offered = std::function<bool()>;

// The press a widget was given, while a touch would reach it and act.
Press pressOf(const QWidget* widget)
{
    const QVariant press = widget->property(pressProperty);
    if (!press.isValid() || !widget->isEnabled() || !widget->isVisible())
        return {};
    for (const QWidget* w = widget; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents))
            return {};
    }
    const Offered offered = widget->property(pressOfferedProperty).value<Offered>();
    if (offered && !offered())
        return {};
    return press.value<Press>();
}

constexpr const char* decorativeProperty = "kestrovaAccessibleDecorative";

// The window that shows the screen as a presented layer of its own; nullptr for any other widget.
Window* presentingWindow(QWidget* widget)
{
    auto* screen = qobject_cast<ViewController*>(widget);
    Window* window = screen != nullptr ? screen->viewWindow() : nullptr;
    return window != nullptr && window->presentedControllers().contains(screen) ? window : nullptr;
}

// A widget with the role it asked for; a page tab also tells whether it is the selected one
// and can be pressed, and a modal one says it is modal.
class RoleAccessible : public QAccessibleWidget
{
public:
    RoleAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role)
    {
        if (role == QAccessible::PageTab)
            addControllingSignal(QStringLiteral("clicked(bool)"));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->property(modalProperty).toBool())
            state.modal = true;
        if (role() == QAccessible::PageTab) {
            state.selectable = true;
            auto* button = qobject_cast<QAbstractButton*>(widget());
            state.selected = button != nullptr && button->isChecked();
            state.checkable = false;
            state.checked = false;
        }
        return state;
    }

    // A presented screen lies directly in the window: the layer that holds it is not read.
    QAccessibleInterface* parent() const override
    {
        if (Window* window = presentingWindow(widget()))
            return QAccessible::queryAccessibleInterface(window);
        return QAccessibleWidget::parent();
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget()))
                return Accessibility::withoutMnemonics(button->text());
            // A screen is named by the title it shows.
            if (auto* screen = qobject_cast<ViewController*>(widget()))
                return screen->shownTitle();
        }
        return own;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if ((role() == QAccessible::PageTab && widget()->isEnabled()) || pressOf(widget()))
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && role() == QAccessible::PageTab) {
            auto* button = qobject_cast<QAbstractButton*>(widget());
            if (button != nullptr && button->isEnabled())
                button->click();
            return;
        }
        if (actionName == pressAction()) {
            if (const Press press = pressOf(widget()))
                press();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }
};

// A widget that only shows what another element tells (a badge beside the control that reads
// it): a screen reader skips it and all it holds.
class DecorativeAccessible : public QAccessibleWidget
{
public:
    explicit DecorativeAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Client)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        state.focused = false;
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override { return {}; }
    void* interface_cast(QAccessible::InterfaceType) override { return nullptr; }
};

// A plain widget that passes its focus on (a scroll area's viewport): the one it passes it to
// is the focused element, not this one as well.
class FocusProxiedAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        return state;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (QAccessibleInterface* rows = AccessibleRows::interfaceFor(object))
        return rows;
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (widget->property(decorativeProperty).toBool())
        return new DecorativeAccessible(widget);
    // A label's text as it reads, without surrounding blanks, in the role it was given (a
    // section's caption is a heading).
    if (auto* label = qobject_cast<QLabel*>(widget))
        return new LabelAccessible(label);
    const QVariant role = widget->property(roleProperty);
    if (role.isValid())
        return new RoleAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
    // The window as a frame of its layers.
    if (auto* window = qobject_cast<Window*>(widget))
        return new WindowAccessible(window);
    if (className == QLatin1String("QWidget") && widget->focusProxy() != nullptr)
        return new FocusProxiedAccessible(widget);
    // Edits through the interface pass the field's rule.
    if (auto* field = qobject_cast<TextField*>(widget))
        return new TextFieldAccessible(field);
    // A grid as a table, when its layout lays one out.
    if (auto* grid = qobject_cast<CollectionView*>(widget))
        return new CollectionViewAccessible(grid);
    // The page's links as links.
    if (auto* view = qobject_cast<WebView*>(widget))
        return new WebViewAccessible(view);
    // A scroll area's children as Qt lists them, but a place a screen reader asks for that no
    // longer holds one is none.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget);
        area != nullptr && ScrollAreaAccessible::covers(className))
        return new ScrollAreaAccessible(area);
    // A press or toggle of a button with a checked state is a click.
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button != nullptr && (button->isCheckable() || qobject_cast<QCheckBox*>(button) ||
                              qobject_cast<QRadioButton*>(button)))
        return new ButtonAccessible(button);
    return nullptr;
}
} // namespace

void Accessibility::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

void Accessibility::setPressAction(QWidget* widget, QAccessible::Role role, Press press,
                                   Offered offered)
{
    widget->setProperty(pressProperty, QVariant::fromValue(std::move(press)));
    widget->setProperty(pressOfferedProperty, QVariant::fromValue(std::move(offered)));
    setRole(widget, role);
}

void Accessibility::setDecorative(QWidget* widget)
{
    install();
    widget->setProperty(decorativeProperty, true);
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(widget);
        existing != nullptr && dynamic_cast<DecorativeAccessible*>(existing) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

QString Accessibility::withoutMnemonics(const QString& title)
{
    QString plain;
    plain.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i) == u'&' && i + 1 < title.size())
            ++i;
        plain.append(title.at(i));
    }
    return plain;
}

bool Accessibility::readsBefore(const QWidget* a, const QWidget* b, const QWidget* root)
{
    const QPoint pa = a->mapTo(root, QPoint(0, 0));
    const QPoint pb = b->mapTo(root, QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
}

QAccessibleInterface* Accessibility::childOf(const QList<QWidget*>& children, int index)
{
    QWidget* child = children.value(index);
    return child != nullptr ? QAccessible::queryAccessibleInterface(child) : nullptr;
}

int Accessibility::indexIn(const QList<QWidget*>& children, const QAccessibleInterface* child)
{
    auto* widget = child != nullptr ? qobject_cast<QWidget*>(child->object()) : nullptr;
    return widget != nullptr ? int(children.indexOf(widget)) : -1;
}

QAccessibleInterface* Accessibility::childAt(const QList<QWidget*>& children, int x, int y)
{
    for (QWidget* child : children) {
        if (child->isVisible() &&
            QRect(child->mapToGlobal(QPoint(0, 0)), child->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(child);
    }
    return nullptr;
}

std::optional<QAccessible::Role> Accessibility::roleOf(const QWidget* widget)
{
    const QVariant role = widget->property(roleProperty);
    if (!role.isValid())
        return std::nullopt;
    return static_cast<QAccessible::Role>(role.toInt());
}

void Accessibility::setRole(QWidget* widget, QAccessible::Role role, bool modal)
{
    install();
    widget->setProperty(roleProperty, static_cast<int>(role));
    widget->setProperty(modalProperty, modal);
    // An interface made before (a name set while a screen reader listens) still has the old
    // role: it goes, and the next question makes one with the new role.
    QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(widget);
    if (existing != nullptr && existing->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}
