/*
 * Draws a vertical strip of titles and turns mouse presses and drags into title positions.
 * Painting and hit testing both take their geometry from titlesRect and rowHeight, so a title is
 * picked where it is drawn. A mouse event goes through positionAt to selectPosition, which records
 * the position in m_lastPosition and emits positionSelected; the drag handler compares with that
 * record so that it does not repeat a title.
 */
#include "platform/ui/SectionIndexBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int barWidth = 22;
constexpr int preferredRowHeight = 16;
} // namespace

SectionIndexBar::SectionIndexBar(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Section index"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    QFont indexFont = font();
    indexFont.setPixelSize(12);
    setFont(indexFont);
    setCursor(Qt::PointingHandCursor);
}

void SectionIndexBar::setTitles(const QStringList& titles)
{
    m_titles = titles;
    // The same position may now stand for another title, so a drag must be able to report it
    // again.
    m_lastPosition = -1;
    update();
}

QSize SectionIndexBar::sizeHint() const
{
    return QSize(barWidth, int(m_titles.size()) * preferredRowHeight);
}

qreal SectionIndexBar::rowHeight() const
{
    if (m_titles.isEmpty())
        return preferredRowHeight;
    // Rows shrink when the column is too short: 26 titles in 260 px get 10 px each, while in 600
    // px they keep 16 and take up 416.
    return qMin<qreal>(preferredRowHeight, qreal(height()) / qreal(m_titles.size()));
}

QRect SectionIndexBar::titlesRect() const
{
    // The titles stand together in the middle of the column, as the platform draws them.
    const int total = int(rowHeight() * qreal(m_titles.size()));
    return QRect(0, (height() - total) / 2, width(), total);
}

int SectionIndexBar::positionAt(int y) const
{
    if (m_titles.isEmpty())
        return -1;
    const QRect area = titlesRect();
    // With 10 titles in 200 px the block starts at y = 20, so y = 57 gives 37 / 16, position 2.
    const int position = int(qreal(y - area.top()) / rowHeight());
    return qBound(0, position, int(m_titles.size()) - 1);
}

void SectionIndexBar::selectPosition(int position)
{
    if (position < 0 || position >= m_titles.size())
        return;
    m_lastPosition = position;
    emit positionSelected(position, m_titles.at(position));
}

void SectionIndexBar::mousePressEvent(QMouseEvent* event)
{
    m_lastPosition = -1;
    // selectPosition does not compare with the last position, so pressing the same title twice
    // emits twice.
    selectPosition(positionAt(int(event->position().y())));
}

void SectionIndexBar::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging along the index selects each title once as it passes.
    const int position = positionAt(int(event->position().y()));
    if (position != m_lastPosition)
        selectPosition(position);
}

void SectionIndexBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint(0, 110, 180);
    painter.setPen(tint);
    const QRect area = titlesRect();
    const qreal row = rowHeight();
    for (qsizetype i = 0; i < m_titles.size(); ++i) {
        const QRectF cell(0, area.top() + row * qreal(i), width(), row);
        if (m_titles.at(i) == searchGlyph) {
            // A small magnifier: a ring and its handle.
            const qreal r = qMin(cell.height(), cell.width()) * 0.25;
            // Moved up and left to leave room for the handle, which starts about on the ring: 0.7
            // r on both axes is roughly r along the diagonal.
            const QPointF centre = cell.center() - QPointF(r * 0.3, r * 0.3);
            painter.setPen(QPen(tint, 1.4));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, r, r);
            painter.drawLine(centre + QPointF(r * 0.7, r * 0.7),
                             centre + QPointF(r * 1.6, r * 1.6));
            continue;
        }
        painter.drawText(cell, Qt::AlignCenter, m_titles.at(i));
    }
}
