/*
 * Lets the user pick an hour, a quarter-hour and AM or PM from three independent button groups.
 * The constructor builds the buttons and the red result labels, and gives tags to the views that
 * are looked up later. A click copies the choice into its group's label and then calls highlight,
 * so tapping "7", "15" and "PM" reads 7 : 15 PM. The labels and yellow backgrounds are the only
 * record of the choice.
 */
#include "controls/ZATime.h"

#include "controls/PickerButton.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ViewTags.h"

#include <QLabel>

namespace {
const QColor separatorGrey(198, 198, 198);

QStringList hourTexts()
{
    QStringList hours;
    for (int hour = 1; hour <= 12; ++hour)
        hours.append(QString::number(hour));
    return hours;
}

// The parent owns the label. A tag of 0 means none is set, which suits the colon, as it is never
// looked up.
QLabel* resultLabel(QWidget* parent, const QRect& frame, int tag, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(frame);
    label->setTextFormat(Qt::PlainText);
    label->setFont(PickerButton::pickerFont(20));
    label->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    if (tag != 0)
        ViewTags::setTag(label, tag);
    return label;
}

void addSeparator(QWidget* parent, const QRect& frame)
{
    auto* line = new QWidget(parent);
    line->setGeometry(frame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, separatorGrey);
    line->setPalette(palette);
}
} // namespace

ZATime::ZATime(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , allTimes(hourTexts())
    , allMinutes(
          {QStringLiteral("00"), QStringLiteral("15"), QStringLiteral("30"), QStringLiteral("45")})
{
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* title = new QLabel(localized(QStringLiteral("Time")), this);
    title->setGeometry(140, 10, 100, 20);
    title->setTextFormat(Qt::PlainText);
    title->setFont(PickerButton::pickerFont(17));
    title->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    title->setAccessibleName(title->text());

    for (int i = 0; i < allTimes.size(); ++i) {
        auto* button = new PickerButton(allTimes.at(i), this);
        // Hours fill rows of four: index 6, the text "7", is in column 2 of row 1, at x = 100 and
        // y = 100.
        button->setGeometry(40 + 30 * (i % 4), 60 + 40 * (i / 4), 20, 20);
        ViewTags::setTag(button, firstHourTag + i);
        connect(button, &QPushButton::clicked, this, [this, button] { btnChgHour(button); });
    }
    addSeparator(this, QRect(170, 60, 1, 100));
    for (int i = 0; i < allMinutes.size(); ++i) {
        auto* button = new PickerButton(allMinutes.at(i), this);
        // Minutes run down one column, 25 apart, so "45" at index 3 sits at y = 135.
        button->setGeometry(190, 60 + 25 * i, 20, 20);
        ViewTags::setTag(button, firstMinuteTag + i);
        connect(button, &QPushButton::clicked, this, [this, button] { btnChgMinutes(button); });
    }
    addSeparator(this, QRect(230, 60, 1, 100));
    const struct
    {
        const char* title;
        int tag;
        int y;
    } meridiems[] = {{"AM", amTag, 60}, {"PM", pmTag, 100}};
    for (const auto& meridiem : meridiems) {
        auto* button = new PickerButton(localized(QLatin1String(meridiem.title)), this);
        button->setGeometry(250, meridiem.y, 50, 50);
        ViewTags::setTag(button, meridiem.tag);
        connect(button, &QPushButton::clicked, this, [this, button] { btnChgMeridiem(button); });
    }

    // Right-aligned so that one-digit and two-digit hours both end at x = 145, where the colon's
    // label begins. The three tagged result labels stay empty until their group is first tapped.
    resultLabel(this, QRect(115, 180, 30, 40), hourLabelTag)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resultLabel(this, QRect(145, 180, 30, 40), 0, QStringLiteral(":"));
    // Overlaps the colon's label, which spans x = 145 to 175; the transparent background keeps the
    // colon visible.
    resultLabel(this, QRect(155, 180, 30, 40), minuteLabelTag);
    resultLabel(this, QRect(180, 180, 30, 40), meridiemLabelTag);
}

PickerButton* ZATime::buttonWithTag(int tag) const
{
    // The lookup is given a non-const view, hence the cast. The result is null when the view found
    // is of another class.
    return qobject_cast<PickerButton*>(ViewTags::viewWithTag(const_cast<ZATime*>(this), tag));
}

QLabel* ZATime::labelWithTag(int tag) const
{
    return qobject_cast<QLabel*>(ViewTags::viewWithTag(const_cast<ZATime*>(this), tag));
}

// Clears every button from firstTag to lastTag, both included, then colours the chosen one; the
// other order would wipe the new choice. The groups' tag ranges must not overlap, or a tap in one
// would clear another.
void ZATime::highlight(QAbstractButton* chosen, int firstTag, int lastTag)
{
    for (int tag = firstTag; tag <= lastTag; ++tag) {
        if (PickerButton* button = buttonWithTag(tag))
            button->setBackgroundColor(Qt::transparent);
    }
    if (auto* button = qobject_cast<PickerButton*>(chosen))
        button->setBackgroundColor(Qt::yellow);
}

void ZATime::btnChgHour(QAbstractButton* sender)
{
    // The sender must not be null, as its text is read directly. The label is shown exactly as the
    // button's title.
    if (QLabel* label = labelWithTag(hourLabelTag))
        label->setText(sender->text());
    // The 11 matches the twelve entries of allTimes and has to change with them.
    highlight(sender, firstHourTag, firstHourTag + 11);
}

void ZATime::btnChgMinutes(QAbstractButton* sender)
{
    if (QLabel* label = labelWithTag(minuteLabelTag))
        label->setText(sender->text());
    // Likewise, 3 goes with the four entries of allMinutes.
    highlight(sender, firstMinuteTag, firstMinuteTag + 3);
}

void ZATime::btnChgMeridiem(QAbstractButton* sender)
{
    // Decided by tag, not by title, so a translated title makes no difference. Any tag other than
    // amTag gives PM.
    if (QLabel* label = labelWithTag(meridiemLabelTag))
        label->setText(ViewTags::tag(sender) == amTag ? localized(QStringLiteral("AM"))
                                                      : localized(QStringLiteral("PM")));
    // Relies on amTag not being greater than pmTag; tags in between without a button would be
    // skipped.
    highlight(sender, amTag, pmTag);
}
