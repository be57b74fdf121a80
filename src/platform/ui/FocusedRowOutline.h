#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractItemModel;
class QAbstractItemView;
class QItemSelectionModel;

// The focus indicator of a list: while the view shows it (FocusIndicator::showsOn), an outline
// around its current row, drawn by a small widget laid over the row in the viewport, above
// the cell widgets that cover rows, so every list shows it whatever paints its rows. It follows
// the current row, the layout, the scrolling (it scrolls with the rows) and the focus; it takes
// no input and a screen reader skips it, since the rows already say which one is focused.
class FocusedRowOutline : public QWidget
{
    Q_OBJECT
public:
    // Gives the view its outline; once per view is enough.
    static void attach(QAbstractItemView* view);
    // The view's outline, if it has one.
    static FocusedRowOutline* of(const QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit FocusedRowOutline(QAbstractItemView* view);

    // Placed over the current row, or hidden, as the view is now.
    void follow();
    // After the view has handled what changed (a resize, new rows), which may move the row.
    void followSoon();
    // Listens to the model and selection model the view has now.
    void track();
    void stayOnTop();

    QAbstractItemView* m_view;
    QPointer<QAbstractItemModel> m_model;
    QPointer<QItemSelectionModel> m_selection;
    QList<QMetaObject::Connection> m_tracking;
    bool m_followPending = false;
};
