#pragma once

#include <QRect>
#include <QStringList>
#include <QWidget>

class PickerButton;
class QAbstractButton;
class QLabel;
class ZATimeDelegate;

// A time-of-day picker on a fixed grid: hours 1 to 12, minutes by the quarter hour, AM or PM,
// the chosen time in red underneath. The chosen button of each group is yellow. The choice
// stays in the view.
class ZATime : public QWidget
{
    Q_OBJECT
public:
    static constexpr int firstHourTag = 500;   // 500-511
    static constexpr int firstMinuteTag = 100; // 100-103
    static constexpr int amTag = 201;
    static constexpr int pmTag = 202;
    static constexpr int hourLabelTag = 300;
    static constexpr int minuteLabelTag = 301;
    static constexpr int meridiemLabelTag = 302;

    // Builds every subview; frame is the view's place in its parent.
    explicit ZATime(const QRect& frame, QWidget* parent = nullptr);

    const QStringList allTimes;
    const QStringList allMinutes;

    // Not owned; never called.
    ZATimeDelegate* delegate() const { return m_delegate; }
    void setDelegate(ZATimeDelegate* delegate) { m_delegate = delegate; }

    // The actions of the three groups; sender is the tapped button.
    void btnChgHour(QAbstractButton* sender);
    void btnChgMinutes(QAbstractButton* sender);
    void btnChgMeridiem(QAbstractButton* sender);

    PickerButton* buttonWithTag(int tag) const;
    QLabel* labelWithTag(int tag) const;

private:
    void highlight(QAbstractButton* chosen, int firstTag, int lastTag);

    ZATimeDelegate* m_delegate = nullptr;
};
