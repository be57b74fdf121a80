#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A glossy rounded badge with a white border that shows a short text (a count). It sizes
// itself by that text: 25 high, 25 wide for a single character, wider for longer texts. It
// takes no input; whatever lies beneath it gets the clicks and touches.
class NumberBadgeView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int badgeHeight = 25;

    explicit NumberBadgeView(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // Sets a new text and recomputes the size; the origin stays, so a wider badge grows to
    // the right.
    void resizeToText(const QString& text);

    // The size a badge takes for a text.
    static QSize sizeForText(const QString& text);

    // Restyling, for owners that want another look than red with a white border.
    QColor fillColour() const { return m_fill; }
    void setFillColour(const QColor& colour);
    QColor borderColour() const { return m_border; }
    void setBorderColour(const QColor& colour);
    QColor textColour() const { return m_textColour; }
    void setTextColour(const QColor& colour);
    bool isShining() const { return m_shining; }
    void setShining(bool shining);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QFont textFont();

    QString m_text;
    QColor m_fill{255, 0, 0};
    QColor m_border{255, 255, 255};
    QColor m_textColour{255, 255, 255};
    bool m_shining = true;
};
