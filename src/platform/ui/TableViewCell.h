#pragma once

#include <QFrame>
#include <QStringList>

// A row of a table made of widgets: the rows of the detail screens' and the request form's
// tables, and the cell widgets that cover a list's rows. A tap on it is reported (tapped). A
// screen reader reads it as the texts of its labels in reading order (a row that paints its
// texts says them, shownTexts), with its controls (buttons, fields, pads) as children. When a
// tap on it does something (setTappable), it has a press action that taps it, takes the
// keyboard focus, Return and Enter tap it, and the up and down arrows move the focus to the
// tappable row above or below; a row that is not offers no actions at all.
class TableViewCell : public QFrame
{
    Q_OBJECT
public:
    explicit TableViewCell(QWidget* parent = nullptr);

    bool isTappable() const { return m_tappable; }
    void setTappable(bool tappable);

    // The texts the row shows, top to bottom and left to right: its visible labels' texts, a
    // caption's value (its buddy) right after the caption. Asked only when a screen reader or
    // a test robot reads the row.
    virtual QStringList shownTexts() const;
    // The visible widgets other than labels, in the same order; a plain container's in its
    // place.
    QList<QWidget*> shownControls() const;

    // As a tap on the row.
    void tap();

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setDown(bool down);
    // The focus indicator, over what the row (and a subclass) painted, while it has the focus.
    void showFocus(const QEvent* event);

    bool m_tappable = false;
};
