/*
 * Describes a QLabel to assistive technology. role() and text() prefer what was set explicitly on
 * the label and otherwise derive the answer from what it displays, with shownText() reducing
 * markup to plain words. relations() extends the base class's list with the label's buddy.
 */
#include "platform/ui/LabelAccessible.h"

#include "platform/ui/Accessibility.h"

#include <QLabel>
#include <QTextDocument>

LabelAccessible::LabelAccessible(QLabel* label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{}

QLabel* LabelAccessible::label() const
{
    // The cast holds because the constructor accepts nothing but a QLabel.
    return static_cast<QLabel*>(widget());
}

QAccessible::Role LabelAccessible::role() const
{
    // A given role wins even over a picture, so this test comes first.
    if (const std::optional<QAccessible::Role> given = Accessibility::roleOf(label()))
        return *given;
    if (!label()->pixmap().isNull() || !label()->picture().isNull())
        return QAccessible::Graphic;
    return QAccessible::StaticText;
}

QString LabelAccessible::shownText(const QLabel* label)
{
    // Mnemonic markers are removed just for plain text with a buddy: without one, QLabel shows the
    // ampersand as it is, and "Salt & Pepper" must keep it.
    QString text = label->text();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        // The document drops tags and decodes entities, so "<b>Name</b>" is read as "Name".
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    } else if (label->buddy() != nullptr) {
        // A mnemonic marker shows as the underline of the letter after it.
        text = Accessibility::withoutMnemonics(text);
    }
    return text.trimmed();
}

QString LabelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const QString own = widget()->accessibleName();
        return own.isEmpty() ? shownText(label()) : own.trimmed();
    }
    return QAccessibleWidget::text(t).trimmed();
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
LabelAccessible::relations(QAccessible::Relation match) const
{
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> found =
        QAccessibleWidget::relations(match);
    // match is a set of flags; the buddy is added only when this relation is among those asked
    // for.
    if (match & QAccessible::Labelled) {
        if (QWidget* buddy = label()->buddy()) {
            // A buddy without an accessible interface is left out, so the list gets no null entry
            // from here.
            if (QAccessibleInterface* labelled = QAccessible::queryAccessibleInterface(buddy))
                found.append({labelled, QAccessible::Labelled});
        }
    }
    return found;
}
