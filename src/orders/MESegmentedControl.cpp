/*
 * Draws number badges over a segmented control by means of an overlay widget that is the control's
 * sibling. setBadgeNumber keeps one number and one badge per segment, builds the overlay on
 * demand, then places the badges and updates the segment's accessible description. Because a
 * sibling does not follow the control by itself, event() repeats its moves, visibility, stacking
 * and parent changes on the overlay.
 */
#include "orders/MESegmentedControl.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/NumberBadgeView.h"

#include <QEvent>

namespace {
// The badge's top lies this far above the control and its right edge this far right of its
// segment's right edge.
constexpr int overhang = 5;
} // namespace

MESegmentedControl::MESegmentedControl(const QStringList& titles, QWidget* parent)
    : SegmentedControl(titles, parent)
{}

MESegmentedControl::~MESegmentedControl()
{
    // The overlay belongs to the control's parent, so it would outlive the control. If the parent
    // has already deleted it, the QPointer is null and the delete does nothing.
    delete m_badgeView.data();
}

int MESegmentedControl::segmentEnd(unsigned segmentIndex) const
{
    const int segments = numberOfSegments();
    if (segments == 0)
        return 0;
    // Each end is computed from the full width, so rounding does not add up: width 100 with 3
    // segments gives 33, 67 and 100.
    return qRound(static_cast<double>(width()) / segments * (segmentIndex + 1));
}

void MESegmentedControl::setBadgeNumber(unsigned number, unsigned segmentIndex)
{
    setBadgeNumber(number, segmentIndex, BadgeBlock());
}

void MESegmentedControl::setBadgeNumber(unsigned number, unsigned segmentIndex,
                                        const BadgeBlock& block)
{
    if (segmentIndex >= static_cast<unsigned>(numberOfSegments()))
        return;
    // The overlay can be gone while numbers are still held, as after removeFromSuperview. Its
    // badges went with it, so all numbers restart at 0 and the new number creates a badge again.
    if (m_segmentBadgeNumbers.isEmpty() || !m_badgeView) {
        m_segmentBadgeNumbers = QList<unsigned>(numberOfSegments(), 0U);
        m_segmentBadges = QList<Badge>(numberOfSegments());
        makeOverlay();
    }
    if (segmentIndex >= static_cast<unsigned>(m_segmentBadgeNumbers.size()))
        return; // a segment added after the numbers were made
    const unsigned old = m_segmentBadgeNumbers.at(segmentIndex);
    m_segmentBadgeNumbers[segmentIndex] = number;
    Badge& badge = m_segmentBadges[segmentIndex];
    const QString text = QString::number(number);
    // The old and new numbers choose the step: 0 to 3 creates a badge, 3 to 0 deletes it, 3 to 5
    // resizes it to the new text, and 3 to 3 leaves it.
    if (old == 0 && number != 0) {
        badge.view = new NumberBadgeView(text, m_badgeView);
        // A badge 20 wide gets -15, so on a segment ending at 100 it spans 85 to 105. The offset
        // is fixed at creation and kept when the text changes.
        badge.offsetFromSegmentEnd = -badge.view->width() + overhang;
        badge.view->show();
    } else if (number == 0 && old > 0) {
        delete badge.view.data();
        badge = Badge();
    } else if (number != 0 && number != old && badge.view) {
        badge.view->resizeToText(text);
    }
    layoutOverlay();
    describeSegment(segmentIndex);
    if (number != 0 && block && badge.view)
        block(badge.view);
}

unsigned MESegmentedControl::getBadgeNumberForSegmentAtIndex(unsigned segmentIndex) const
{
    return segmentIndex < static_cast<unsigned>(m_segmentBadgeNumbers.size())
               ? m_segmentBadgeNumbers.at(segmentIndex)
               : 0U;
}

void MESegmentedControl::clearBadges()
{
    // Deletes the badges too, as they are the overlay's children. The segment count is taken
    // before the lists are cleared, so that each description can then be reset from the number 0.
    delete m_badgeView.data();
    const auto segments = static_cast<unsigned>(m_segmentBadgeNumbers.size());
    m_segmentBadgeNumbers.clear();
    m_segmentBadges.clear();
    for (unsigned i = 0; i < segments; ++i)
        describeSegment(i);
}

void MESegmentedControl::removeFromSuperview()
{
    // Goes first, so the events caused by hide and setParent find no overlay to update.
    delete m_badgeView.data();
    hide();
    setParent(nullptr);
}

NumberBadgeView* MESegmentedControl::badgeForSegmentAtIndex(unsigned segmentIndex) const
{
    return segmentIndex < static_cast<unsigned>(m_segmentBadges.size())
               ? m_segmentBadges.at(segmentIndex).view.data()
               : nullptr;
}

QRect MESegmentedControl::badgeFrameForSegmentAtIndex(unsigned segmentIndex) const
{
    const NumberBadgeView* view = badgeForSegmentAtIndex(segmentIndex);
    if (!view)
        return QRect();
    const Badge& badge = m_segmentBadges.at(segmentIndex);
    return QRect(QPoint(segmentEnd(segmentIndex) + badge.offsetFromSegmentEnd, -overhang),
                 view->size());
}

void MESegmentedControl::makeOverlay()
{
    delete m_badgeView.data();
    m_badgeView = new QWidget(parentWidget());
    m_badgeView->setObjectName(QStringLiteral("segmentBadges"));
    m_badgeView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badgeView->setAttribute(Qt::WA_NoSystemBackground);
    m_badgeView->setFocusPolicy(Qt::NoFocus);
    // A segment reads its badge as its description: the badges are not read again.
    Accessibility::setDecorative(m_badgeView);
    m_badgeView->setGeometry(geometry());
    // A widget without a parent would be a window of its own, so the overlay stays hidden until a
    // ParentChange event gives it one.
    if (parentWidget()) {
        stackOverlay();
        m_badgeView->setVisible(isVisibleTo(parentWidget()));
    }
}

// The overlay spans the control and every badge, so nothing of a badge is cut off.
void MESegmentedControl::layoutOverlay()
{
    if (!m_badgeView)
        return;
    QRect area = rect();
    for (unsigned i = 0; i < static_cast<unsigned>(m_segmentBadges.size()); ++i) {
        if (m_segmentBadges.at(i).view)
            area |= badgeFrameForSegmentAtIndex(i);
    }
    // A 100 by 30 control at (10, 20) with a 20 by 20 badge at (85, -5) gives an area from (0,
    // -5), 105 by 35. The overlay lands at (10, 15) and the badge at (85, 0) inside it.
    m_badgeView->setGeometry(area.translated(pos()));
    for (unsigned i = 0; i < static_cast<unsigned>(m_segmentBadges.size()); ++i) {
        if (NumberBadgeView* view = m_segmentBadges.at(i).view)
            view->move(badgeFrameForSegmentAtIndex(i).topLeft() - area.topLeft());
    }
}

// Directly above the control among its siblings.
void MESegmentedControl::stackOverlay()
{
    QWidget* parent = parentWidget();
    if (!m_badgeView || !parent)
        return;
    // Qt keeps child widgets in stacking order, bottom first, so the first widget after the
    // control is the one just above it. Windows are skipped because they do not stack among the
    // siblings.
    const QObjectList siblings = parent->children();
    const qsizetype own = siblings.indexOf(this);
    for (qsizetype i = own + 1; i < siblings.size(); ++i) {
        auto* sibling = qobject_cast<QWidget*>(siblings.at(i));
        if (sibling && sibling != m_badgeView && !sibling->isWindow()) {
            m_badgeView->stackUnder(sibling);
            return;
        }
    }
    m_badgeView->raise();
}

// Reads the number back from the list, so the list must be changed before this is called.
void MESegmentedControl::describeSegment(unsigned segmentIndex)
{
    QWidget* segment = segmentWidget(static_cast<int>(segmentIndex));
    if (!segment)
        return;
    const unsigned number = getBadgeNumberForSegmentAtIndex(segmentIndex);
    segment->setAccessibleDescription(number != 0 ? QStringLiteral("badge %1").arg(number)
                                                  : QString());
}

bool MESegmentedControl::event(QEvent* event)
{
    // The base class handles the event first; its result is returned whatever the overlay does.
    const bool handled = SegmentedControl::event(event);
    if (!m_badgeView)
        return handled;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        layoutOverlay();
        break;
    case QEvent::Show:
        if (parentWidget())
            m_badgeView->show();
        break;
    case QEvent::Hide:
        m_badgeView->hide();
        break;
    case QEvent::ZOrderChange:
        stackOverlay();
        break;
    case QEvent::ParentChange:
        // setParent hides the widget, so its visibility is set again below, after it is placed in
        // the new parent's coordinates.
        m_badgeView->setParent(parentWidget());
        if (parentWidget()) {
            layoutOverlay();
            stackOverlay();
            m_badgeView->setVisible(isVisibleTo(parentWidget()));
        }
        break;
    default:
        break;
    }
    return handled;
}
