/*
 * Reads a Qt button to a screen reader as role, state, name and actions, asking the live button at
 * each call so that nothing here can go stale. Whether the button is checkable and whether it is
 * exclusive decide both its role and which action comes first.
 */
#include "platform/ui/ButtonAccessible.h"

#include "platform/ui/Accessibility.h"

#include <QAbstractButton>
#include <QButtonGroup>

ButtonAccessible::ButtonAccessible(QAbstractButton* button)
    : QAccessibleWidget(button, QAccessible::CheckBox)
{
    // Objects connected to a controlling signal are reported as controlled by this button.
    addControllingSignal(QStringLiteral("toggled(bool)"));
}

QAbstractButton* ButtonAccessible::button() const
{
    return static_cast<QAbstractButton*>(widget());
}

bool ButtonAccessible::isExclusive() const
{
    // A group overrules the button: autoExclusive inside a non-exclusive group still reads as a
    // check box.
    const QButtonGroup* group = button()->group();
    return group != nullptr ? group->exclusive() : button()->autoExclusive();
}

QAccessible::Role ButtonAccessible::role() const
{
    if (!button()->isCheckable())
        return QAccessible::Button;
    return isExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = button()->isCheckable();
    state.checked = button()->isCheckable() && button()->isChecked();
    state.pressed = button()->isDown();
    return state;
}

QString ButtonAccessible::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    // The caption stands in only for a missing name; other texts pass through as the base gives
    // them.
    if (t == QAccessible::Name && own.isEmpty())
        return Accessibility::withoutMnemonics(button()->text());
    return own;
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names;
    // A disabled button offers only what the base class lists.
    if (widget()->isEnabled()) {
        if (!button()->isCheckable())
            names << pressAction();
        else if (isExclusive())
            names << pressAction() << toggleAction(); // choosing is the press
        else
            names << toggleAction() << pressAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void ButtonAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() || actionName == toggleAction()) {
        // What a click does, through the click itself (a disabled button takes none).
        button()->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}
