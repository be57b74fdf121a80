#pragma once

#include <QWidget>

class AlertController;
class QLineEdit;

// The on-screen form of one alert: a card over a dimmed window, one button per action.
class AlertView : public QWidget
{
    Q_OBJECT
public:
    AlertView(AlertController* alert, QWidget* parent);

    // The card's frame in the view (tests).
    QRect cardGeometry() const;

signals:
    void actionChosen(int index);
    // A touch outside the card of an alert that closes so (a popover).
    void touchedOutside();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeCard();

    AlertController* m_alert;
    QWidget* m_card = nullptr;
    QList<QLineEdit*> m_fields;
    QWidget* m_defaultButton = nullptr;
};
