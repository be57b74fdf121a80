/*
 * Keeps one line of text with its look and frame, and draws it on request with the owner's
 * painter. A setter that finds a real change drops the elided string and asks the owner to
 * repaint; paint builds that string again when it next needs it.
 */
#include "platform/ui/CellLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

CellLabel::CellLabel(QWidget* owner)
    : m_owner(owner)
{}

void CellLabel::changed()
{
    m_shownValid = false;
    if (m_owner)
        m_owner->update(m_frame);
}

void CellLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    changed();
}

void CellLabel::setFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    changed();
}

void CellLabel::setTextColor(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    changed();
}

void CellLabel::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    changed();
}

void CellLabel::setFrame(const QRect& frame)
{
    if (frame == m_frame)
        return;
    // changed() repaints only the new frame, so the old one is asked for here, or the text would
    // stay drawn where it was.
    if (m_owner)
        m_owner->update(m_frame);
    m_frame = frame;
    changed();
}

void CellLabel::paint(QPainter& painter) const
{
    if (m_text.isEmpty() || m_frame.isEmpty())
        return;
    if (!m_shownValid) {
        // Server texts are plain: line breaks become blanks, nothing is read as markup.
        QString single = m_text;
        single.replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        // The result depends on text, font and frame width, so a change to one of them must clear
        // m_shownValid.
        m_shown = QFontMetrics(m_font).elidedText(single, Qt::ElideRight, m_frame.width());
        m_shownValid = true;
    }
    painter.setFont(m_font);
    painter.setPen(m_colour);
    painter.drawText(m_frame, static_cast<int>(m_alignment) | Qt::TextSingleLine, m_shown);
}
