/*
 * Lets a screen reader or test robot read and edit a TextField, with edits held to the rules that
 * bind the user. Reads are answered from the field at the moment of asking, since no copy of its
 * text or selection is kept here. Setting the value, inserting, deleting and replacing all meet in
 * edit, which bounds the offsets and hands the change to the field's userPaste. The child methods
 * share one filtered list, controls, so that counts and indexes agree.
 */
#include "platform/ui/TextFieldAccessible.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/TextField.h"

#include <QFontMetrics>

TextFieldAccessible::TextFieldAccessible(TextField* field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{
    // An object connected to one of these signals is reported as controlled by the field.
    addControllingSignal(QStringLiteral("textChanged(QString)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

TextField* TextFieldAccessible::field() const
{
    // The constructor accepts nothing but a TextField, so the cast holds.
    return static_cast<TextField*>(widget());
}

// In any echo mode but Normal this is empty, and so are the ranged reads built on it.
QString TextFieldAccessible::readableText() const
{
    return field()->echoMode() == QLineEdit::Normal ? field()->text() : QString();
}

void* TextFieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters: with several base classes, each interface lies at its own address within
    // the object, and a bare this would point at the wrong one.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    // A field that takes no input offers no edits: the bus would answer each with success.
    if (type == QAccessible::EditableTextInterface)
        return field()->acceptsInput() ? static_cast<QAccessibleEditableTextInterface*>(this)
                                       : nullptr;
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextFieldAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = !field()->acceptsInput();
    state.editable = field()->acceptsInput();
    state.passwordEdit = field()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

QString TextFieldAccessible::text(QAccessible::Text t) const
{
    QString text;
    if (t == QAccessible::Value) {
        // Password modes give one star for each UTF-16 unit, "abc" becoming "***"; NoEcho adds
        // nothing.
        if (field()->echoMode() == QLineEdit::Normal)
            text = field()->text();
        else if (field()->echoMode() != QLineEdit::NoEcho)
            text = QString(field()->text().size(), u'*');
    }
    if (text.isEmpty())
        text = QAccessibleWidget::text(t);
    // The placeholder is the last resort, used when the widget offers no description of its own.
    if (text.isEmpty() && t == QAccessible::Description)
        text = field()->placeholderText();
    return text;
}

void TextFieldAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // The whole current text is the range, so the hook sees a value set as one replacement.
    edit(0, characterCount(), text);
}

// Takes direct child widgets only. Windows are left out because a menu or popup can be the field's
// child without standing in it. The list is built anew at each call, so an index holds only while
// the children stay the same.
QList<QWidget*> TextFieldAccessible::controls() const
{
    QList<QWidget*> shown;
    for (QObject* object : field()->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isWindow() && !TextField::isDecoration(child))
            shown.append(child);
    }
    return shown;
}

int TextFieldAccessible::childCount() const
{
    return int(controls().size());
}

QAccessibleInterface* TextFieldAccessible::child(int index) const
{
    return Accessibility::childOf(controls(), index);
}

int TextFieldAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return Accessibility::indexIn(controls(), child);
}

QAccessibleInterface* TextFieldAccessible::childAt(int x, int y) const
{
    return Accessibility::childAt(controls(), x, y);
}

void TextFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    // The end offset lies behind the last selected character: "bc" selected in "abcd" gives 1 and
    // 3.
    if (selectionIndex == 0 && field()->hasSelectedText()) {
        *startOffset = field()->selectionStart();
        *endOffset = *startOffset + field()->selectionLength();
    }
}

int TextFieldAccessible::selectionCount() const
{
    return field()->hasSelectedText() ? 1 : 0;
}

void TextFieldAccessible::addSelection(int startOffset, int endOffset)
{
    // The field has a single selection, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void TextFieldAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        field()->deselect();
}

void TextFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const auto [from, to] = bounded(startOffset, endOffset);
    // The field wants a start and a length: offsets 1 and 4 become 1 and 3.
    field()->setSelection(from, to - from);
}

int TextFieldAccessible::cursorPosition() const
{
    return field()->cursorPosition();
}

void TextFieldAccessible::setCursorPosition(int position)
{
    // The count itself is a valid position, behind the last character.
    field()->setCursorPosition(qBound(0, position, characterCount()));
}

QString TextFieldAccessible::text(int startOffset, int endOffset) const
{
    // Without this, offsets 3 and 2 would give mid a length of -1, which it reads as everything to
    // the end.
    if (startOffset > endOffset)
        return QString();
    return readableText().mid(startOffset, endOffset - startOffset);
}

int TextFieldAccessible::characterCount() const
{
    return int(field()->text().size());
}

QRect TextFieldAccessible::characterRect(int offset) const
{
    // Measured from the cursor, which the field places (margins and scrolling included).
    const QString shown = field()->displayText();
    if (offset < 0 || offset >= shown.size())
        return QRect();
    const QFontMetrics metrics(field()->font());
    const QRect cursor = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The cursor's place is shifted by the difference of two text widths: with characters 8 wide,
    // the cursor at position 2 and x 20, offset 4 lies at 20 + 32 - 16 = 36.
    const int x = cursor.left() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(field()->cursorPosition()));
    const QRect local(x, cursor.top(), metrics.horizontalAdvance(shown.mid(offset, 1)),
                      cursor.height());
    return QRect(field()->mapToGlobal(local.topLeft()), local.size());
}

int TextFieldAccessible::offsetAtPoint(const QPoint& point) const
{
    // The point arrives in screen coordinates, while the field counts from its own corner.
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void TextFieldAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // The start comes last, so the beginning of the range is what the field keeps in view. This
    // moves the real cursor and drops a selection.
    field()->setCursorPosition(endIndex);
    field()->setCursorPosition(startIndex);
}

QString TextFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    // No attributes are reported, and the run they cover is empty.
    return QString();
}

void TextFieldAccessible::deleteText(int startOffset, int endOffset)
{
    edit(startOffset, endOffset, QString());
}

void TextFieldAccessible::insertText(int offset, const QString& text)
{
    edit(offset, offset, text);
}

void TextFieldAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    edit(startOffset, endOffset, text);
}

// The end is settled first and then limits the start, so from never exceeds to. With 5 characters,
// (2, -1) gives {2, 5}, (1, 9) gives {1, 5} and (4, 2) gives {2, 2}.
std::pair<int, int> TextFieldAccessible::bounded(int startOffset, int endOffset) const
{
    const int count = characterCount();
    const int to = endOffset < 0 ? count : qBound(0, endOffset, count);
    return {qBound(0, startOffset, to), to};
}

void TextFieldAccessible::edit(int startOffset, int endOffset, const QString& text)
{
    const auto [from, to] = bounded(startOffset, endOffset);
    // Returning here keeps the hook and editingChanged from firing for an edit that does nothing.
    if (from == to && text.isEmpty())
        return; // nothing to change
    // The answer is dropped, because the interface's edit calls return nothing.
    field()->userPaste({from, to - from}, text);
}
