#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QRect>

class QPainter;

// A label whose text keeps 25 points clear of its right edge (left edge, top and height as
// they are), so a long product name stops short of the column beside it. Painted rows use
// drawTextInRect directly; the widget form is for places that want a real label.
class ProductLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int rightInset = 25;

    explicit ProductLabel(QWidget* parent = nullptr);

    // The rectangle the text is drawn in for a label of these bounds.
    static QRect textRectForBounds(const QRect& bounds);
    // Draws one line of text in the bounds less the right inset, cut with an ellipsis.
    static void drawTextInRect(QPainter& painter, const QRect& bounds, const QString& text,
                               const QFont& font, const QColor& colour,
                               Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

protected:
    void paintEvent(QPaintEvent* event) override;
};
