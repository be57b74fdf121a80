#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class QWidget;

// A label painted by the cell that owns it (no widget of its own, so a grid of thousands of
// cells stays light): one line of plain text in a frame, cut with an ellipsis at the tail.
class CellLabel
{
public:
    explicit CellLabel(QWidget* owner);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_colour; }
    void setTextColor(const QColor& colour);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // In the owner's coordinates.
    QRect frame() const { return m_frame; }
    void setFrame(const QRect& frame);

    void paint(QPainter& painter) const;

private:
    void changed();

    QWidget* m_owner;
    QString m_text;
    QFont m_font;
    QColor m_colour{Qt::black};
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QRect m_frame;
    mutable QString m_shown;
    mutable bool m_shownValid = false;
};
