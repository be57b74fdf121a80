#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A button that keeps a checked state (a switch, a check box, a segment), as a screen reader
// meets it: a radio button when it is one of an exclusive group, else a check box, with its
// checked state. Its press and its toggle are a click, so they run what a click runs and the
// group keeps one member checked; Qt's own toggle would only flip the state.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(QAbstractButton* button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QAbstractButton* button() const;
    bool isExclusive() const;
};
