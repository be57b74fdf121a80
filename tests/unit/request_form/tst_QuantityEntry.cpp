/*
 * Feeds tables of amounts, connectivity and typed text to QuantityEntry and compares the quantity,
 * warning and look that come back. For each test slot, QTest first runs the slot with the same
 * name plus _data to build its rows, then runs the test once per row. The caps rows are single
 * calls that start from a fresh selection. The keystroke rows chain calls instead, handing each
 * resulting quantity to the next one. The last two tables check digit recognition and
 * normalisation on their own.
 */
#include "request_form/QuantityEntry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Look = QuantityEntry::Look;

// Values in test columns travel through Qt's meta-type system, so these types are declared to it.
// The macro specialises a Qt template and therefore has to stand at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(QuantityEntry::Look)
Q_DECLARE_METATYPE(QuantityEntry::Line)
Q_DECLARE_METATYPE(QuantityEntry::Conditions)

namespace {

// The five values are matched to the fields by position and share one type, so swapping two of
// them still compiles and silently changes what a row tests.
QuantityEntry::Line line(qint64 allocation, qint64 inventory, qint64 orderMax, qint64 maxComputed,
                         qint64 lowLevel)
{
    return {allocation, inventory, orderMax, maxComputed, lowLevel};
}

// Both back-order options are "0" here; the online rows get their cap from the computed maximum or
// from a zero amount instead.
QuantityEntry::Conditions online()
{
    return {true, false, u"0"_s, u"0"_s};
}

// The options stay strings so that a row can pass a near miss such as " 1" as well as "0" and "1".
QuantityEntry::Conditions offline(const QString& backOrder, const QString& backOrderAllocation)
{
    return {false, false, backOrder, backOrderAllocation};
}

// The texts the representative reads, as they stand.
const QString kMaximum =
    u"The requested quantity has been replaced with the maximum allowed value"_s;
const QString kNoInventory = u"There is no inventory available"_s;
const QString kNoAllocation = u"There is no allocation available"_s;
const QString kLow = u"This product has reached a low level of inventory"_s;

} // namespace

// Typing a quantity on a product line: caps by connectivity and back-order options, the
// warnings and looks, keystroke sequences and the normalised quantity.
class TestQuantityEntry : public QObject
{
    Q_OBJECT

private slots:
    void caps_data();
    void caps();
    void keystrokeSequences_data();
    void keystrokeSequences();
    void digitKeystrokes_data();
    void digitKeystrokes();
    void normalisation_data();
    void normalisation();
};

void TestQuantityEntry::caps_data()
{
    // Column names and types have to agree with the QFETCH lines in caps(), and each row has to
    // stream its values in this order. QTest checks this at run time, not when compiling.
    QTest::addColumn<QuantityEntry::Line>("line");
    QTest::addColumn<QuantityEntry::Conditions>("conditions");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<Look>("look");

    // line: allocation, inventory, order maximum, computed maximum, low level
    QTest::newRow("online over the computed maximum")
        << line(5, 100, 50, 12, 2) << online() << u"15"_s << u"12"_s << kMaximum
        << Look::CappedBackground;
    // The cap itself is allowed: 12 against a computed maximum of 12 stays and gives no warning.
    // Inventory 100 is above the low level 2, so the look is black.
    QTest::newRow("online equal to the cap is allowed")
        << line(5, 100, 50, 12, 2) << online() << u"12"_s << u"12"_s << QString() << Look::Black;
    // Typing 0 exceeds nothing, yet the missing allocation is still reported.
    QTest::newRow("online no allocation, stock left")
        << line(0, 100, 50, 12, 2) << online() << u"0"_s << u"0"_s << kNoAllocation << Look::Gray;
    // With allocation and inventory both at zero, the inventory warning wins.
    QTest::newRow("online no allocation, no stock")
        << line(0, 0, 50, 12, 2) << online() << u"3"_s << u"0"_s << kNoInventory << Look::Gray;
    // Zero inventory alone brings the quantity down to 0, although the computed maximum would
    // allow 12.
    QTest::newRow("online allocation, no inventory")
        << line(8, 0, 50, 12, 0) << online() << u"1"_s << u"0"_s << kNoInventory << Look::Gray;
    // Only an inventory of exactly 0 blocks the entry. At -3 the 4 stays, being under 12, and the
    // low level 0 is above -3, which brings the low-level warning.
    QTest::newRow("online negative inventory is not zero: below the low level")
        << line(8, -3, 50, 12, 0) << online() << u"4"_s << u"4"_s << kLow << Look::LowLevel;
    // Inventory 0 equals the low level 0, but the result is the gray look with white highlight,
    // not orange. Both back-order options are on, so the 4 is allowed without inventory.
    QTest::newRow("no inventory at the low level: gray")
        << line(8, 0, 50, 12, 0) << offline(u"1"_s, u"1"_s) << u"4"_s << u"4"_s << QString()
        << Look::GrayHighlightWhite;
    // Inventory drops out of the cap, which leaves the smaller of order maximum 20 and allocation
    // 8, so 9 becomes 8. The warning names the missing inventory, not the replaced value.
    QTest::newRow("offline back orders, not of allocations")
        << line(8, 0, 20, 99, 0) << offline(u"1"_s, u"0"_s) << u"9"_s << u"8"_s << kNoInventory
        << Look::Gray;
    // Only the order maximum is left as a cap, so 25 becomes 20 even with allocation 0. The
    // warning names the allocation, not the maximum.
    QTest::newRow("offline both back-order options")
        << line(0, 50, 20, 99, 2) << offline(u"1"_s, u"1"_s) << u"25"_s << u"20"_s << kNoAllocation
        << Look::Gray;
    // The cap is the smallest of 30, 7 and 20. The allocation option "1" changes nothing while the
    // first option is "0".
    QTest::newRow("offline no back orders: smallest of three")
        << line(30, 7, 20, 99, 2) << offline(u"0"_s, u"1"_s) << u"9"_s << u"7"_s << kMaximum
        << Look::CappedBackground;
    QTest::newRow("offline no back orders: equal to the cap")
        << line(30, 7, 20, 99, 2) << offline(u"0"_s, u"1"_s) << u"7"_s << u"7"_s << QString()
        << Look::Black;
    // " 1" does not count as "1", so the cap stays 7. Were the blank trimmed, the cap would be the
    // order maximum 20 and the 9 would stand.
    QTest::newRow("offline options compared exactly")
        << line(30, 7, 20, 99, 2) << offline(u" 1"_s, u"1"_s) << u"9"_s << u"7"_s << kMaximum
        << Look::CappedBackground;
    QTest::newRow("low level warns at every keystroke")
        << line(30, 4, 20, 99, 5) << online() << u"2"_s << u"2"_s << kLow << Look::LowLevel;
    // The warning needs a low level above the inventory, as with 5 against 4 in the previous row.
    // At 4 against 4 only the colour changes.
    QTest::newRow("low level equal to inventory: orange, no warning")
        << line(30, 4, 20, 99, 4) << online() << u"2"_s << u"2"_s << QString() << Look::Orange;
    // The zero allocation and maximums would cap an ordinary line to 0. Here 250 stands, even
    // above the inventory of 3.
    QTest::newRow("disbursement has no cap")
        << line(0, 3, 0, 0, 1) << QuantityEntry::Conditions{true, true, u"0"_s, u"0"_s} << u"250"_s
        << u"250"_s << QString() << Look::Black;
    QTest::newRow("disbursement warns low level")
        << line(0, 3, 0, 0, 5) << QuantityEntry::Conditions{false, true, u"0"_s, u"0"_s} << u"2"_s
        << u"2"_s << kLow << Look::LowLevel;
}

void TestQuantityEntry::caps()
{
    QFETCH(QuantityEntry::Line, line);
    QFETCH(QuantityEntry::Conditions, conditions);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, warning);
    QFETCH(Look, look);
    // The typed text replaces the shown quantity, as the first keystroke after a selection.
    const QuantityEntry::Keystroke result =
        QuantityEntry::apply(false, u"0"_s, typed, line, conditions);
    QCOMPARE(result.quantity, shown);
    // A missing warning and an empty one compare as equal here.
    QCOMPARE(result.warning.value_or(QString()), warning);
    QCOMPARE(result.look, look);
}

void TestQuantityEntry::keystrokeSequences_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("disbursement");

    const QString del; // the delete key: an empty replacement
    QTest::newRow("replace then append, delete changes nothing")
        << u"7"_s << QStringList{u"3"_s, u"4"_s, del} << QStringList{u"3"_s, u"34"_s, u"34"_s}
        << false;
    // A delete as the first key leaves 4, but it still uses up the selection, so the 2 is appended
    // instead of replacing the 4.
    QTest::newRow("delete first, then digits append")
        << u"4"_s << QStringList{del, u"2"_s} << QStringList{u"4"_s, u"42"_s} << false;
    QTest::newRow("zero then five")
        << u"0"_s << QStringList{u"0"_s, u"5"_s} << QStringList{u"0"_s, u"5"_s} << false;
    // The computed maximum of 50 is the cap: 1 and 15 pass, then 150 is cut to 50.
    QTest::newRow("online cap after three digits")
        << u"0"_s << QStringList{u"1"_s, u"5"_s, u"0"_s} << QStringList{u"1"_s, u"15"_s, u"50"_s}
        << false;
    // The disbursement flag lifts the cap of 50, so the ceiling of 9999999 becomes visible:
    // appending a 9 would make 99999999.
    QTest::newRow("eighth digit saturates") << u"5"_s << QStringList{u"9999999"_s, u"9"_s}
                                            << QStringList{u"9999999"_s, u"9999999"_s} << true;
    QTest::newRow("letters, a sign and Arabic-Indic digits change nothing")
        << u"4"_s << QStringList{u"a"_s, u"-5"_s, u"\u0665"_s, u" 5"_s}
        << QStringList{u"4"_s, u"4"_s, u"4"_s, u"4"_s} << true;
    // This number is larger than a signed 64-bit integer can hold, so the row also covers input
    // that a plain conversion would fail on.
    QTest::newRow("a pasted 20-digit number saturates")
        << u"3"_s << QStringList{u"12345678901234567890"_s} << QStringList{u"9999999"_s} << true;
    QTest::newRow("appending past seven digits saturates")
        << u"1"_s << QStringList{u"1234567"_s, u"8"_s} << QStringList{u"1234567"_s, u"9999999"_s}
        << true;
}

void TestQuantityEntry::keystrokeSequences()
{
    QFETCH(QString, start);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, shown);
    QFETCH(bool, disbursement);
    // Online, the computed maximum 50 is the cap that counts. Inventory 1000 is far above the low
    // level 2.
    const QuantityEntry::Line amounts = line(500, 1000, 500, 50, 2);
    const QuantityEntry::Conditions conditions{true, disbursement, u"0"_s, u"0"_s};
    QString quantity = start;
    bool appending = false; // a line was just selected
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // The result goes back in as the current quantity, so an early mistake carries through the
        // rest of the sequence.
        quantity =
            QuantityEntry::apply(appending, quantity, keys.at(i), amounts, conditions).quantity;
        // Set after every key, even one that changed nothing; the row that starts with a delete
        // depends on this.
        appending = true;
        QCOMPARE(quantity, shown.at(i));
    }
}

void TestQuantityEntry::digitKeystrokes_data()
{
    QTest::addColumn<QString>("keystroke");
    QTest::addColumn<bool>("digit");
    QTest::newRow("one digit") << u"7"_s << true;
    QTest::newRow("several digits") << u"042"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("sign") << u"-5"_s << false;
    QTest::newRow("blank") << u" 5"_s << false;
    // QChar::isDigit accepts this character, so the check has to be limited to the digits 0 to 9.
    QTest::newRow("full-width digit") << u"\uFF15"_s << false;
    QTest::newRow("line break") << u"\n"_s << false;
}

void TestQuantityEntry::digitKeystrokes()
{
    QFETCH(QString, keystroke);
    QFETCH(bool, digit);
    QCOMPARE(QuantityEntry::isDigitKeystroke(keystroke), digit);
}

void TestQuantityEntry::normalisation_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("leading zero of two") << u"05"_s << u"5"_s;
    QTest::newRow("zero") << u"0"_s << u"0"_s;
    QTest::newRow("seven digits") << u"9999999"_s << u"9999999"_s;
    // One above the ceiling of 9999999, hence the smallest number that is replaced.
    QTest::newRow("ten million") << u"10000000"_s << u"9999999"_s;
    QTest::newRow("far too many digits") << u"99999999999999999999999"_s << u"9999999"_s;
    QTest::newRow("leading zeros of more") << u"007"_s << u"7"_s;
}

void TestQuantityEntry::normalisation()
{
    QFETCH(QString, quantity);
    QFETCH(QString, normalised);
    QCOMPARE(QuantityEntry::normalised(quantity), normalised);
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestQuantityEntry)
#include "tst_QuantityEntry.moc"
