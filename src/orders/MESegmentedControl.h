#pragma once

#include "platform/ui/SegmentedControl.h"

#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>

class NumberBadgeView;

// A segmented control that can show a number badge at the top-right corner of each segment.
// The badges live in a transparent overlay that lies over the control in the control's parent,
// so they can reach past the control's edge; the overlay takes no input and follows the
// control (position, size, visibility, stacking, parent).
class MESegmentedControl : public SegmentedControl
{
    Q_OBJECT
public:
    using BadgeBlock = std::function<void(NumberBadgeView*)>;

    explicit MESegmentedControl(const QStringList& titles = {}, QWidget* parent = nullptr);
    ~MESegmentedControl() override;

    // Sets a segment's number (0: no badge) and shows, updates or removes its badge. For a
    // number other than 0 the block is called with the badge, also when the number did not
    // change. An index beyond the last segment is ignored.
    void setBadgeNumber(unsigned number, unsigned segmentIndex, const BadgeBlock& block);
    void setBadgeNumber(unsigned number, unsigned segmentIndex);
    // 0 when no numbers are held (before the first number, or after clearBadges).
    unsigned getBadgeNumberForSegmentAtIndex(unsigned segmentIndex) const;
    // Removes every badge and the overlay; the next number set builds a new overlay.
    void clearBadges();
    // Takes the control out of its parent, the overlay with it; the caller owns the control.
    void removeFromSuperview();

    // The overlay while it exists, and a segment's badge while it shows one.
    QWidget* badgeOverlay() const { return m_badgeView; }
    NumberBadgeView* badgeForSegmentAtIndex(unsigned segmentIndex) const;
    // A badge's frame in the control's own coordinates (empty without a badge).
    QRect badgeFrameForSegmentAtIndex(unsigned segmentIndex) const;

protected:
    bool event(QEvent* event) override;

private:
    struct Badge
    {
        QPointer<NumberBadgeView> view;
        // x of the badge relative to its segment's right edge, so it follows the segment when
        // the control is resized and a longer text widens it to the right.
        int offsetFromSegmentEnd = 0;
    };

    int segmentEnd(unsigned segmentIndex) const;
    void makeOverlay();
    void layoutOverlay();
    void stackOverlay();
    void describeSegment(unsigned segmentIndex);

    QList<unsigned> m_segmentBadgeNumbers;
    QList<Badge> m_segmentBadges;
    QPointer<QWidget> m_badgeView;
};
