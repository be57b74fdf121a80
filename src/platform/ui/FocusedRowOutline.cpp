/*
 * Keeps a small widget over a list view's current row in step with the view. Signals and events
 * that may move the row lead to follow(), which looks at the view afresh and places or hides the
 * outline. Where the view has yet to handle the change itself, followSoon() puts that call off to
 * the event loop. follow() calls track() first, so a replaced model or selection model is picked
 * up on the next call.
 */
#include "platform/ui/FocusedRowOutline.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/FocusIndicator.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

FocusedRowOutline::FocusedRowOutline(QAbstractItemView* view)
    : QWidget(view->viewport())
    , m_view(view)
{
    setObjectName(QStringLiteral("focusedRowOutline"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    Accessibility::setDecorative(this);
    // An explicit hide keeps the outline from appearing along with its parent; follow() alone
    // shows it.
    hide();
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // The rows move under a still viewport only when the layout changes; a scroll moves the
    // outline with them, and these only make sure of it.
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &FocusedRowOutline::follow);
    connect(FocusIndicator::instance(), &FocusIndicator::keyboardInUseChanged, this,
            &FocusedRowOutline::follow);
    track();
}

void FocusedRowOutline::attach(QAbstractItemView* view)
{
    if (view == nullptr || of(view) != nullptr)
        return;
    new FocusedRowOutline(view);
}

// Only the viewport's direct children count, so the outline of a list nested in a cell widget is
// not taken for this view's.
FocusedRowOutline* FocusedRowOutline::of(const QAbstractItemView* view)
{
    return view != nullptr ? view->viewport()->findChild<FocusedRowOutline*>(
                                 QString(), Qt::FindDirectChildrenOnly)
                           : nullptr;
}

void FocusedRowOutline::track()
{
    // Both members are QPointers, so a deleted model compares as null and not as an old address
    // that a new model could reuse.
    if (m_model == m_view->model() && m_selection == m_view->selectionModel())
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_tracking))
        disconnect(connection);
    m_tracking.clear();
    m_model = m_view->model();
    m_selection = m_view->selectionModel();
    if (m_selection != nullptr)
        m_tracking.append(connect(m_selection, &QItemSelectionModel::currentChanged, this,
                                  &FocusedRowOutline::follow));
    if (m_model == nullptr)
        return;
    // The view lays its rows out again after these, later on.
    m_tracking.append(
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &FocusedRowOutline::followSoon));
    m_tracking.append(
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &FocusedRowOutline::followSoon));
    m_tracking.append(
        connect(m_model, &QAbstractItemModel::rowsMoved, this, &FocusedRowOutline::followSoon));
    m_tracking.append(
        connect(m_model, &QAbstractItemModel::modelReset, this, &FocusedRowOutline::followSoon));
    m_tracking.append(
        connect(m_model, &QAbstractItemModel::layoutChanged, this, &FocusedRowOutline::followSoon));
    m_tracking.append(
        connect(m_model, &QAbstractItemModel::dataChanged, this, &FocusedRowOutline::followSoon));
}

void FocusedRowOutline::follow()
{
    // Cleared first, so that a change arriving during this call can ask for another one.
    m_followPending = false;
    track();
    const QModelIndex current = m_view->currentIndex();
    const QRect row = FocusIndicator::showsOn(m_view) && current.isValid()
                          ? m_view->visualRect(current)
                          : QRect();
    if (!row.isValid()) {
        if (!isHidden())
            hide();
        return;
    }
    // Place and stacking are settled before show(), so the outline does not appear first over its
    // old row or under a cell widget.
    if (geometry() != row)
        setGeometry(row);
    stayOnTop();
    if (isHidden())
        show();
}

void FocusedRowOutline::followSoon()
{
    // Nothing to place while the outline does not show: its coming places it.
    if (m_followPending || (isHidden() && !FocusIndicator::showsOn(m_view)))
        return;
    // Ten changes signalled in one go lead to one delayed follow(), since the later ones find this
    // flag set.
    m_followPending = true;
    QTimer::singleShot(0, this, &FocusedRowOutline::follow);
}

void FocusedRowOutline::stayOnTop()
{
    // Qt keeps child widgets in stacking order, topmost last, so the first widget met from the
    // back is the top one. With cell A, outline, cell B, the walk meets B and raises the outline;
    // children that are not widgets are passed over.
    const QObjectList& siblings = parentWidget()->children();
    for (auto it = siblings.crbegin(); it != siblings.crend(); ++it) {
        if (*it == this)
            return;
        if ((*it)->isWidgetType())
            break;
    }
    raise();
}

bool FocusedRowOutline::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // Qt has already moved the focus when it sends these two, so showsOn gives the new answer even
    // though a filter runs before the view's own handler.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_view)
            follow();
        break;
    case QEvent::Resize:
        if (watched == m_view->viewport())
            followSoon();
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
        // A cell widget made for a row comes above the outline; it goes back on top.
        if (watched == m_view->viewport() && !isHidden() &&
            static_cast<QChildEvent*>(event)->child() != this)
            stayOnTop();
        break;
    default:
        break;
    }
    // The outline only watches; returning false lets the event go on to the view or viewport.
    return false;
}

void FocusedRowOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FocusIndicator::paint(painter, rect());
}
