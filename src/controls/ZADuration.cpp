/*
 * Builds the grid of duration buttons once and sends every click to btnChgDuration, which clears
 * the whole group and colours the tapped button. The yellow background is the only record of the
 * choice. Tags tie the parts together: a button's tag less firstDurationTag is its index in
 * allDurations.
 */
#include "controls/ZADuration.h"

#include "controls/PickerButton.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ViewTags.h"

#include <QLabel>

ZADuration::ZADuration(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , allDurations(
          {QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2"),
           QStringLiteral("2.5"), QStringLiteral("3"), QStringLiteral("3.5"), QStringLiteral("4"),
           QStringLiteral("4.5"), QStringLiteral("5"), QStringLiteral("5.5"), QStringLiteral("6"),
           QStringLiteral("6.5"), QStringLiteral("7"), QStringLiteral("7.5"), QStringLiteral("8")})
{
    setGeometry(frame);
    // A plain child widget does not fill its background unless told to, and the palette supplies
    // the white.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* title = new QLabel(localized(QStringLiteral("Duration")), this);
    title->setGeometry(140, 10, 100, 20);
    title->setTextFormat(Qt::PlainText);
    title->setFont(PickerButton::pickerFont(17));
    title->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    title->setAccessibleName(title->text());

    for (int i = 0; i < allDurations.size(); ++i) {
        auto* button = new PickerButton(allDurations.at(i), this);
        // Index 9, the text "5", lands in column 1 of the second row, at x = 90 and y = 100, with
        // tag 109.
        button->setGeometry(50 + 40 * (i % 8), i < 8 ? 60 : 100, 30, 30);
        ViewTags::setTag(button, firstDurationTag + i);
        connect(button, &QPushButton::clicked, this, [this, button] { btnChgDuration(button); });
    }
}

PickerButton* ZADuration::buttonWithTag(int tag) const
{
    // Null when no view has the tag or the one found is not a PickerButton.
    return qobject_cast<PickerButton*>(ViewTags::viewWithTag(const_cast<ZADuration*>(this), tag));
}

void ZADuration::btnChgDuration(QAbstractButton* sender)
{
    // Clearing comes before colouring, since the tapped button lies in this range too.
    for (int tag = firstDurationTag; tag < firstDurationTag + allDurations.size(); ++tag) {
        if (PickerButton* button = buttonWithTag(tag))
            button->setBackgroundColor(Qt::transparent);
    }
    if (auto* button = qobject_cast<PickerButton*>(sender))
        button->setBackgroundColor(Qt::yellow);
}
