/*
 * Collects finger or mouse strokes as text entries in one process-wide list and paints them,
 * unless a stored signature exists, which is painted instead. A press posts a notification, moves
 * go through processPoint into the list, and a release appends a pen-up marker; processPoint then
 * schedules the repaint that draws the list. Only beginPass creates the list, so after a start or
 * a clear a drawing pass must run before points are taken.
 */
#include "orders/SignatureControl.h"

#include "app/AppDelegate.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/SignatureValue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Accessibility.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>

#include <cmath>
#include <limits>

namespace {
// One list for the whole process: it outlives pads and forms, so a form can convert what was
// signed on a pad that has gone.
std::optional<QStringList>& pointList()
{
    // Absent and empty differ: absent means first use or a clear, and makes the next pass restore
    // the drawing defaults; empty means ready to take points.
    static std::optional<QStringList> list;
    return list;
}
} // namespace

SignatureControl::SignatureControl(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // A screen reader's press is the touch-down that starts signature entry, and draws nothing;
    // a viewed order's pad takes no signature.
    Accessibility::setPressAction(
        this, QAccessible::Canvas, [this] { touchDown(); }, [] { return !modeIsView(); });
    setAccessibleName(QStringLiteral("Signature"));
}

std::optional<QStringList> SignatureControl::globsigCoordinates()
{
    return pointList();
}

// Static, so it has no pad to repaint; a pad picks up the clear at its next drawing pass.
void SignatureControl::clearSignature()
{
    pointList().reset();
}

bool SignatureControl::modeIsView()
{
    const AppDelegate* app = AppDelegate::shared();
    return app && app->globalMode && *app->globalMode == QLatin1String("VIEW");
}

void SignatureControl::setBackgroundColor(const QColor& colour)
{
    m_backgroundColor = colour;
    update();
}

void SignatureControl::paintEvent(QPaintEvent*)
{
    // The pass may change the background (after a clear), so it decides before the fill.
    beginPass();
    QPainter painter(this);
    if (m_backgroundColor.alpha() > 0)
        painter.fillRect(rect(), m_backgroundColor);
    drawRect(painter);
}

// Restores the defaults and creates the list when it is absent, otherwise only reports the mode.
// During a paint the second call, from drawRect, finds the list and changes nothing;
// getSignatureImage reaches this through drawRect alone.
bool SignatureControl::beginPass()
{
    const bool view = modeIsView();
    if (!pointList()) {
        m_lineWidth = 3.0;
        m_signatureImageMargin = 3.0;
        m_shouldCropSignatureImage = true;
        m_foreColor = Qt::black;
        if (!view)
            m_backgroundColor = Qt::transparent;
        // (0, 0) stands for "no previous point", so processPoint keeps the next point wherever it
        // lies.
        m_lastTapPoint = QPointF(0, 0);
        pointList() = QStringList();
    }
    return view;
}

void SignatureControl::drawRect(QPainter& painter)
{
    const bool view = beginPass();
    if (!OrderDetailClassValues::globsig().value_or(QString()).isEmpty()) {
        showSignature(painter);
        return;
    }
    if (view)
        return;

    QPainterPath path;
    bool lifted = true;
    for (const QString& entry : std::as_const(*pointList())) {
        const std::optional<QPointF> point = SignatureValue::pointFromText(entry);
        // An unreadable entry or (0, 0) breaks the line. Entries (10, 10), (20, 10), (0, 0), (30,
        // 30), (40, 30) draw two separate segments, with nothing joining (20, 10) to (30, 30).
        if (!point || (point->x() == 0.0 && point->y() == 0.0)) {
            lifted = true;
            continue;
        }
        if (lifted)
            path.moveTo(*point);
        else
            path.lineTo(*point);
        lifted = false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_foreColor, m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    painter.strokePath(path, pen);
}

void SignatureControl::showSignature(QPainter& painter)
{
    const QString stored = OrderDetailClassValues::globsig().value_or(QString());
    if (stored.isEmpty())
        return;
    const std::optional<QList<QPolygonF>> strokes = SignatureValue::drawnStrokes(stored);
    if (!strokes)
        return;
    QPainterPath path;
    for (const QPolygonF& stroke : *strokes) {
        // Each stroke stays open: no segment back to its first point.
        path.moveTo(stroke.first());
        for (qsizetype i = 1; i < stroke.size(); ++i)
            path.lineTo(stroke.at(i));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Butt caps and miter joins, set here rather than left to the painter's own defaults.
    QPen pen(QColor::fromRgbF(0, 0, 1), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.strokePath(path, pen);
}

void SignatureControl::processPoint(const QPointF& point)
{
    std::optional<QStringList>& list = pointList();
    if (!list)
        return;
    const bool none = m_lastTapPoint.x() == 0.0 && m_lastTapPoint.y() == 0.0;
    // A point is dropped only when both axes stay within the threshold. The distance is taken from
    // the last kept point, not the last seen one, so slow movement adds up until it is recorded.
    if (!none && std::fabs(point.x() - m_lastTapPoint.x()) <= moveThreshold &&
        std::fabs(point.y() - m_lastTapPoint.y()) <= moveThreshold)
        return;
    list->append(SignatureValue::pointText(point));
    update();
    m_lastTapPoint = point;
}

void SignatureControl::resetSignature()
{
    update();
}

QImage SignatureControl::getSignatureImage()
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    // With a ratio of 1 one widget coordinate is one image pixel, so the crop worked out from the
    // listed points fits the image.
    image.setDevicePixelRatio(1.0);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is copied or returned.
        QPainter painter(&image);
        drawRect(painter);
    }
    if (!m_shouldCropSignatureImage)
        return image;
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = std::numeric_limits<double>::lowest();
    bool any = false;
    for (const QString& entry : pointList().value_or(QStringList())) {
        if (SignatureValue::isPenUp(entry))
            continue;
        const QPointF point = *SignatureValue::pointFromText(entry);
        minX = qMin(minX, point.x());
        minY = qMin(minY, point.y());
        maxX = qMax(maxX, point.x());
        maxY = qMax(maxY, point.y());
        any = true;
    }
    // With no listed points, as when only a stored signature was drawn, the whole pad-sized image
    // is returned.
    if (!any)
        return image;
    // The margin and the line width on all four sides, so no stroke is cut at any edge.
    const double pad = m_lineWidth + m_signatureImageMargin;
    // With the defaults, pad is 3 + 3 = 6: points spanning (10, 20) to (50, 40) give a crop at (4,
    // 14), 52 wide and 32 high.
    const QRectF crop(minX - pad, minY - pad, maxX - minX + 2 * pad, maxY - minY + 2 * pad);
    // A stroke dragged past the pad's edge pushes the crop outside the image, so it is clipped; if
    // nothing remains the result is a null image.
    const QRect clipped = crop.toAlignedRect() & image.rect();
    if (clipped.isEmpty())
        return QImage();
    return image.copy(clipped);
}

void SignatureControl::touchDown()
{
    NotificationCenter::defaultCenter().post(steadySignatureNotification);
}

void SignatureControl::penUp()
{
    if (std::optional<QStringList>& list = pointList())
        list->append(SignatureValue::penUpMarker);
}

void SignatureControl::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // The press position is not recorded: the stroke takes its points from the moves that follow,
    // which count only while this flag is set.
    m_mouseDown = true;
    touchDown();
}

void SignatureControl::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_mouseDown)
        processPoint(event->position());
}

void SignatureControl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_mouseDown)
        return;
    m_mouseDown = false;
    penUp();
}

bool SignatureControl::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        // Accepting the begin is what makes Qt deliver the updates and the end of this touch here.
        event->accept();
        touchDown();
        return true;
    case QEvent::TouchUpdate: {
        event->accept();
        const auto* touch = static_cast<QTouchEvent*>(event);
        bool moved = false;
        for (const QEventPoint& point : touch->points()) {
            if (point.state() == QEventPoint::Pressed) {
                touchDown();
            } else if (point.state() == QEventPoint::Released) {
                penUp();
            } else if (point.state() == QEventPoint::Updated && !moved) {
                // One of the moved touches stands for them all.
                processPoint(point.position());
                moved = true;
            }
        }
        return true;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        event->accept();
        // One marker closes the sequence however many fingers were down; a cancelled touch also
        // keeps the points already recorded.
        penUp();
        return true;
    default:
        return QWidget::event(event);
    }
}
