#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;

// A row of a table made of widgets: the rows of the detail screens' and the request form's
// tables, and the cell widgets that cover a list's rows. A tap on it is reported (tapped). A
// screen reader reads it as the texts of its labels in reading order (a row that paints its
// texts says them, shownTexts), with its controls (buttons, fields, pads) as children. When a
// tap on it does something (setTappable), it has a press action that taps it, takes the
// keyboard focus, Return and Enter tap it, and the up and down arrows move the focus to the
// tappable row above or below; a row that is not offers no actions at all. A row laid out in
// columns names the column of each text (setColumn, shownColumns), which describes it; a
// change of what it shows (textsChanged) is announced to a screen reader that read it.
class TableViewCell : public QFrame
{
    Q_OBJECT
public:
    explicit TableViewCell(QWidget* parent = nullptr);

    bool isTappable() const { return m_tappable; }
    void setTappable(bool tappable);

    // The texts the row shows, top to bottom and left to right: its visible labels' texts, a
    // caption's value (its buddy) right after the caption, labels side by side in one column
    // as one text. Asked only when a screen reader or a test robot reads the row.
    virtual QStringList shownTexts() const;
    // The title of the column of each of shownTexts, when the row is laid out in columns (a
    // label given one with setColumn); empty for a row that is not.
    virtual QStringList shownColumns() const;
    // The visible widgets other than labels, in the same order; a plain container's in its
    // place.
    QList<QWidget*> shownControls() const;

    // The title of the column the label's text stands in; labels side by side in one column
    // (a figure and its unit) read as one value.
    static void setColumn(QLabel* label, const QString& title);

    // What the row shows may have changed (a row that paints its texts says so when it sets
    // them; a table that fills its rows again, after the filling): a screen reader that read
    // the row hears its new reading. Nothing is worked out while no screen reader listens.
    void textsChanged();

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
    struct ShownText
    {
        QString text;
        QString column;
    };
    // The visible labels in the order they read, each caption followed by its value.
    QList<const QLabel*> readingLabels() const;
    // Their texts with their columns, labels side by side in one column joined.
    QList<ShownText> readingTexts() const;
    void setDown(bool down);
    // The focus indicator, over what the row (and a subclass) painted, while it has the focus.
    void showFocus(const QEvent* event);

    bool m_tappable = false;
};
