/*
 * Paints a count badge in layers: blurred shadow, filled body, optional gloss, border and text.
 * One path from bodyPath shapes the first four, which keeps them aligned. The style setters store
 * a value and ask for a repaint, while a new text also changes the widget's size. sizeForText
 * measures with the same textFont that paintEvent draws with, so the two must stay in step.
 */
#include "platform/ui/NumberBadgeView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace {
// The body: inset by a tenth of the height on every side, corners of 0.4 × the height.
QPainterPath bodyPath(const QSizeF& size)
{
    // At the badge's height of 25 the inset is 2.5 and the body 20 high. For a 25 × 25 badge the
    // radius is min(10, 20 / 2) = 10, which makes a circle; wider badges keep the 10 and get round
    // ends. The cap at half the shorter side keeps the corners from overlapping.
    const double inset = size.height() / 10.0;
    const QRectF body(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset);
    const double radius = qMin(0.4 * size.height(), qMin(body.width(), body.height()) / 2.0);
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    return path;
}

// A soft shadow of the body, offset by (1, 1) with a blur of about 3: the body's shape in
// black, blurred by three box passes (which come close to a Gaussian).
QImage shadowImage(const QSize& size, const QPainterPath& body, qreal ratio)
{
    // The image is in device pixels while the path is in logical ones, hence the painter's scale
    // by the same ratio below.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.translate(1, 1);
        painter.fillPath(body, QColor(0, 0, 0, 200));
    }
    const int w = image.width();
    const int h = image.height();
    // The blur radius grows with the pixel ratio so the shadow looks equally soft on dense
    // screens: a ratio of 1 averages 3 pixels in a row, a ratio of 2 averages 5.
    const int radius = qMax(1, qRound(ratio));
    std::vector<int> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y * w + x)] = qAlpha(line[x]);
    }
    // Each pass blurs the rows from alpha into scratch, then the columns from scratch back into
    // alpha. Blurring within one buffer would mix in neighbours that were already averaged.
    std::vector<int> scratch(alpha.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                int count = 0;
                for (int d = -radius; d <= radius; ++d) {
                    const int xx = x + d;
                    if (xx >= 0 && xx < w) {
                        sum += alpha[static_cast<size_t>(y * w + xx)];
                        ++count;
                    }
                }
                // Divides by the pixels that lie inside the image, not by the full window: with
                // radius 1 the first pixel of a row averages 2 values, so the edges do not fade
                // artificially. The pixel itself is always inside, so count is at least 1.
                scratch[static_cast<size_t>(y * w + x)] = sum / count;
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                int count = 0;
                for (int d = -radius; d <= radius; ++d) {
                    const int yy = y + d;
                    if (yy >= 0 && yy < h) {
                        sum += scratch[static_cast<size_t>(yy * w + x)];
                        ++count;
                    }
                }
                alpha[static_cast<size_t>(y * w + x)] = sum / count;
            }
        }
    }
    // Black stays (0, 0, 0) at any alpha in a premultiplied format, so the blurred alpha can be
    // written back without scaling the colours.
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, alpha[static_cast<size_t>(y * w + x)]);
    }
    // Set last, so that the drawing above worked in plain device pixels and drawImage now covers
    // exactly the widget's logical size.
    image.setDevicePixelRatio(ratio);
    return image;
}
} // namespace

NumberBadgeView::NumberBadgeView(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(text);
    resize(sizeForText(text));
}

QFont NumberBadgeView::textFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

QSize NumberBadgeView::sizeForText(const QString& text)
{
    // An empty text counts as short too and gets the square badge.
    if (text.size() < 2)
        return QSize(badgeHeight, badgeHeight);
    const double textWidth = QFontMetricsF(textFont()).horizontalAdvance(text);
    // The text's advance, one pixel more per character and 15 for the sides: two characters 14
    // wide give 14 + 2 + 15 = 31. Fractions round up so that the text is not squeezed.
    const double width = textWidth + static_cast<double>(text.size()) + 15.0;
    return QSize(static_cast<int>(std::ceil(width)), badgeHeight);
}

void NumberBadgeView::resizeToText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    const QPoint origin = pos();
    resize(sizeForText(text));
    move(origin);
    update();
}

void NumberBadgeView::setFillColour(const QColor& colour)
{
    m_fill = colour;
    update();
}

void NumberBadgeView::setBorderColour(const QColor& colour)
{
    m_border = colour;
    update();
}

void NumberBadgeView::setTextColour(const QColor& colour)
{
    m_textColour = colour;
    update();
}

void NumberBadgeView::setShining(bool shining)
{
    m_shining = shining;
    update();
}

void NumberBadgeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPainterPath body = bodyPath(QSizeF(size()));

    painter.drawImage(QPointF(0, 0), shadowImage(size(), body, devicePixelRatioF()));
    painter.fillPath(body, m_fill);

    if (m_shining) {
        // The gloss: pale at the top, fading to a faint grey at 40 % of the height and staying
        // so below, over the body only.
        painter.save();
        painter.setClipPath(body);
        QLinearGradient gloss(0, 0, 0, height() * 0.4);
        gloss.setColorAt(0, QColor::fromRgbF(0.92F, 0.92F, 0.92F, 1.0F));
        gloss.setColorAt(1, QColor::fromRgbF(0.82F, 0.82F, 0.82F, 0.4F));
        gloss.setSpread(QGradient::PadSpread);
        painter.fillRect(rect(), gloss);
        // Lifts the clip before the border is drawn: the 2 wide pen is centred on the outline, so
        // half of it lies outside the body and would be cut off.
        painter.restore();
    }

    QPen border(m_border, 2.0);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(body);

    painter.setFont(textFont());
    painter.setPen(m_textColour);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
