#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class AlertController;

// The repeat-order choices of a request: an interval of 0 to 6 months and a period that is a
// multiple of it, each picked from a sheet that marks the current value. Works on the form's
// own values. Main thread.
class RepeatOrder
{
public:
    static constexpr int maximumMonths = 6;

    // The periods offered for an interval: its multiples up to 6, or 0 alone for no interval
    // (and for a value outside 0 to 6).
    static QList<int> periodValues(int months);

    // "0 month", "1 month", "2 months", ...: the number, a blank and the localised word.
    static QString choiceTitle(int value);

    // An action sheet without title or message, one choice per value in order, the one equal to
    // current checked; picking one runs choose with its value.
    static std::shared_ptr<AlertController> makeSheet(const QList<int>& values, int current,
                                                      std::function<void(int)> choose);
    // The interval sheet: 0 to 6.
    static QList<int> intervalValues();

    // The interval chosen: the periods offered for it, and the period falls back to the first.
    static void choosingMonth(int months, int& selectedMonths, QList<int>& timesButtonArray,
                              int& timesToRepeat);
};
