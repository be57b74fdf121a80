/*
 * Computes what a product line shows after a keystroke. The typed text is joined to the shown
 * quantity, read as a number and compared with the line's cap; the outcome picks the quantity, the
 * warning and the look, and the quantity is normalised last. The cap depends on whether the form
 * is online, is a disbursement, or has back-order options. No state is kept between keystrokes, so
 * the caller passes in the shown text and says whether to append.
 */
#include "request_form/QuantityEntry.h"

#include "platform/foundation/ValueText.h"
#include "store/ActiveOrder.h"

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

QuantityEntry::Line QuantityEntry::Line::of(const ActiveOrder& line)
{
    Line values;
    values.availAllocation = ValueText::integerValue(line.avail_allocation());
    values.availInventory = ValueText::integerValue(line.avail_inventory());
    values.orderMax = ValueText::integerValue(line.ordermax());
    values.maxComputed = ValueText::integerValue(line.max_computed());
    values.lowLevel = ValueText::integerValue(line.lowlevelquantity());
    return values;
}

bool QuantityEntry::isDigitKeystroke(const QString& keystroke)
{
    // Needed because all_of is true for an empty range, which would let an empty keystroke pass as
    // a digit.
    if (keystroke.isEmpty())
        return false;
    return std::all_of(keystroke.begin(), keystroke.end(),
                       [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString QuantityEntry::candidate(bool appending, const QString& shown, const QString& keystroke)
{
    if (!isDigitKeystroke(keystroke))
        return shown;
    // With "1" shown and "2" typed, appending gives "12" and the first digit after a selection
    // gives "2".
    return appending ? shown + keystroke : keystroke;
}

qint64 QuantityEntry::quantityValue(const QString& text)
{
    // More digits than a quantity can have count as "too many", never as a wrapped number.
    qsizetype start = 0;
    // Leading zeros do not count towards the length, so a long run of zeros before a 5 still reads
    // as 5.
    while (start < text.size() && text.at(start) == u'0')
        ++start;
    // Eighteen digits always fit in a qint64, while nineteen may not. Longer texts return the
    // largest value, which lies above practical caps and is cut down by normalised.
    if (text.size() - start > 18)
        return std::numeric_limits<qint64>::max();
    return ValueText::integerValue(text);
}

QuantityEntry::Cap QuantityEntry::cap(const Line& line, const Conditions& conditions,
                                      qint64 quantity)
{
    // The value 0 is not a limit here, as exceeded is false; the bound that still applies to a
    // disbursement is largestQuantity, in normalised.
    if (conditions.disbursement)
        return {false, 0};
    if (conditions.online) {
        // With no allocation or no inventory the cap counts as exceeded whatever was typed, even
        // 0, so apply shows the warning at each digit.
        if (line.availAllocation == 0 || line.availInventory == 0)
            return {true, 0};
        return {quantity > line.maxComputed, line.maxComputed};
    }
    // The options are compared as exact text, so a value such as "true" counts as off.
    const qint64 limit =
        offlineCap(line, conditions.backOrder == "1"_L1, conditions.backOrderAllocation == "1"_L1);
    return {quantity > limit, limit};
}

qint64 QuantityEntry::offlineCap(const Line& line, bool backOrder, bool backOrderAllocation)
{
    // Take an order maximum of 10, an allocation of 6 and an inventory of 4. Both options on give
    // 10, back orders alone give 6, and no back orders give 4. The allocation option has no effect
    // without the first one.
    if (backOrder)
        return backOrderAllocation ? line.orderMax : std::min(line.orderMax, line.availAllocation);
    return std::min({line.availInventory, line.orderMax, line.availAllocation});
}

QuantityEntry::Keystroke QuantityEntry::apply(bool appending, const QString& shown,
                                              const QString& keystroke, const Line& line,
                                              const Conditions& conditions)
{
    Keystroke result;
    QString quantity = candidate(appending, shown, keystroke);
    const Cap limit = cap(line, conditions, quantityValue(quantity));
    const qint64 allocation = line.availAllocation;
    const qint64 inventory = line.availInventory;
    // An exceeded cap is handled before the stock levels, so a line that is both capped and low
    // shows the cap's warning.
    if (limit.exceeded) {
        quantity = QString::number(limit.value);
        if (allocation >= 1 && inventory >= 1) {
            result.warning = replacedWithMaximumMessage();
            result.look = Look::CappedBackground;
        } else {
            // When inventory and allocation are both used up, the inventory message wins.
            result.warning = inventory <= 0 ? noInventoryMessage() : noAllocationMessage();
            result.look = Look::Gray;
        }
    } else if (line.lowLevel > inventory) {
        result.warning = lowLevelMessage();
        result.look = Look::LowLevel;
    } else if (inventory <= 0) {
        result.look = Look::GrayHighlightWhite;
    } else if (line.lowLevel < inventory) {
        result.look = Look::Black;
    } else {
        result.look = Look::Orange;
    }
    // Comes after the cap has been applied, so a negative cap is shown as 0.
    result.quantity = normalised(quantity);
    return result;
}

QString QuantityEntry::normalised(const QString& quantity)
{
    QString text = quantity;
    // Typing 5 after a shown "0" gives "05", which becomes "5".
    if (text.size() == 2 && text.at(0) == u'0')
        text.remove(0, 1);
    qint64 value = quantityValue(text);
    if (value < 0)
        value = 0;
    // For example, 12345678 becomes 9999999, and so does a text too long for quantityValue to
    // read.
    if (value > largestQuantity)
        value = largestQuantity;
    return QString::number(value);
}

QString QuantityEntry::replacedWithMaximumMessage()
{
    return u"The requested quantity has been replaced with the maximum allowed value"_s;
}

QString QuantityEntry::noInventoryMessage()
{
    return u"There is no inventory available"_s;
}

QString QuantityEntry::noAllocationMessage()
{
    return u"There is no allocation available"_s;
}

QString QuantityEntry::lowLevelMessage()
{
    return u"This product has reached a low level of inventory"_s;
}

QString QuantityEntry::warningTitle()
{
    return u"Warning"_s;
}
