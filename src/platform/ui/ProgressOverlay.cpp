/*
 * Dims the host and draws a card with two labels and, depending on the mode, a spinner, a progress
 * ring or a custom view. The mode and text setters store their value through onMain and then call
 * refresh, which brings labels, timer and custom view in line with the stored state.
 * showWhileExecuting shows the overlay, hands the work to MainQueue and hides again from the
 * callback it passes along.
 */
#include "platform/ui/ProgressOverlay.h"

#include "platform/foundation/MainQueue.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {
const QRect cardRect(const QWidget* w)
{
    // Centres a fixed card: a host of 320 × 480 puts its corner at (30, 140). In a host smaller
    // than the card the corner goes negative and the card is cut evenly on both sides.
    const QSize size(260, 200);
    return QRect(QPoint((w->width() - size.width()) / 2, (w->height() - size.height()) / 2), size);
}
} // namespace

ProgressOverlay::ProgressOverlay(QWidget* host)
    : QWidget(host)
{
    setObjectName(QStringLiteral("progressOverlay"));
    setAccessibleName(QStringLiteral("Progress"));
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 600;"));
    m_details = new QLabel(this);
    m_details->setTextFormat(Qt::PlainText);
    m_details->setAlignment(Qt::AlignCenter);
    m_details->setWordWrap(true);
    m_details->setStyleSheet(QStringLiteral("color: #e0e0e0; font-size: 13px;"));
    m_spinner = new QTimer(this);
    m_spinner->setInterval(80);
    connect(m_spinner, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make one turn of the spinner in just under a second.
        m_spin = (m_spin + 1) % 12;
        update();
    });
    // An explicit hide keeps Qt from showing this child together with its host.
    hide();
    if (host != nullptr)
        setGeometry(host->rect());
}

void ProgressOverlay::onMain(std::function<void()> fn)
{
    // On the main thread the change is done when the setter returns; from another thread it is
    // queued, and a getter may still give the old value.
    if (MainQueue::isMainThread()) {
        fn();
        return;
    }
    // The functions passed in capture a bare this, so the guard is tested right before the call
    // and the change is dropped if the overlay is gone.
    QPointer<ProgressOverlay> self(this);
    MainQueue::async([self, fn = std::move(fn)] {
        if (self)
            fn();
    });
}

void ProgressOverlay::setMode(Mode mode)
{
    onMain([this, mode] {
        m_mode = mode;
        refresh();
    });
}

void ProgressOverlay::setLabelText(const QString& text)
{
    onMain([this, text] {
        m_labelText = text;
        refresh();
    });
}

void ProgressOverlay::setDetailsLabelText(const QString& text)
{
    onMain([this, text] {
        m_detailsText = text;
        refresh();
    });
}

void ProgressOverlay::setProgress(double progress)
{
    onMain([this, progress] {
        // Values outside the range are clamped, 1.3 to 1.0 for example. No label or timer depends
        // on the progress, so a repaint is enough.
        m_progress = qBound(0.0, progress, 1.0);
        update();
    });
}

void ProgressOverlay::setCustomView(QWidget* view)
{
    if (m_customView)
        m_customView->deleteLater();
    m_customView = view;
    if (view != nullptr)
        view->setParent(this);
    // Qt hides a widget when it gets a new parent, so refresh has to show the view again if the
    // mode is CustomView.
    refresh();
}

void ProgressOverlay::showAnimated(bool animated)
{
    Q_UNUSED(animated)
    if (parentWidget() != nullptr)
        setGeometry(parentWidget()->rect());
    refresh();
    show();
    raise();
    // The refresh above ran before show and leaves the timer stopped for a hidden overlay, so it
    // is started here.
    if (m_mode == Mode::Indeterminate)
        m_spinner->start();
}

void ProgressOverlay::hideAnimated(bool animated)
{
    Q_UNUSED(animated)
    m_spinner->stop();
    hide();
    emit wasHidden();
    // Deletion waits for the event loop, so slots of wasHidden can still use the overlay.
    if (m_removeOnHide)
        deleteLater();
}

void ProgressOverlay::showWhileExecuting(std::function<void()> work, bool animated)
{
    Q_ASSERT(!m_executing);
    showAnimated(animated);
    m_executing = true;
    MainQueue::runInBackground(std::move(work), this, [this, animated] {
        // Cleared before both signals, so their slots find isExecuting() false; workFinished comes
        // before wasHidden.
        m_executing = false;
        emit workFinished();
        hideAnimated(animated);
    });
}

void ProgressOverlay::refresh()
{
    m_label->setText(m_labelText);
    m_details->setText(m_detailsText);
    m_details->setVisible(!m_detailsText.isEmpty());
    setAccessibleName(m_labelText.isEmpty() ? QStringLiteral("Progress") : m_labelText);
    if (m_mode == Mode::Indeterminate && isVisible())
        m_spinner->start();
    else
        m_spinner->stop();
    if (m_customView)
        m_customView->setVisible(m_mode == Mode::CustomView);
    // Places the children without a real resize, since a newly set custom view has no geometry
    // yet. The null event tells resizeEvent to skip the base class.
    resizeEvent(nullptr);
    update();
}

void ProgressOverlay::resizeEvent(QResizeEvent* event)
{
    if (event != nullptr)
        QWidget::resizeEvent(event);
    const QRect card = cardRect(this);
    m_label->setGeometry(card.left() + 12, card.top() + 104, card.width() - 24, 40);
    m_details->setGeometry(card.left() + 12, card.top() + 146, card.width() - 24, 44);
    if (m_customView)
        m_customView->setGeometry(card.left() + (card.width() - 64) / 2, card.top() + 24, 64, 64);
}

void ProgressOverlay::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
    const QRect card = cardRect(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30, 220));
    painter.drawRoundedRect(card, 14, 14);

    const QRectF ring(card.center().x() - 28, card.top() + 28, 56, 56);
    if (m_mode == Mode::Determinate) {
        painter.setPen(QPen(QColor(255, 255, 255, 70), 5));
        painter.drawEllipse(ring);
        painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // starts at the top and the minus sign runs it clockwise: a progress of 0.25 spans -1440,
        // a quarter turn.
        painter.drawArc(ring, 90 * 16, -static_cast<int>(m_progress * 360.0 * 16.0));
    } else if (m_mode == Mode::Indeterminate) {
        const QPointF centre = ring.center();
        for (int i = 0; i < 12; ++i) {
            painter.save();
            painter.translate(centre);
            painter.rotate(i * 30.0);
            // The spoke at m_spin is the faintest with 40, and each one clockwise from it gains
            // 18, up to 238 just behind it. Adding 12 keeps the remainder from going negative:
            // spoke 0 at spin 11 gives 1, so 58.
            const int alpha = 40 + ((i - m_spin + 12) % 12) * 18;
            painter.setPen(
                QPen(QColor(255, 255, 255, qMin(alpha, 255)), 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -14), QPointF(0, -24));
            painter.restore();
        }
    }
}
