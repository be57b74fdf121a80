#pragma once

#include <QAccessibleWidget>

class QLabel;

// A label as a screen reader reads it: the text it shows, without the blanks around it (a
// value laid out as " 5 day(s)" or a blank placeholder says nothing of its own blanks), a
// picture as a graphic, or in the role it was given (Accessibility::setRole: a section's
// caption is a heading). A caption whose buddy is another widget (QLabel::setBuddy) labels it:
// the caption's relations name the widget it labels, the widget's name its caption.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(QLabel* label);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;

    // The text a label shows, as read: plain, without mnemonic markers, trimmed.
    static QString shownText(const QLabel* label);

private:
    QLabel* label() const;
};
