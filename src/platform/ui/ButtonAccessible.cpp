#include "platform/ui/ButtonAccessible.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace {
// The title as read: mnemonic markers go, a doubled one is a plain ampersand.
QString withoutMnemonics(const QString& title)
{
    QString plain;
    plain.reserve(title.size());
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i) != u'&') {
            plain.append(title.at(i));
        } else if (i + 1 < title.size() && title.at(i + 1) == u'&') {
            plain.append(u'&');
            ++i;
        }
    }
    return plain;
}
} // namespace

ButtonAccessible::ButtonAccessible(QAbstractButton* button)
    : QAccessibleWidget(button, QAccessible::CheckBox)
{
    addControllingSignal(QStringLiteral("toggled(bool)"));
}

QAbstractButton* ButtonAccessible::button() const
{
    return static_cast<QAbstractButton*>(widget());
}

bool ButtonAccessible::isExclusive() const
{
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
    if (t == QAccessible::Name && own.isEmpty())
        return withoutMnemonics(button()->text());
    return own;
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names;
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
