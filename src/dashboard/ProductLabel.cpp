/*
 * Draws one elided line of text in a rectangle shortened on the right; the widget's paintEvent
 * goes through the same static routine as direct callers.
 */
#include "dashboard/ProductLabel.h"

#include <QFontMetrics>
#include <QPainter>

ProductLabel::ProductLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QRect ProductLabel::textRectForBounds(const QRect& bounds)
{
    return bounds.adjusted(0, 0, -rightInset, 0);
}

void ProductLabel::drawTextInRect(QPainter& painter, const QRect& bounds, const QString& text,
                                  const QFont& font, const QColor& colour, Qt::Alignment alignment)
{
    const QRect area = textRectForBounds(bounds);
    // A width of 100 leaves 75 for the text; at 25 or less nothing is left, and the painter's font
    // and pen stay untouched.
    if (area.width() <= 0 || text.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(colour);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width());
    painter.drawText(area, static_cast<int>(alignment) | Qt::TextSingleLine, shown);
}

void ProductLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawTextInRect(painter, contentsRect(), text(), font(), palette().color(foregroundRole()),
                   alignment());
}
