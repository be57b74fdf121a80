/*
 * Paints one ring graph and animates it by repainting. The setters store a value and most ask for
 * a repaint; advance() raises percent by one until it reaches completed, and paintEvent() turns
 * percent into an arc through arcEndAngle(). HomeViewController's timer drives the growth by
 * calling advanceFirstUnfilled() again and again. The layers are painted in the order track, arc,
 * white disc, text, so later ones lie on top.
 */
#include "dashboard/CircleGraph.h"

#include "platform/ui/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
QColor trackColour()
{
    return Theme::rgb(0.93, 0.96, 0.92);
}

// Helvetica where the machine has it, else a face of similar width (a wide fallback would cut
// "In Progress" short in the disc).
QFont helvetica(int pixels)
{
    QFont font;
    font.setFamilies({QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

// One line, centred, at the top of the rectangle, cut with an ellipsis when too wide.
void drawLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
              const QColor& colour)
{
    painter.setFont(font);
    painter.setPen(colour);
    const QString shown =
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width(), Qt::TextSingleLine);
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
}
} // namespace

// Several graphs lie on top of one another in the same area, so each lets mouse events through and
// paints no background; otherwise the topmost would hide the rest.
CircleGraph::CircleGraph(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    describe();
}

void CircleGraph::setStartAngle(double angle)
{
    m_startAngle = angle;
    update();
}

void CircleGraph::setEndAngle(double angle)
{
    m_endAngle = angle;
    update();
}

void CircleGraph::setX_position(std::int32_t x)
{
    m_x = x;
    update();
}

void CircleGraph::setY_position(std::int32_t y)
{
    m_y = y;
    update();
}

void CircleGraph::setPercent(double percent)
{
    m_percent = percent;
    update();
}

// No repaint: completed only limits advance() and is not painted.
void CircleGraph::setCompleted(double completed)
{
    m_completed = completed;
}

void CircleGraph::setColor(const QColor& colour)
{
    m_color = colour;
    update();
}

void CircleGraph::setGraphTitle(const QString& title)
{
    m_title = title;
    describe();
    update();
}

void CircleGraph::setOrders(qint64 orders)
{
    m_orders = orders;
    describe();
    update();
}

void CircleGraph::setTotal_orders(qint64 total)
{
    m_total = total;
    describe();
    update();
}

void CircleGraph::describe()
{
    setAccessibleName(QStringLiteral("%1 %2/%3").arg(m_title).arg(m_orders).arg(m_total));
}

// Steps are whole orders: with completed 3, percent goes 0, 1, 2, 3 and the next call returns
// false without a repaint.
bool CircleGraph::advance()
{
    if (m_percent >= m_completed)
        return false;
    setPercent(m_percent + 1);
    return true;
}

// Null entries are skipped, and the loop ends at the first graph that grew, so one call adds at
// most one order.
bool CircleGraph::advanceFirstUnfilled(const QList<CircleGraph*>& graphs)
{
    for (CircleGraph* graph : graphs) {
        if (graph && graph->advance())
            return true;
    }
    return false;
}

// With a total of 8 and percent 2, the default angles give 3π/2 + 2π * 2/8 = 2π, which is 3
// o'clock. The early return avoids a division by zero.
double CircleGraph::arcEndAngle() const
{
    if (m_total == 0)
        return m_startAngle;
    return m_startAngle + (m_endAngle - m_startAngle) * m_percent / static_cast<double>(m_total);
}

void CircleGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(m_x, m_y);
    const QRectF ring(centre.x() - ringRadius, centre.y() - ringRadius, 2 * ringRadius,
                      2 * ringRadius);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(trackColour(), ringWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawEllipse(ring);

    if (m_total != 0) {
        // Angles here run clockwise in y-down coordinates; the painter's run counter-clockwise
        // in degrees, hence the signs.
        const double sweep = arcEndAngle() - m_startAngle;
        // A start of 3π/2 becomes -270 degrees, the same direction as 90, the top; the negative
        // sweep then runs clockwise.
        QPainterPath arc;
        arc.arcMoveTo(ring, -qRadiansToDegrees(m_startAngle));
        arc.arcTo(ring, -qRadiansToDegrees(m_startAngle), -qRadiansToDegrees(sweep));
        painter.setPen(QPen(m_color, ringWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPath(arc);
    }

    // The disc's radius of 50 ends inside the ring's inner edge at 60 - 15/2 = 52.5, so it covers
    // none of the arc.
    QPainterPath disc;
    disc.moveTo(centre);
    disc.addEllipse(centre, discRadius, discRadius);
    disc.closeSubpath();
    painter.fillPath(disc, Qt::white);

    drawLine(painter, QRectF(centre.x() - 35.5, centre.y() - 27.5, 71, 55), m_title, helvetica(13),
             QColor::fromRgbF(1.0F / 3, 1.0F / 3, 1.0F / 3));
    drawLine(painter, QRectF(centre.x() - 47.5, centre.y() - 10, 95, 45),
             QStringLiteral("%1/%2").arg(m_orders).arg(m_total), helvetica(25), m_color);
}
