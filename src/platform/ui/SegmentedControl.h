#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QToolButton;

// A row of equally wide segments of which at most one is selected. valueChanged is emitted
// only when the user picks a segment (a click, a screen reader's press or toggle), never when
// code selects one. To a screen reader the segments are radio buttons of one group.
class SegmentedControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int noSegment = -1;

    explicit SegmentedControl(const QStringList& titles = {}, QWidget* parent = nullptr);

    int numberOfSegments() const { return static_cast<int>(m_buttons.size()); }
    void insertSegmentWithTitle(const QString& title, int index);
    QString titleForSegmentAtIndex(int index) const;
    void setTitleForSegmentAtIndex(const QString& title, int index);
    bool isEnabledForSegmentAtIndex(int index) const;
    void setEnabledForSegmentAtIndex(bool enabled, int index);

    int selectedSegmentIndex() const { return m_selected; }
    // noSegment (or any index outside the segments) selects none.
    void setSelectedSegmentIndex(int index);

    QColor tintColour() const { return m_tint; }
    void setTintColour(const QColor& colour);
    QColor selectedTitleColour() const { return m_selectedTitle; }
    void setSelectedTitleColour(const QColor& colour);

    QSize sizeHint() const override;

protected:
    // The widget of a segment, for subclasses that describe it further.
    QWidget* segmentWidget(int index) const;

signals:
    // The user picked a segment; selectedSegmentIndex() is the new one.
    void valueChanged();

private:
    void userPicked(int index);
    void applyStyle();

    QHBoxLayout* m_layout = nullptr;
    QButtonGroup* m_group = nullptr;
    QList<QToolButton*> m_buttons;
    int m_selected = noSegment;
    QColor m_tint{0, 110, 180};
    QColor m_selectedTitle{255, 255, 255};
};
