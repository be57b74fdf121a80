/*
 * Shows one status card over the key window and keeps its kind and text in a single shared object.
 * The static show functions lead to showKind and dismiss leads to hide, with a hop to the main
 * thread first when the call comes from another one. showKind drops the previous owner link and
 * timeout, records the status, then builds or reuses the view. The recorded state does not depend
 * on a window, so kind and status answer even when there is no key window to draw on.
 */
#include "platform/ui/StatusOverlay.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/Window.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A dark rounded card in the middle of a transparent layer that swallows taps while shown.
class StatusView : public QWidget
{
public:
    explicit StatusView(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("statusOverlay"));
        card = new QWidget(this);
        card->setObjectName(QStringLiteral("statusCard"));
        card->setAttribute(Qt::WA_StyledBackground, true);
        card->setStyleSheet(
            QStringLiteral("#statusCard { background: rgba(30,30,30,215); border-radius: 12px; }"
                           "#statusCard QLabel { color: white; font-size: 15px; }"));
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(20, 18, 20, 18);
        mark = new QLabel(card);
        mark->setAlignment(Qt::AlignCenter);
        mark->setStyleSheet(QStringLiteral("font-size: 34px;"));
        label = new QLabel(card);
        label->setAlignment(Qt::AlignCenter);
        // Angle brackets in a status appear as typed instead of being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(mark);
        layout->addWidget(label);
    }
    void relayout()
    {
        // The 40 is the card's two side margins of 20. A label hint of 100 is raised to 160, 200
        // gives 240, and 400 is held at 320, where the text wraps. The width comes first because
        // the height depends on it, and centring needs both.
        card->setFixedWidth(qMax(160, qMin(320, label->sizeHint().width() + 40)));
        card->adjustSize();
        card->move((width() - card->width()) / 2, (height() - card->height()) / 2);
    }

    QWidget* card;
    QLabel* mark;
    QLabel* label;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        relayout();
    }
};

// To a screen reader the overlay is one status element named by its text, busy while in
// progress: the card, the mark and the label are only its look, so nothing reads twice.
class StatusAccessible : public QAccessibleWidget
{
public:
    explicit StatusAccessible(StatusView* view)
        : QAccessibleWidget(view, QAccessible::StatusBar)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = StatusOverlay::kind() == StatusOverlay::Kind::Progress;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface* statusFactory(const QString& className, QObject* object)
{
    // StatusView has no Q_OBJECT, so its class name reads as that of QWidget and the cast has to
    // tell it apart. Null leaves other objects to the remaining factories.
    Q_UNUSED(className)
    auto* view = dynamic_cast<StatusView*>(object);
    return view != nullptr ? new StatusAccessible(view) : nullptr;
}
} // namespace

StatusOverlay& StatusOverlay::instance()
{
    static StatusOverlay* overlay = [] {
        // Installed together with the one instance, so it is in place before showKind can make a
        // view.
        QAccessible::installFactory(statusFactory);
        return new StatusOverlay();
    }();
    return *overlay;
}

void StatusOverlay::show()
{
    showWithStatus(QString());
}

void StatusOverlay::showWithStatus(const QString& status)
{
    instance().showKind(Kind::Progress, status);
}

void StatusOverlay::show(QObject* owner)
{
    showWithStatus(QString(), owner);
}

void StatusOverlay::showWithStatus(const QString& status, QObject* owner)
{
    // The hop to the main thread in showKind passes on the kind and text but not the owner, so a
    // call with an owner has to start there.
    Q_ASSERT(owner == nullptr || MainQueue::isMainThread());
    instance().showKind(Kind::Progress, status, owner);
}

void StatusOverlay::showSuccessWithStatus(const QString& status)
{
    instance().showKind(Kind::Success, status);
}

void StatusOverlay::showErrorWithStatus(const QString& status)
{
    instance().showKind(Kind::Error, status);
}

void StatusOverlay::showInfoWithStatus(const QString& status)
{
    instance().showKind(Kind::Info, status);
}

void StatusOverlay::dismiss()
{
    if (!MainQueue::isMainThread()) {
        // The queued call ends whatever status shows when it runs, which may be a newer one than
        // the caller saw.
        MainQueue::async([] { StatusOverlay::dismiss(); });
        return;
    }
    instance().hide();
}

bool StatusOverlay::isVisible()
{
    return instance().m_kind != Kind::None;
}

StatusOverlay::Kind StatusOverlay::kind()
{
    return instance().m_kind;
}

QString StatusOverlay::status()
{
    return instance().m_status;
}

QStringList StatusOverlay::history()
{
    return instance().m_history;
}

void StatusOverlay::clearHistory()
{
    instance().m_history.clear();
}

void StatusOverlay::showKind(Kind kind, const QString& status, QObject* owner)
{
    if (!MainQueue::isMainThread()) {
        // The text is captured as a copy, since the caller's string may be gone by the time this
        // runs.
        MainQueue::async([this, kind, status] { showKind(kind, status); });
        return;
    }
    // A new status replaces the shown one, and with it its owner.
    disconnect(m_ownerGone);
    // With the old link cut above, an owner destroyed after its status was replaced leaves the
    // newer status alone.
    if (owner != nullptr)
        m_ownerGone = connect(owner, &QObject::destroyed, this, [this] { hide(); });
    m_kind = kind;
    m_status = status;
    // Recorded before the window is looked up, so a status that finds no key window is in the
    // history too.
    m_history.append(status);
    if (m_timer == nullptr) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] { hide(); });
    }
    // The timeout of an earlier mark must not end this status: progress shown 1000 ms after a
    // success would otherwise vanish 500 ms later.
    m_timer->stop();

    Window* window = Window::keyWindow();
    if (window != nullptr) {
        auto* view = static_cast<StatusView*>(m_view.data());
        // m_view is a QPointer and turns null if the view was destroyed along with its window. A
        // view that belongs to another window is replaced, not moved.
        const bool made = view == nullptr || view->parentWidget() != window;
        if (made) {
            if (view != nullptr)
                view->deleteLater();
            view = new StatusView(window); // hidden until shown below
            m_view = view;
        }
        // The text is in place before the view shows: what a screen reader is told as it
        // appears (or, when it already shows, of the new name) is the status, at once, even
        // when the main thread blocks right after.
        view->label->setText(status);
        // Without a text the label gives up its space and the mark stands alone.
        view->label->setVisible(!status.isEmpty());
        const char* mark = kind == Kind::Success ? "✓"
                           : kind == Kind::Error ? "✕"
                           : kind == Kind::Info  ? "ℹ"
                                                 : "…";
        view->mark->setText(QString::fromUtf8(mark));
        view->setAccessibleName(status.isEmpty() ? QStringLiteral("Working") : status);
        if (made)
            window->addOverlayWidget(view);
        view->show();
        view->raise();
        // A reused view in a window of unchanged size gets no resize event, yet the new text may
        // need another card size.
        view->relayout();
    }
    // Progress has no time limit: it stays until dismiss, the end of its owner or another status.
    if (kind != Kind::Progress)
        m_timer->start(markDurationMs);
}

void StatusOverlay::hide()
{
    // Whatever ended the status, the owner link and the timer go too, so neither can end a later
    // one. The view is kept, hidden, for the next status.
    disconnect(m_ownerGone);
    m_kind = Kind::None;
    m_status.clear();
    if (m_timer != nullptr)
        m_timer->stop();
    if (m_view)
        m_view->hide();
}
