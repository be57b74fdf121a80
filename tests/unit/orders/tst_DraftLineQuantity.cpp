/*
 * Exercises two conversions: a stored quantity of unknown kind becomes an int, and the ordered,
 * allocated and inventory amounts of a draft line become the three amounts it reopens with. Qt
 * Test calls a test body once per row of its _data function, and the body fetches the columns by
 * name. The rows share no state and need neither a store nor an application delegate, so they can
 * be added or reordered freely.
 */
#include "orders/DraftLineQuantity.h"

#include <QTest>

#include <limits>

using namespace Qt::Literals::StringLiterals;

// The quantity a reopened draft's line comes back with: as ordered, never above what is still
// allocated, and whatever older versions stored.
class TestDraftLineQuantity : public QObject
{
    Q_OBJECT

private slots:
    void orderedQuantity_data();
    void orderedQuantity();
    void reopened_data();
    void reopened();
};

void TestDraftLineQuantity::orderedQuantity_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("quantity");
    // The int limits are the expected results where a value doesn't fit: 2^40 must end at
    // 2147483647. Keeping just its low 32 bits would give 0, which looks like a real quantity.
    constexpr int highest = std::numeric_limits<int>::max();
    constexpr int lowest = std::numeric_limits<int>::min();
    QTest::newRow("a number") << QVariant(qint64(12)) << 12;
    QTest::newRow("a text") << QVariant(u"12"_s) << 12;
    QTest::newRow("seven and nine tenths") << QVariant(u"7.9"_s) << 7;
    QTest::newRow("a decimal number") << QVariant(7.9) << 7;
    QTest::newRow("not a number") << QVariant(u"abc"_s) << 0;
    // Leading digits count and the rest is dropped, so QString::toInt alone would not do: it
    // rejects the whole text and returns 0.
    QTest::newRow("digits then letters") << QVariant(u"5 boxes"_s) << 5;
    QTest::newRow("absent") << QVariant() << 0;
    QTest::newRow("beyond 32 bits") << QVariant(qint64(1) << 40) << highest;
    // Twenty digits are too many even for a 64-bit integer, so this text has to saturate and not
    // fail to parse and become 0.
    QTest::newRow("a long text of digits") << QVariant(u"99999999999999999999"_s) << highest;
    QTest::newRow("far below") << QVariant(u"-99999999999"_s) << lowest;
    // The fraction is cut towards zero, as 7.9 becomes 7. Rounding down would give -4 here.
    QTest::newRow("negative") << QVariant(u"-3.5"_s) << -3;
}

void TestDraftLineQuantity::orderedQuantity()
{
    QFETCH(QVariant, stored);
    QFETCH(int, quantity);
    QCOMPARE(DraftLineQuantity::orderedQuantity(stored), quantity);
}

void TestDraftLineQuantity::reopened_data()
{
    QTest::addColumn<QVariant>("ordered");
    QTest::addColumn<QVariant>("allocation");
    QTest::addColumn<QVariant>("inventory");
    QTest::addColumn<QVariant>("userInput");
    QTest::addColumn<QVariant>("availAllocation");
    QTest::addColumn<QVariant>("availInventory");
    // An invalid variant means that the amount is absent, which the rows keep apart from a stored
    // 0.
    const QVariant none;
    QTest::newRow("12 ordered, 5 left: 5")
        << QVariant(qint64(12)) << QVariant(qint64(5)) << QVariant(qint64(40))
        << QVariant(qint64(5)) << QVariant(qint64(5)) << QVariant(qint64(40));
    QTest::newRow("3 ordered, 5 left: 3")
        << QVariant(qint64(3)) << QVariant(qint64(5)) << QVariant(qint64(40)) << QVariant(qint64(3))
        << QVariant(qint64(5)) << QVariant(qint64(40));
    QTest::newRow("0 left keeps 0, the quantity becomes 0")
        << QVariant(qint64(4)) << QVariant(qint64(0)) << QVariant(qint64(1)) << QVariant(qint64(0))
        << QVariant(qint64(0)) << QVariant(qint64(1));
    QTest::newRow("seven and nine tenths as text: 7")
        << QVariant(u"7.9"_s) << QVariant(qint64(9)) << none << QVariant(qint64(7))
        << QVariant(qint64(9)) << none;
    // A negative allocation discards all three amounts; they come back invalid, not as 0.
    QTest::newRow("a negative allocation: no quantity, no allocation")
        << QVariant(qint64(2)) << QVariant(qint64(-3)) << QVariant(qint64(-1)) << none << none
        << none;
    // The quantity takes the kind of the allocation that caps it: 8 against the text "6" gives the
    // text "6". Qt 6 variants holding a text and a number don't compare equal, so the row checks
    // the kind as well.
    QTest::newRow("an allocation as text keeps its kind")
        << QVariant(qint64(8)) << QVariant(u"6"_s) << QVariant(u"10"_s) << QVariant(u"6"_s)
        << QVariant(u"6"_s) << QVariant(u"10"_s);
    QTest::newRow("no allocation stored: no quantity")
        << QVariant(qint64(2)) << none << none << none << none << none;
    QTest::newRow("beyond 32 bits is capped by the allocation")
        << QVariant(qint64(1) << 40) << QVariant(qint64(25)) << none << QVariant(qint64(25))
        << QVariant(qint64(25)) << none;
    // An unreadable quantity is a valid 0 and leaves the allocation of 5 as it was, unlike a
    // missing allocation, which leaves no quantity.
    QTest::newRow("abc ordered: 0") << QVariant(u"abc"_s) << QVariant(qint64(5)) << none
                                    << QVariant(qint64(0)) << QVariant(qint64(5)) << none;
}

void TestDraftLineQuantity::reopened()
{
    QFETCH(QVariant, ordered);
    QFETCH(QVariant, allocation);
    QFETCH(QVariant, inventory);
    QFETCH(QVariant, userInput);
    QFETCH(QVariant, availAllocation);
    QFETCH(QVariant, availInventory);
    const DraftLineQuantity::Amounts amounts =
        DraftLineQuantity::reopened(ordered, allocation, inventory);
    QCOMPARE(amounts.userInput, userInput);
    QCOMPARE(amounts.availAllocation, availAllocation);
    QCOMPARE(amounts.availInventory, availInventory);
}

QTEST_GUILESS_MAIN(TestDraftLineQuantity)
#include "tst_DraftLineQuantity.moc"
