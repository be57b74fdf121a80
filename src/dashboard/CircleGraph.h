#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>

// One ring graph of the Home screen: a light track ring, a coloured arc that grows clockwise
// from 12 o'clock over percent / total_orders of a turn, a white disc with the group's title
// and the count "orders/total_orders". It covers its whole frame with a clear background
// (several graphs share one area) and takes no input.
class CircleGraph : public QWidget
{
    Q_OBJECT
public:
    static constexpr double ringRadius = 60.0;
    static constexpr double ringWidth = 15.0;
    static constexpr double discRadius = 50.0;

    explicit CircleGraph(const QRect& frame, QWidget* parent = nullptr);

    // 3π/2 and 7π/2: the top of the ring in y-down coordinates, and one turn later.
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double angle);
    double endAngle() const { return m_endAngle; }
    void setEndAngle(double angle);
    std::int32_t x_position() const { return m_x; }
    void setX_position(std::int32_t x);
    std::int32_t y_position() const { return m_y; }
    void setY_position(std::int32_t y);
    // How many orders the arc shows now; the animation runs it up to completed.
    double percent() const { return m_percent; }
    void setPercent(double percent);
    double completed() const { return m_completed; }
    void setCompleted(double completed);
    QColor color() const { return m_color; }
    void setColor(const QColor& colour);
    QString graphTitle() const { return m_title; }
    void setGraphTitle(const QString& title);
    qint64 orders() const { return m_orders; }
    void setOrders(qint64 orders);
    qint64 total_orders() const { return m_total; }
    void setTotal_orders(qint64 total);

    // One step of the animation: percent grows by one order while it is below completed.
    // False when there was nothing left to grow.
    bool advance();
    // One tick over a row of graphs: the first that is not full grows by one order, so the
    // graphs fill one after the other. False once all are full (the timer can stop).
    static bool advanceFirstUnfilled(const QList<CircleGraph*>& graphs);

    // The angle (radians, y-down, clockwise from 3 o'clock) where the arc ends now; nothing
    // is drawn for a total of 0.
    double arcEndAngle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    double m_startAngle = 4.71238898038469;
    double m_endAngle = 10.995574287564276;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    double m_percent = 0;
    double m_completed = 0;
    QColor m_color{Qt::black};
    QString m_title;
    qint64 m_orders = 0;
    qint64 m_total = 0;
};
