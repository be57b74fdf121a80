/*
 * Turns what the user does to the text into a range of the current text and a replacement, and
 * passes both through userReplace, which asks the owner's rules before anything is written. Keys,
 * input-method commits, the context menu, the middle button and drops differ mainly in how they
 * find the range. replaceRange does the writing, and editingChanged follows from userReplace
 * alone. The base class still handles navigation, composing and focus; a text change it makes
 * during a key press is undone and sent down the same path.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Accessibility.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBoundaryFinder>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The mark addDecoration leaves on a button and isDecoration looks for, so a decoration needs no
// list kept in the field.
constexpr const char* decorationProperty = "kestrovaFieldDecoration";

// A one-line field holds no line breaks: pasted or dropped ones become blanks.
QString oneLine(QString text)
{
    // The pair goes first: "a\r\nb" becomes "a b", while replacing the single characters first
    // would leave two blanks.
    text.replace("\r\n"_L1, " "_L1);
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

bool isTyping(const QKeyEvent* event)
{
    // With Control or Meta held the key is a shortcut, even if the event carries text.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    // Keys such as Escape and Tab carry a control character as their text, which must not land in
    // the field.
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// Steps over a whole grapheme, so a surrogate pair or a letter with its combining mark goes at
// once: for "e" followed by U+0301, position 2 gives 0. At the start the finder returns -1, which
// becomes 0.
qsizetype graphemeBefore(const QString& text, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : previous;
}

// The mirror of graphemeBefore; with no boundary ahead the answer is the end of the text, which
// makes an empty range there.
qsizetype graphemeAfter(const QString& text, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? text.size() : next;
}

// Skips the blanks before the position, then the word before them: in "ab cd  " position 7 goes
// back to 5 and then to 3. Only blanks separate words, so punctuation belongs to its word.
qsizetype wordStartBefore(const QString& text, qsizetype position)
{
    qsizetype i = position;
    while (i > 0 && text.at(i - 1).isSpace())
        --i;
    while (i > 0 && !text.at(i - 1).isSpace())
        --i;
    return i;
}

// Skips blanks first, then the word: in "ab cd" position 2 moves to 3 and then to 5.
qsizetype wordEndAfter(const QString& text, qsizetype position)
{
    qsizetype i = position;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    while (i < text.size() && !text.at(i).isSpace())
        ++i;
    return i;
}

} // namespace

TextField::TextField(QWidget* parent)
    : QLineEdit(parent)
{
    // Before any interface is made for the field, so that it is the field's own.
    Accessibility::install();
    // A selection dragged out as a move would be removed by the base class itself, past the hook.
    setDragEnabled(false);
}

void TextField::addDecoration(const QIcon& icon, ActionPosition position)
{
    QAction* action = addAction(icon, position);
    // The field draws the icon with a button of its own, made with the action.
    for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->defaultAction() == action) {
            button->setProperty(decorationProperty, true);
            // Keeps the icon's button out of the tab order.
            button->setFocusPolicy(Qt::NoFocus);
        }
    }
}

bool TextField::isDecoration(const QWidget* child)
{
    // A widget without the property yields an invalid variant, which reads as false.
    return child != nullptr && child->property(decorationProperty).toBool();
}

QString TextField::replaced(const QString& text, Range range, const QString& replacement)
{
    // The length is bounded by what is left after the bounded location: on "abcd", location 3 and
    // length 5 become 3 and 1.
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, text.size());
    const qsizetype length = std::clamp<qsizetype>(range.length, 0, text.size() - location);
    QString result = text;
    result.replace(location, length, replacement);
    return result;
}

void TextField::replaceRange(Range range, const QString& text)
{
    // Bounded as in replaced, so the cursor ends up behind the inserted text even when the
    // location was out of range. It is placed after setText, which moves the cursor to the end.
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, this->text().size());
    setText(replaced(this->text(), range, text));
    setCursorPosition(int(location + text.size()));
}

bool TextField::acceptsInput() const
{
    // Without a rule from the owner, only the enabled and read-only states decide.
    return !isReadOnly() && isEnabled() && (!m_acceptsInput || m_acceptsInput(*this));
}

bool TextField::userReplace(Range range, const QString& text)
{
    if (!acceptsInput())
        return false;
    // False covers a hook that changed the text itself: its text stays, and neither replaceRange
    // nor editingChanged follows.
    if (m_shouldChange && !m_shouldChange(*this, range, text))
        return false;
    replaceRange(range, text);
    emit editingChanged();
    return true;
}

// An empty range at the cursor makes a replacement an insertion; with a selection, the new text
// takes its place.
TextField::Range TextField::selectionOrCursor() const
{
    if (hasSelectedText())
        return {selectionStart(), selectionLength()};
    return {cursorPosition(), 0};
}

std::optional<TextField::Range> TextField::deletionRange(QKeyEvent* event) const
{
    const bool backward =
        event->matches(QKeySequence::DeleteStartOfWord) || event->key() == Qt::Key_Backspace;
    const bool forward = event->matches(QKeySequence::DeleteEndOfWord) ||
                         event->matches(QKeySequence::DeleteEndOfLine) ||
                         event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Delete;
    const bool whole = event->matches(QKeySequence::DeleteCompleteLine);
    if (!backward && !forward && !whole)
        return std::nullopt;
    // A selection is what goes, whichever deletion key was pressed.
    if (hasSelectedText())
        return Range{selectionStart(), selectionLength()};
    const QString current = text();
    const qsizetype cursor = cursorPosition();
    qsizetype from = cursor;
    qsizetype to = cursor;
    // Shortcuts are tested before the plain key they contain, or a word deletion on Backspace
    // would remove one grapheme. With "ab cd" and the cursor at 5, deleting to the word's start
    // gives {3, 2}, and plain Backspace {4, 1}.
    if (whole) {
        from = 0;
        to = current.size();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        from = wordStartBefore(current, cursor);
    } else if (event->key() == Qt::Key_Backspace) {
        from = graphemeBefore(current, cursor);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        to = wordEndAfter(current, cursor);
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        to = current.size();
    } else {
        to = graphemeAfter(current, cursor);
    }
    return Range{from, to - from};
}

bool TextField::userPaste(Range range, const QString& text)
{
    // Line breaks are replaced before the hook is asked, so it judges the very text that would be
    // inserted.
    return userReplace(range, oneLine(text));
}

bool TextField::pasteText(const QString& text)
{
    // An empty clipboard must not act as a deletion of the selection; userPaste itself does accept
    // empty text.
    if (text.isEmpty())
        return false;
    return userPaste(selectionOrCursor(), text);
}

void TextField::cutSelection()
{
    if (!hasSelectedText())
        return;
    // Read before the replacement, which clears the selection. The clipboard is written only once
    // the change was applied, so a refused cut leaves it alone.
    const QString selected = selectedText();
    if (userReplace({selectionStart(), selectionLength()}, QString()))
        QApplication::clipboard()->setText(selected);
}

void TextField::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The hook's answer is not used: the key ends here either way.
        if (m_shouldReturn)
            m_shouldReturn(*this);
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return;
    if (event->matches(QKeySequence::Paste)) {
        pasteText(QApplication::clipboard()->text());
        return;
    }
    // Tested before the deletions: Shift+Delete is a cut on some platforms, and deletionRange
    // would take it for a plain Delete.
    if (event->matches(QKeySequence::Cut)) {
        cutSelection();
        return;
    }
    if (const std::optional<Range> range = deletionRange(event)) {
        if (range->length > 0)
            userReplace(*range, QString());
        else if (m_shouldChange)
            m_shouldChange(*this, *range, QString()); // a delete at the edge: the owner sees it
        return;
    }
    if (isTyping(event)) {
        userReplace(selectionOrCursor(), event->text());
        return;
    }
    // Navigation, selection, copy. Should the base still change the text (a key binding of
    // the platform), the change is taken back and offered to the hook like any other.
    const QString before = text();
    const int cursor = cursorPosition();
    QLineEdit::keyPressEvent(event);
    const QString after = text();
    if (after == before)
        return;
    // The change is found as what lies between the common start and the common end: "abcd" turned
    // into "abXd" has prefix 2 and suffix 1, so the range is {2, 1} and the replacement "X".
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    // Limited to what the prefix left over, so the two cannot overlap: for "aa" turned into "a"
    // the prefix is 1, the suffix 0 and the range {1, 1}.
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    // The old text must be back before the hook is asked, since the range counts in it; a refusal
    // then leaves text and cursor as they were.
    setText(before);
    setCursorPosition(cursor);
    userReplace({prefix, before.size() - prefix - suffix},
                after.mid(prefix, after.size() - prefix - suffix));
}

void TextField::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty() && event->replacementLength() == 0) {
        QLineEdit::inputMethodEvent(event); // composing only: the text is not changed yet
        return;
    }
    Range range = selectionOrCursor();
    // The replacement start is relative to the cursor: cursor 5, start -2 and length 2 give {3,
    // 2}.
    if (!hasSelectedText() && event->replacementLength() > 0)
        range = {cursorPosition() + event->replacementStart(), event->replacementLength()};
    // The composition ends either way; the commit goes through the hook.
    QInputMethodEvent cleared;
    QLineEdit::inputMethodEvent(&cleared);
    userReplace(range, oneLine(commit));
    event->accept();
}

void TextField::contextMenuEvent(QContextMenuEvent* event)
{
    // The field's own menu, so that cut, paste and delete pass the hook.
    QMenu menu(this);
    // Read once, to grey out entries; the editing actions still pass userReplace when chosen.
    const bool editable = acceptsInput();
    QAction* cut = menu.addAction(tr("Cut"), this, [this] { cutSelection(); });
    cut->setEnabled(editable && hasSelectedText());
    QAction* copyAction = menu.addAction(tr("Copy"), this, [this] { copy(); });
    // Copying is offered only while the text is shown in the clear.
    copyAction->setEnabled(hasSelectedText() && echoMode() == Normal);
    QAction* paste =
        menu.addAction(tr("Paste"), this, [this] { pasteText(QApplication::clipboard()->text()); });
    paste->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
    QAction* remove = menu.addAction(tr("Delete"), this, [this] {
        if (hasSelectedText())
            userReplace({selectionStart(), selectionLength()}, QString());
    });
    remove->setEnabled(editable && hasSelectedText());
    menu.addSeparator();
    QAction* all = menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    all->setEnabled(!text().isEmpty());
    menu.exec(event->globalPos());
    event->accept();
}

void TextField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        // The selection paste of X11 desktops, at the pointer.
        const QClipboard* clipboard = QApplication::clipboard();
        if (clipboard->supportsSelection()) {
            // Moving the cursor drops the selection, so the paste inserts at the pointer and
            // replaces nothing.
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            pasteText(clipboard->text(QClipboard::Selection));
        }
        event->accept();
        // The base class is not reached, as its own middle-button paste would go past the hook.
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TextField::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime == nullptr || !mime->hasText()) {
        event->ignore();
        return;
    }
    const int position = cursorPositionAt(event->position().toPoint());
    // The drop is accepted only when the change was applied, so the source of a move is not told
    // to remove text that never arrived.
    if (userReplace({position, 0}, oneLine(mime->text())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TextField::focusInEvent(QFocusEvent* event)
{
    // The base class goes first, so listeners meet a field that has already taken the focus.
    QLineEdit::focusInEvent(event);
    emit editingDidBegin();
}

// The reason for the loss is not looked at, so a focus loss to a popup is reported as well.
void TextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit editingDidEnd();
}
