/*
 * Lets the user drag out a part of an image in a modal dialog and hands that part back as a copy.
 * The selection is kept in image pixels: toImage converts mouse points to pixels and paintEvent
 * converts the selection back, both through imageArea(), so they agree at any dialog size. After
 * construction the selection changes only in setSelection, which keeps it inside the image.
 */
#include "platform/ui/ImageCropSheet.h"

#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ImageCropSheet::ImageCropSheet(const QImage& image, QWidget* parent)
    : QDialog(parent)
    , m_image(image)
    , m_selection(image.rect())
{
    setWindowTitle(tr("Crop the photo"));
    setAccessibleName(tr("Crop the photo"));
    setModal(true);
    resize(560, 480);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* choose = buttons->addButton(tr("Choose"), QDialogButtonBox::AcceptRole);
    choose->setAccessibleName(tr("Choose"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void ImageCropSheet::setSelection(const QRect& selection)
{
    // A rectangle that misses the image selects all of it: for an image of 100 by 80, one at 120,
    // 10 leaves no overlap, so the selection becomes 0, 0, 100, 80.
    const QRect inside = selection.normalized() & m_image.rect();
    m_selection = inside.isEmpty() ? m_image.rect() : inside;
    update();
}

QImage ImageCropSheet::croppedImage() const
{
    return m_image.copy(m_selection);
}

QRectF ImageCropSheet::imageArea() const
{
    // At 560 by 480 the room is 544 by 416, with 56 pixels left below for the buttons. An image of
    // 1000 by 500 then becomes 544 by 272, centred with its top at 80.
    const QRectF room(8, 8, width() - 16, height() - 64);
    if (m_image.isNull() || room.width() <= 0 || room.height() <= 0)
        return {};
    const QSizeF size = QSizeF(m_image.size()).scaled(room.size(), Qt::KeepAspectRatio);
    return QRectF(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QPoint ImageCropSheet::toImage(const QPointF& point) const
{
    const QRectF area = imageArea();
    if (area.isEmpty())
        return {};
    const double x = (point.x() - area.left()) / area.width() * m_image.width();
    const double y = (point.y() - area.top()) / area.height() * m_image.height();
    // Clamping lets a drag run past the image and still select up to its edge.
    return QPoint(int(std::clamp(x, 0.0, double(m_image.width()))),
                  int(std::clamp(y, 0.0, double(m_image.height()))));
}

void ImageCropSheet::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    const QRectF area = imageArea();
    painter.drawImage(area, m_image);
    // A null image has width 0; the 1 avoids dividing by zero.
    const double sx = area.width() / std::max(1, m_image.width());
    const double sy = area.height() / std::max(1, m_image.height());
    const QRectF chosen(area.left() + m_selection.x() * sx, area.top() + m_selection.y() * sy,
                        m_selection.width() * sx, m_selection.height() * sy);
    painter.setPen(QPen(Qt::white, 2, Qt::DashLine));
    painter.drawRect(chosen);
}

void ImageCropSheet::mousePressEvent(QMouseEvent* event)
{
    m_anchor = toImage(event->position());
    setSelection(QRect(m_anchor, m_anchor));
}

void ImageCropSheet::mouseMoveEvent(QMouseEvent* event)
{
    // span includes both points in either order: from 30, 20 back to 10, 5 gives a width of 21 and
    // a height of 16.
    setSelection(QRect::span(m_anchor, toImage(event->position())));
}
