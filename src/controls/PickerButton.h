#pragma once

#include <QColor>
#include <QFont>
#include <QPushButton>

// A button of the time and duration pickers: its title in the tint colour over a background
// of its own, clear until the button is the chosen one of its group.
class PickerButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PickerButton(const QString& title, QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    // The pickers' typeface at a size, with a fallback where it is not installed.
    static QFont pickerFont(int pixelSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background = Qt::transparent;
};
