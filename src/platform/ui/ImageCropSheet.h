#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>

// The crop step of the image picker: the picked photo with a selection the user drags; the
// whole photo is selected at first. "Choose" gives the selected part, "Cancel" nothing.
class ImageCropSheet : public QDialog
{
    Q_OBJECT
public:
    explicit ImageCropSheet(const QImage& image, QWidget* parent = nullptr);

    // The selection in image pixels.
    QRect selection() const { return m_selection; }
    void setSelection(const QRect& selection);
    QImage croppedImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRectF imageArea() const;
    QPoint toImage(const QPointF& point) const;

    QImage m_image;
    QRect m_selection;
    QPoint m_anchor;
};
