#pragma once

#include <QAccessibleWidget>

#include <utility>

class TextField;

// A text field as a screen reader or a test robot meets it: editable text whose edits through
// the accessibility interface (AT-SPI's SetTextContents, InsertText, DeleteText, or the value
// set) go through the field's pre-change hook and write-back as a paste does, so the field's
// rule sees them or refuses them; Qt's own would set the text past the rule. A field that takes
// no input (TextField::acceptsInput: disabled, read-only or locked by its owner) is read-only
// and offers no editable text while it takes none. The icons that only
// decorate the field (TextField::addDecoration) are not its children.
class TextFieldAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface
{
public:
    explicit TextFieldAccessible(TextField* field);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TextField* field() const;
    // The child widgets a reader meets: every one but the decorations.
    QList<QWidget*> controls() const;
    // The text a reader may be given: none of a secret field.
    QString readableText() const;
    void edit(int startOffset, int endOffset, const QString& text);
    // The offsets within the text as from and to; an end before 0 is the end of the text, as
    // AT-SPI has it.
    std::pair<int, int> bounded(int startOffset, int endOffset) const;
};
