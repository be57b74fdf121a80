#pragma once

#include <QString>

#include <optional>

class ActiveOrder;

// The rules of typing a quantity on a product line of the request form: which keystrokes
// count, the cap of the line (allocation, inventory, order maximum, by connectivity and the
// client's back-order options), the warning and the look of the line after each keystroke, and
// the normalised quantity that the line shows and stores. Plain values; no widgets, no store.
class QuantityEntry
{
public:
    // The line's amounts, read as whole numbers (texts, booleans and absent values as the
    // shared number reading has them).
    struct Line
    {
        qint64 availAllocation = 0;
        qint64 availInventory = 0;
        qint64 orderMax = 0;
        qint64 maxComputed = 0;
        qint64 lowLevel = 0;

        static Line of(const ActiveOrder& line);
    };

    struct Conditions
    {
        bool online = false;
        bool disbursement = false;   // no cap while typing
        QString backOrder;           // globalClientOptionBO, compared exactly with "1"
        QString backOrderAllocation; // globalClientOptionBO_Alloc
    };

    struct Cap
    {
        bool exceeded = false;
        qint64 value = 0;
    };

    // How the line's row looks after the keystroke.
    enum class Look {
        CappedBackground,   // translucent orange background, text colours unchanged
        Gray,               // both texts gray, white background
        GrayHighlightWhite, // both texts gray, white background, product highlight white
        LowLevel,           // both texts rgb(1, 0.6, 0), white background
        Black,              // both texts black, white background
        Orange,             // both texts orange, product highlight "custom-text-universal"
    };

    struct Keystroke
    {
        QString quantity;               // what the line shows and stores
        std::optional<QString> warning; // the untranslated message, titled "Warning"
        Look look = Look::Black;
    };

    static constexpr qint64 largestQuantity = 9999999;

    // A keystroke is a digit when it is non-empty and made only of ASCII digits.
    static bool isDigitKeystroke(const QString& keystroke);
    // The quantity text before the cap: the first digit after a selection replaces the shown
    // quantity, later digits are appended; anything else keeps it.
    static QString candidate(bool appending, const QString& shown, const QString& keystroke);
    // The whole-number value of a quantity text of digits, saturating above the largest one.
    static qint64 quantityValue(const QString& text);
    static Cap cap(const Line& line, const Conditions& conditions, qint64 quantity);
    // The largest quantity offline, by the client's back-order options: the order maximum
    // alone when back orders may also pass the allocation, with the allocation when only the
    // inventory may be passed, else the smallest of inventory, order maximum and allocation.
    // The form's rows cap what they show by it too.
    static qint64 offlineCap(const Line& line, bool backOrder, bool backOrderAllocation);
    // The whole keystroke: candidate, cap, message, look, normalisation.
    static Keystroke apply(bool appending, const QString& shown, const QString& keystroke,
                           const Line& line, const Conditions& conditions);
    // A leading "0" of a two-character quantity dropped, kept between 0 and 9999999, written as
    // its whole number.
    static QString normalised(const QString& quantity);

    static QString replacedWithMaximumMessage();
    static QString noInventoryMessage();
    static QString noAllocationMessage();
    static QString lowLevelMessage();
    static QString warningTitle();
};
