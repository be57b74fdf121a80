#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// The full-screen, see-through overlay of the settings, profile and records text, with a dark
// close button; it stays until that button (or Escape) closes it. Added to the window as a
// modal overlay, it holds the input: a modal dialog to a screen reader.
class ProfileOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileOverlay(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    QPushButton* closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_close = nullptr;
};
