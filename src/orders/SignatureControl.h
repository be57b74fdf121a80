#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <optional>

class QPainter;

// The pad on which the HCP signs with a finger (or the mouse). Strokes are recorded into one
// process-wide list of point texts shared by every pad, with the pen-up marker "{0, 0}" ending
// each stroke; the form reads, counts, converts and clears that list. The pad draws the live
// strokes, or, while the form holds a stored drawn signature (globsig), only that signature. To a
// screen reader it is a canvas whose press is a touch-down, where a touch would reach it and
// start signature entry (not in "VIEW").
class SignatureControl : public QWidget
{
    Q_OBJECT
public:
    // Posted, with no object, at every touch-down on a pad.
    static inline const QString steadySignatureNotification = QStringLiteral("SteadySignature");
    // How far (strictly more than this, in x or y) a move must go from the last kept point.
    static constexpr double moveThreshold = 2.0;

    explicit SignatureControl(QWidget* parent = nullptr);

    // The process-wide point list; nothing until a pad has drawn once since the last clear.
    static std::optional<QStringList> globsigCoordinates();
    // Empties and drops the list: moves record nothing until a pad draws again.
    static void clearSignature();

    // The drawing pass: makes the list (and resets the pad's looks) when it is absent, then
    // draws the stored signature, nothing (in "VIEW"), or the live strokes.
    void drawRect(QPainter& painter);
    // Draws the stored drawn signature (globsig) in blue, 2 wide; nothing for an empty or
    // unreadable value.
    void showSignature(QPainter& painter);
    // The move filter: keeps a point that lies more than 2 from the last kept one in x or y
    // (or any point when none is kept), and requests a redraw.
    void processPoint(const QPointF& point);
    // Requests a redraw and does nothing else.
    void resetSignature();
    // The pad's drawing on a transparent image of its size, cropped to the strokes with the
    // margin (plus the line width) on every side unless cropping is off.
    QImage getSignatureImage();

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& colour) { m_foreColor = colour; }
    double signatureImageMargin() const { return m_signatureImageMargin; }
    void setSignatureImageMargin(double margin) { m_signatureImageMargin = margin; }
    bool shouldCropSignatureImage() const { return m_shouldCropSignatureImage; }
    void setShouldCropSignatureImage(bool crop) { m_shouldCropSignatureImage = crop; }
    QPointF lastTapPoint() const { return m_lastTapPoint; }
    // The pad's background; the first drawing pass after a clear makes it transparent, except
    // in "VIEW".
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Steps that come before any drawing: reads the mode, and after a clear makes the list and
    // resets the looks. True in "VIEW".
    bool beginPass();
    void touchDown();
    void penUp();
    static bool modeIsView();

    double m_lineWidth = 3.0;
    QColor m_foreColor{Qt::black};
    double m_signatureImageMargin = 3.0;
    bool m_shouldCropSignatureImage = true;
    QPointF m_lastTapPoint{0, 0};
    QColor m_backgroundColor{Qt::white};
    bool m_mouseDown = false;
};
