#pragma once

#include <QLineEdit>
#include <QString>

#include <functional>

class QMimeData;

// A one-line text field whose owner sees every change before it happens: typing, deletion (a
// character, a word, the selection, to the line's start or end), cut, paste (keys, menu, the
// middle button, a drop), input-method commits and edits through the accessibility interface
// (a screen reader's or a test robot's) all arrive at the pre-change hook as the range of the
// current text they replace and the replacement text. The hook answers whether the field
// may apply the change itself; it may also change the text itself (setText, replaceRange) and
// refuse; while the owner lets the field take no input at all (acceptsInput), nothing reaches
// the hook. Return never changes the text: it asks the return hook. Undo and redo are not offered,
// since they would bring back text the hook refused.
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    struct Range
    {
        qsizetype location = 0; // in UTF-16 code units of the current text
        qsizetype length = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    using ShouldChange = std::function<bool(TextField& field, Range range, const QString& text)>;
    using ShouldReturn = std::function<bool(TextField& field)>;
    using AcceptsInput = std::function<bool(const TextField& field)>;

    explicit TextField(QWidget* parent = nullptr);

    void setShouldChangeCharacters(ShouldChange hook) { m_shouldChange = std::move(hook); }
    void setShouldReturn(ShouldReturn hook) { m_shouldReturn = std::move(hook); }
    // Whether the owner lets the field take input at all now (a form locked by a signature
    // does not), asked at every change before the pre-change hook.
    void setAcceptsInput(AcceptsInput rule) { m_acceptsInput = std::move(rule); }
    // Whether the field takes input now: enabled, not read-only and let by its owner. A field
    // that takes none refuses every change and is read-only to a screen reader.
    bool acceptsInput() const;

    // The text with range replaced, the cursor after the replacement; emits no editingChanged
    // (a change made by code, as the hook's own).
    void replaceRange(Range range, const QString& text);

    // An icon drawn in the field's icon place that a tap does nothing with (a mail envelope):
    // no control, so neither a focus stop nor an element a screen reader meets.
    void addDecoration(const QIcon& icon, ActionPosition position);
    // Whether the child is the button that draws one of the field's decorations.
    static bool isDecoration(const QWidget* child);

    // What one change would make of a text (for the hook's callers and tests).
    static QString replaced(const QString& text, Range range, const QString& replacement);

    // A change as the user makes it, through the hook (tests and the menu use it too).
    // True when the change was applied as asked.
    bool userReplace(Range range, const QString& text);
    // Text that comes in whole from outside the keyboard (the accessibility interface), as a
    // paste: line breaks become blanks, then through the hook.
    bool userPaste(Range range, const QString& text);

signals:
    // After every change the user made through the hook (not after setText or replaceRange).
    void editingChanged();
    // Focus left the field.
    void editingDidEnd();
    // Focus came to the field.
    void editingDidBegin();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Range selectionOrCursor() const;
    // The range one of the deletion keys removes; nothing when the key is no deletion.
    std::optional<Range> deletionRange(QKeyEvent* event) const;
    bool pasteText(const QString& text);
    void cutSelection();

    ShouldChange m_shouldChange;
    ShouldReturn m_shouldReturn;
    AcceptsInput m_acceptsInput;
};
