/*
 * Paints a product line's two texts straight onto the row instead of using child labels. The
 * setters store a value and ask for a repaint when it changes what is drawn; paintEvent() then
 * takes its places from productFrame() and quantityFrame(), which follow the current width and the
 * layout mode.
 */
#include "request_form/RequestFormLineCell.h"

#include "platform/foundation/Localization.h"

#include <QPainter>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;

RequestFormLineCell::RequestFormLineCell(const QString& reuseIdentifier, QWidget* parent)
    : RequestFormCell(reuseIdentifier, parent)
{
    // A line takes its quantity on a tap (the form says otherwise where it does not), and it
    // has its place in the keyboard's order from the start.
    setTappable(true);
}

void RequestFormLineCell::setTexts(const QString& product, const QString& quantity)
{
    // A reload with the same texts stops here, without a repaint or a textsChanged() call.
    if (product == m_product && quantity == m_quantity)
        return;
    m_product = product;
    m_quantity = quantity;
    update();
    textsChanged();
}

void RequestFormLineCell::setTextColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void RequestFormLineCell::setHighlightedTextColour(const QColor& colour)
{
    m_highlighted = colour;
}

void RequestFormLineCell::setFixedLayout(bool fixed)
{
    if (fixed == m_fixedLayout)
        return;
    m_fixedLayout = fixed;
    update();
}

QStringList RequestFormLineCell::shownTexts() const
{
    QString product = m_product;
    product.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    return {product, m_quantity};
}

QStringList RequestFormLineCell::shownColumns() const
{
    return {localized(u"Product"_s), localized(u"Quantity"_s)};
}

QRect RequestFormLineCell::quantityFrame() const
{
    if (m_fixedLayout)
        return QRect(width() - 15 - 30, 8, 30, height() - 16);
    return QRect(width() - 15 - 60, 8, 60, height() - 16);
}

QRect RequestFormLineCell::productFrame() const
{
    const QRect quantity = quantityFrame();
    const int left = m_fixedLayout ? 10 : 15;
    // The product takes what the quantity leaves, with a gap of 10. At width 700 the fixed layout
    // puts the quantity at 655 and gives the product 635; the other layout gives 625 and 600.
    return QRect(left, 2, quantity.left() - 10 - left, height() - 4);
}

void RequestFormLineCell::paintEvent(QPaintEvent* event)
{
    // The base fills the whole row with the background, so it must paint before the texts.
    RequestFormCell::paintEvent(event);
    QPainter painter(this);
    painter.setPen(m_colour);
    QFont font = this->font();
    font.setPixelSize(13);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // At most two lines; the second cut at the tail.
    const QRect frame = productFrame();
    // Line breaks of the product text are blanks here: the row has its own two lines.
    QString product = m_product;
    product.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    QTextLayout layout(product, font);
    layout.beginLayout();
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(frame.width());
        const QString part = product.mid(line.textStart(), line.textLength());
        // Elides all the remaining text, not just this line's part, which would fit and show no
        // sign of the cut.
        lines.append(i == 1 ? metrics.elidedText(product.mid(line.textStart()), Qt::ElideRight,
                                                 frame.width())
                            : part);
    }
    layout.endLayout();
    const int lineHeight = metrics.height();
    // Centres the lines in the frame: two lines of 15 in a frame 40 high at top 2 start at 7, a
    // single one at 14.
    int y = frame.top() + (frame.height() - lineHeight * int(lines.size())) / 2;
    for (const QString& line : std::as_const(lines)) {
        painter.drawText(QRect(frame.left(), y, frame.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }
    // Undoes the frame's inset of 8 above and below, so the quantity is centred on the full row
    // height.
    painter.drawText(quantityFrame().adjusted(0, -8, 0, 8), Qt::AlignRight | Qt::AlignVCenter,
                     m_quantity);
}
