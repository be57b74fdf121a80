/*
 * Paints a cell in layers: background, subclass content, edge lines, then the focus outline, each
 * over the one before. The setters repaint only when a value really changes, so a reused cell
 * configured again with the same values costs no painting. The edge lines share one array, which
 * slot() indexes by edge and paintEvent reads by fixed position.
 */
#include "platform/ui/CollectionViewCell.h"

#include "platform/ui/FocusIndicator.h"

#include <QPainter>

CollectionViewCell::CollectionViewCell(const QString& reuseIdentifier, QWidget* parent)
    : QWidget(parent)
    , m_reuseIdentifier(reuseIdentifier)
{
    // Qt then fills nothing before paintEvent, so a transparent background lets what lies behind
    // the cell show through.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void CollectionViewCell::setBackgroundColor(const QColor& colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

// The numbers must match the positions paintEvent reads. Any other value falls to 0, which keeps
// the array index in range.
int CollectionViewCell::slot(Qt::Edge edge)
{
    switch (edge) {
    case Qt::TopEdge:
        return 0;
    case Qt::LeftEdge:
        return 1;
    case Qt::RightEdge:
        return 2;
    case Qt::BottomEdge:
        return 3;
    }
    return 0;
}

void CollectionViewCell::setEdgeLine(Qt::Edge edge, int width, const QColor& colour)
{
    Line& line = m_lines[static_cast<size_t>(slot(edge))];
    const int w = qMax(0, width);
    if (line.width == w && line.colour == colour)
        return;
    line.width = w;
    line.colour = colour;
    update();
}

int CollectionViewCell::edgeLineWidth(Qt::Edge edge) const
{
    return m_lines[static_cast<size_t>(slot(edge))].width;
}

QColor CollectionViewCell::edgeLineColour(Qt::Edge edge) const
{
    return m_lines[static_cast<size_t>(slot(edge))].colour;
}

void CollectionViewCell::setShowsFocusIndicator(bool shows)
{
    if (m_focusIndicator == shows)
        return;
    m_focusIndicator = shows;
    update();
}

int CollectionViewCell::edgeLineCount() const
{
    int count = 0;
    for (const Line& line : m_lines)
        count += line.width > 0 ? 1 : 0;
    return count;
}

void CollectionViewCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_background.alpha() > 0)
        painter.fillRect(rect(), m_background);
    paintContent(painter);
    const QRect r = rect();
    const auto& top = m_lines[0];
    const auto& left = m_lines[1];
    const auto& right = m_lines[2];
    const auto& bottom = m_lines[3];
    if (top.width > 0)
        painter.fillRect(QRect(0, 0, r.width(), top.width), top.colour);
    if (left.width > 0)
        painter.fillRect(QRect(0, 0, left.width, r.height()), left.colour);
    // Measured back from the far side: in a cell 40 high, a line of 2 starts at y 38. Where lines
    // cross in a corner, the later fill wins.
    if (bottom.width > 0)
        painter.fillRect(QRect(0, r.height() - bottom.width, r.width(), bottom.width),
                         bottom.colour);
    if (right.width > 0)
        painter.fillRect(QRect(r.width() - right.width, 0, right.width, r.height()), right.colour);
    if (m_focusIndicator)
        FocusIndicator::paint(painter, r);
}
