#pragma once

#include <QRect>
#include <QStringList>
#include <QWidget>

class PickerButton;
class QAbstractButton;
class ZADurationDelegate;

// A duration picker on a fixed grid: 0.5 to 8 hours in half hours, two rows of eight. The
// chosen button is yellow; the choice stays in the view.
class ZADuration : public QWidget
{
    Q_OBJECT
public:
    static constexpr int firstDurationTag = 100; // 100-115

    // Builds every subview; frame is the view's place in its parent.
    explicit ZADuration(const QRect& frame, QWidget* parent = nullptr);

    const QStringList allDurations;

    // Not owned; never called.
    ZADurationDelegate* delegate() const { return m_delegate; }
    void setDelegate(ZADurationDelegate* delegate) { m_delegate = delegate; }

    // The action of every duration button; sender is the tapped one.
    void btnChgDuration(QAbstractButton* sender);

    PickerButton* buttonWithTag(int tag) const;

private:
    ZADurationDelegate* m_delegate = nullptr;
};
