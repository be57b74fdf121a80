/*
 * Supplies the choices for repeating an order and the sheet that offers them. The chosen interval
 * decides which periods can follow, so picking an interval rebuilds the period list and resets the
 * period. The form owns the values, which are changed through references.
 */
#include "request_form/RepeatOrder.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"

using namespace Qt::Literals::StringLiterals;

QList<int> RepeatOrder::periodValues(int months)
{
    // Besides giving the list for "no repeat", this guard keeps the loop below from running with a
    // step of zero or less. The list is therefore never empty, which choosingMonth relies on.
    if (months <= 0 || months > maximumMonths)
        return {0};
    QList<int> values;
    // An interval of 2 gives 2, 4 and 6, while 4 gives 4 alone because 8 is past the maximum.
    for (int value = months; value <= maximumMonths; value += months)
        values.append(value);
    return values;
}

QList<int> RepeatOrder::intervalValues()
{
    QList<int> values;
    for (int value = 0; value <= maximumMonths; ++value)
        values.append(value);
    return values;
}

QString RepeatOrder::choiceTitle(int value)
{
    // The singular covers 0 as well as 1.
    return QString::number(value) + u' ' + localized(value < 2 ? u"month"_s : u"months"_s);
}

std::shared_ptr<AlertController> RepeatOrder::makeSheet(const QList<int>& values, int current,
                                                        std::function<void(int)> choose)
{
    auto sheet = AlertController::create(QString(), QString(), AlertController::Style::ActionSheet);
    for (const int value : values) {
        // The callback is captured by copy because the sheet outlives this call; an empty callback
        // makes the choice do nothing.
        sheet->addAction(choiceTitle(value), AlertController::Action::Style::Default,
                         [choose, value] {
                             if (choose)
                                 choose(value);
                         });
        // The index is that of the action just added, so these two calls must follow addAction.
        sheet->setActionChecked(sheet->actions().size() - 1, value == current);
        sheet->setActionTitleColour(sheet->actions().size() - 1, Qt::black);
    }
    // A popover: touching outside closes it without a choice.
    sheet->setDismissesOnOutsideTap(true);
    return sheet;
}

void RepeatOrder::choosingMonth(int months, int& selectedMonths, QList<int>& timesButtonArray,
                                int& timesToRepeat)
{
    selectedMonths = months;
    timesButtonArray = periodValues(months);
    // The old period may not be a multiple of the new interval, so it is not kept. Choosing 3
    // offers 3 and 6 and sets the period to 3; the list must be rebuilt before its first entry is
    // read.
    timesToRepeat = timesButtonArray.first();
}
