/*
 * Decides, from a field's tag and text, whether an edit is accepted and which stored value it
 * sets. kindOf turns the tag into a kind, on which takesInput, didChange and didEndEditing branch.
 * The change functions only return a Decision, while the two did functions write into the Values
 * passed by the caller. No state is kept between calls.
 */
#include "request_form/FieldInputRules.h"

#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace {

// The longest start of text not longer than room code units that ends between two characters
// (a pair of surrogates or an accent is never split).
QString startWithin(const QString& text, qsizetype room)
{
    // The room is zero or negative when the text being kept already fills or passes the limit;
    // nothing of the paste then goes in.
    if (room <= 0)
        return QString();
    if (text.size() <= room)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(room);
    qsizetype end = room;
    if (!finder.isAtBoundary()) {
        // With room 5 and "abcde" followed by a combining accent, position 5 lies between the e
        // and its accent. The end moves back to 4 and the result is "abcd".
        end = finder.toPreviousBoundary();
        if (end < 0)
            end = 0;
    }
    return text.left(end);
}

} // namespace

FieldInputRules::Kind FieldInputRules::kindOf(int tag)
{
    // The named tags are matched before the range test below, because 1002 also lies above 700 and
    // would otherwise count as a notification address.
    switch (tag) {
    case instructionsTag:
        return Kind::Instructions;
    case signatureEmailTag:
        return Kind::SignatureEmail;
    case signatureSmsTag:
        return Kind::SignatureSms;
    case signatureFaxTag:
        return Kind::SignatureFax;
    case unusedTag:
        return Kind::Unused;
    default:
        break;
    }
    if (tag >= firstNotificationTag)
        return Kind::NotificationEmail;
    return Kind::Keypad;
}

FieldInputRules::Decision FieldInputRules::instructionsChange(const QString& current,
                                                              qsizetype location, qsizetype length,
                                                              const QString& replacement,
                                                              bool locked)
{
    if (locked || replacement == "\n"_L1)
        return {};
    const qsizetype n = current.size();
    // The range is forced into the text, so a location past the end becomes the end and the length
    // never reaches beyond it. n - k is then the number of code units that stay.
    const qsizetype from = std::clamp<qsizetype>(location, 0, n);
    const qsizetype k = std::clamp<qsizetype>(length, 0, n - from);
    const qsizetype m = replacement.size();
    // With 20 characters in the field and 10 pasted at the end, the total would be 30. The room is
    // 25 - 20 = 5, so five characters go in and the cursor lands at 25.
    if (m >= 2 && n - k + m > instructionsLength) {
        // The paste fills the room the rest of the text leaves (never less than nothing).
        const QString cut = startWithin(replacement, instructionsLength - (n - k));
        QString text = current;
        text.replace(from, k, cut);
        return {false, text, from + cut.size()};
    }
    if (n - k + m <= instructionsLength)
        return {true, std::nullopt, 0};
    // Reached only when the result would still be longer than 25. Deleting a single code unit is
    // allowed, so a text of 30 can be shortened step by step, while one more character typed into
    // a full field is refused.
    return {m == 0 && k == 1, std::nullopt, 0};
}

FieldInputRules::Decision FieldInputRules::numberChange(const QString& current,
                                                        const QString& replacement)
{
    if (replacement.isEmpty())
        return {true, std::nullopt, 0};
    // The length before the change decides: a field holding 9 accepts the change and one holding
    // 10 refuses it.
    return {current.size() < numberLength, std::nullopt, 0};
}

FieldInputRules::Decision FieldInputRules::notificationChange(bool locked)
{
    return {!locked, std::nullopt, 0};
}

bool FieldInputRules::takesInput(int tag, bool locked)
{
    switch (kindOf(tag)) {
    case Kind::Instructions:
    case Kind::NotificationEmail:
        return !locked;
    default:
        return true;
    }
}

void FieldInputRules::didChange(int tag, const QString& text, bool locked, Values& values)
{
    switch (kindOf(tag)) {
    case Kind::SignatureEmail:
        values.signatureRequestEmail = text;
        break;
    case Kind::SignatureSms:
        values.signatureRequestSms = text;
        break;
    case Kind::SignatureFax:
        values.signatureRequestFax = text;
        break;
    case Kind::NotificationEmail: {
        if (locked)
            break; // the checked list stands
        // The first address has tag 702, so 702 gives index 0 and 705 gives index 3. Tags 700 and
        // 701 give negative indexes and change nothing.
        const qsizetype index = tag - (firstNotificationTag + 2);
        if (index < 0 || index >= values.targetNotificationList.size())
            break; // its row is gone
        // This single value follows whichever address was typed last, while the list keeps one
        // entry per row.
        values.shippingNotificationEmail = text;
        values.targetNotificationList[index] = text;
        break;
    }
    default:
        break;
    }
}

void FieldInputRules::didEndEditing(int tag, const QString& text, bool locked, Values& values)
{
    // The instructions are stored here because didChange ignores them, and they are stored whether
    // or not the form is locked. For the other fields this repeats the last didChange, which does
    // no harm as the same text is written again.
    if (kindOf(tag) == Kind::Instructions) {
        values.shipInfo = text;
        return;
    }
    didChange(tag, text, locked, values);
}
