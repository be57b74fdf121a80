/*
 * Paints the whole button itself, background first and title over it, so no style frame or focus
 * mark appears. The owning picker shows a choice by changing the background colour, which
 * schedules a repaint.
 */
#include "controls/PickerButton.h"

#include "platform/ui/Theme.h"

#include <QPainter>

PickerButton::PickerButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setAccessibleName(title);
    setFlat(true);
    // Keeps Enter in a dialog from pressing a picker button.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    QFont font = this->font();
    font.setPixelSize(15);
    setFont(font);
}

void PickerButton::setBackgroundColor(const QColor& color)
{
    if (m_background == color)
        return;
    m_background = color;
    update();
}

QFont PickerButton::pickerFont(int pixelSize)
{
    QFont font;
    // Families are tried in order until one is installed.
    font.setFamilies({QStringLiteral("Trebuchet MS"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Sans Serif")});
    font.setPixelSize(pixelSize);
    return font;
}

void PickerButton::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // A transparent fill lets the parent's background show through.
    painter.fillRect(rect(), m_background);
    QColor tint = Theme::appearance().accent;
    // A pressed title fades, as a system button's does.
    if (isDown())
        tint.setAlphaF(0.4F);
    painter.setPen(tint);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextDontClip, text());
}
