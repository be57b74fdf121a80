/*
 * Collects typed text in one string that is edited only at its end. Key presses and input-method
 * commits both go through insertText, Backspace goes through deleteBackward, and each change
 * schedules a repaint. inputMethodQuery describes the same string to the platform keyboard, with
 * the cursor fixed after the last character.
 */
#include "controls/TextInputDialog_iPad.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace {
// The decimal pad: digits and the decimal separator.
constexpr Qt::InputMethodHints decimalPad = Qt::ImhFormattedNumbersOnly;
} // namespace

TextInputDialog_iPad::TextInputDialog_iPad(QWidget* parent)
    : QWidget(parent)
{
    // Without this attribute the widget receives no input-method events.
    setAttribute(Qt::WA_InputMethodEnabled, true);
    // Focus comes by click, so the Tab key does not stop here.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QStringLiteral("Text input"));
}

void TextInputDialog_iPad::setTextToDisplay(const QString& text)
{
    m_text = text;
    update();
}

void TextInputDialog_iPad::insertText(const QString& text)
{
    m_text.append(text);
    update();
}

void TextInputDialog_iPad::deleteBackward()
{
    if (m_text.isEmpty())
        return;
    // Works by grapheme, not by QChar. For "a" followed by an emoji stored as two QChars, the size
    // is 3 and the previous boundary is 1, so "a" remains and no half of a surrogate pair is left
    // behind.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, m_text);
    characters.toEnd();
    const qsizetype start = characters.toPreviousBoundary();
    m_text.truncate(start < 0 ? 0 : start);
    update();
}

bool TextInputDialog_iPad::becomeFirstResponder()
{
    setFocus(Qt::OtherFocusReason);
    QInputMethod* inputMethod = QGuiApplication::inputMethod();
    // Makes the platform read the hints again before the keyboard is shown; otherwise it could
    // open with the earlier layout.
    inputMethod->update(Qt::ImEnabled | Qt::ImHints);
    inputMethod->show();
    // False when the focus was not obtained, for example while the window is inactive.
    return hasFocus();
}

void TextInputDialog_iPad::mousePressEvent(QMouseEvent* event)
{
    // Must come before becomeFirstResponder, which passes the hints on. They only request a
    // layout: a hardware keyboard can still enter letters.
    setInputMethodHints(decimalPad);
    becomeFirstResponder();
    event->accept();
}

void TextInputDialog_iPad::keyPressEvent(QKeyEvent* event)
{
    // Tested first because Backspace carries a control character as its text, which the last
    // branch would append. A modified Backspace also deletes one character.
    if (event->key() == Qt::Key_Backspace) {
        deleteBackward();
        event->accept();
        return;
    }
    // A shortcut is not typing.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The key's own text is a carriage return, so a line feed is stored in its place.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    // Keys such as the arrows have no text and go on to the base class.
    if (!event->text().isEmpty()) {
        insertText(event->text());
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TextInputDialog_iPad::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text is kept; text still being composed is neither stored nor drawn.
    if (!event->commitString().isEmpty())
        insertText(event->commitString());
    event->accept();
}

QVariant TextInputDialog_iPad::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    case Qt::ImSurroundingText:
        return m_text;
    // Equal cursor and anchor positions mean that nothing is selected. They count UTF-16 units, as
    // QString does.
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return static_cast<int>(m_text.size());
    case Qt::ImCursorRectangle: {
        const QFontMetrics metrics(textFont());
        return QRect(0, 0, 1, metrics.height());
    }
    case Qt::ImFont:
        return textFont();
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// Shared by painting, the size hint and the input-method reply, so that all three agree on the
// text's height.
QFont TextInputDialog_iPad::textFont() const
{
    QFont font = this->font();
    font.setPixelSize(14);
    font.setBold(true);
    return font;
}

QSize TextInputDialog_iPad::sizeHint() const
{
    return QSize(120, QFontMetrics(textFont()).height() + 4);
}

void TextInputDialog_iPad::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setFont(textFont());
    painter.setPen(palette().color(QPalette::Text));
    // At the text's own size from the top-left corner, never wrapped; what runs past the
    // view's edge is cut by the view.
    const QRectF unbounded(0, 0, 1.0e6, 1.0e6);
    painter.drawText(unbounded, Qt::AlignLeft | Qt::AlignTop, m_text);
}
