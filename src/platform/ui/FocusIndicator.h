#pragma once

#include <QColor>
#include <QObject>

class QPainter;
class QRect;
class QWidget;

// What shows where the keyboard focus is: one outline, of one colour and width, around the row,
// cell or link that holds it, wherever it is drawn (the installed lists, the widget rows, the
// grid, the help page's links). Dark enough to stand out by at least 3:1 from the rows' white,
// pale grey and pale green backgrounds and their pale selection fills.
//
// It shows while the keyboard is in use: from a key that moves about (Tab, the arrows, Home,
// End, the page keys) until the next press of a pointer or touch, so a tap that leaves the focus
// on a list (or passes it on as a screen slides in) draws nothing over it.
class FocusIndicator : public QObject
{
    Q_OBJECT
public:
    static constexpr int width = 2;
    static QColor colour();
    // Draws the outline along the inside of rect, over what is painted there.
    static void paint(QPainter& painter, const QRect& rect);

    // The one watcher of the keyboard and pointers, made on first use; the widgets that show
    // the indicator ask for it as they are made, before the first key.
    static FocusIndicator* instance();
    // Whether the widget shows the indicator now: it holds the keyboard focus (in the active
    // window) and the keyboard is in use.
    static bool showsOn(const QWidget* widget);

    bool keyboardInUse() const { return m_keyboardInUse; }
    // As a key that moves about or a pointer's press would (a freshly started screen has had
    // neither).
    void setKeyboardInUse(bool inUse);

signals:
    void keyboardInUseChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusIndicator(QObject* parent);

    bool m_keyboardInUse = false;
};
