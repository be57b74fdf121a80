#include "platform/ui/Accessibility.h"

#include "platform/ui/AccessibleRows.h"
#include "platform/ui/ButtonAccessible.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewAccessible.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldAccessible.h"
#include "platform/webview/WebView.h"
#include "platform/webview/WebViewAccessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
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

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget()))
                return button->text();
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

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    Q_UNUSED(className)
    if (QAccessibleInterface* rows = AccessibleRows::interfaceFor(object))
        return rows;
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    const QVariant role = widget->property(roleProperty);
    if (role.isValid())
        return new RoleAccessible(widget, static_cast<QAccessible::Role>(role.toInt()));
    // Edits through the interface pass the field's rule.
    if (auto* field = qobject_cast<TextField*>(widget))
        return new TextFieldAccessible(field);
    // A grid as a table, when its layout lays one out.
    if (auto* grid = qobject_cast<CollectionView*>(widget))
        return new CollectionViewAccessible(grid);
    // The page's links as links.
    if (auto* view = qobject_cast<WebView*>(widget))
        return new WebViewAccessible(view);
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
