/*
 * Keeps each value as a Qt dynamic property on the control itself, so it goes away with the
 * control and no separate table is needed. The pointer's static type picks the overload, and with
 * it the key.
 */
#include "app/PropertyAttachment.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTextEdit>

namespace {
// A key must not match a property declared by the control's class, or setProperty would write that
// one instead.
constexpr const char* buttonKey = "kestrovaButtonProperty";
constexpr const char* textFieldKey = "kestrovaTextFieldProperty";
constexpr const char* textViewKey = "kestrovaTextViewProperty";
} // namespace

QVariant PropertyAttachment::property(const QAbstractButton* button)
{
    // Gives an invalid QVariant when nothing was set.
    return button->property(buttonKey);
}

void PropertyAttachment::setProperty(QAbstractButton* button, const QVariant& value)
{
    // An invalid QVariant removes the stored value.
    button->setProperty(buttonKey, value);
}

QVariant PropertyAttachment::property(const QLineEdit* field)
{
    return field->property(textFieldKey);
}

void PropertyAttachment::setProperty(QLineEdit* field, const QVariant& value)
{
    field->setProperty(textFieldKey, value);
}

QVariant PropertyAttachment::property(const QTextEdit* view)
{
    return view->property(textViewKey);
}

void PropertyAttachment::setProperty(QTextEdit* view, const QVariant& value)
{
    view->setProperty(textViewKey, value);
}
