#pragma once

#include <QString>
#include <QWidget>

// A plain view that takes typed text without a text field: a press asks for the decimal pad
// and takes the keyboard; typed keys and input-method commits are appended, Backspace removes
// the last character, and the view draws the text itself at its top-left corner.
class TextInputDialog_iPad : public QWidget
{
    Q_OBJECT
public:
    explicit TextInputDialog_iPad(QWidget* parent = nullptr);

    QString textToDisplay() const { return m_text; }
    void setTextToDisplay(const QString& text);

    // The key-input operations.
    // Always true: the keyboard's delete key stays enabled even on an empty view.
    bool hasText() const { return true; }
    // Appends text as it is (no character is refused) and redraws.
    void insertText(const QString& text);
    // Removes the last whole character (an emoji or an accented letter at once); nothing when
    // empty.
    void deleteBackward();

    bool canBecomeFirstResponder() const { return true; }
    // Takes the keyboard focus and brings up the keyboard.
    bool becomeFirstResponder();

    // The keyboard asked for: the decimal pad once the view was pressed.
    Qt::InputMethodHints keyboardType() const { return inputMethodHints(); }

    QSize sizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    QString m_text;
};
