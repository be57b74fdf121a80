/*
 * Stores orders with chosen statuses, counts them through OrderStatusCounts and compares the total
 * and the four groups. init() and cleanup() run around each data row, so every row starts from an
 * empty store of its own. The groups need not add up to the total: an order whose status fits no
 * group still counts there, and only the exact status DRAFT is left out of both.
 */
#include "dashboard/OrderStatusCounts.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "store/Order.h"
#include "store/StoreStack.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The five counts of the Home screen's graphs from the stored orders' statuses.
class tst_OrderStatusCounts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void counts_data();
    void counts();
    void failedReadGivesNoCounts();

private:
    // Declared before the stack so that it is destroyed after it, should cleanup() not have
    // emptied both.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<StoreStack> m_stack;
};

void tst_OrderStatusCounts::init()
{
    // The sandbox comes first because it points the application's folders at a temporary root
    // before the stack is made.
    m_sandbox = std::make_unique<TestSandbox>();
    m_stack = std::make_unique<StoreStack>();
}

void tst_OrderStatusCounts::cleanup()
{
    // cleanup() runs even when a failed check has ended the test early, so an injected fault
    // cannot reach the next test.
    StoreFaultInjection::reset();
    // The stack goes before the sandbox, while the temporary folders still exist.
    m_stack.reset();
    m_sandbox.reset();
}

void tst_OrderStatusCounts::counts_data()
{
    QTest::addColumn<QVariantList>("statuses"); // an invalid value: no status
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QList<qint64>>("groups");
    const QVariant none;
    QTest::newRow("nothing stored") << QVariantList{} << 0LL << QList<qint64>{0, 0, 0, 0};
    QTest::newRow("drafts only") << QVariantList{u"DRAFT"_s, u"DRAFT"_s} << 0LL
                                 << QList<qint64>{0, 0, 0, 0};
    // Disbursement belongs to no group, so the total is 2 while the groups add up to 1.
    QTest::newRow("one new, one disbursement")
        << QVariantList{u"New"_s, u"Disbursement"_s} << 2LL << QList<qint64>{1, 0, 0, 0};
    QTest::newRow("every in-progress status")
        << QVariantList{u"Active"_s, u"New"_s, u"ReadyForShipping"_s, u"SentToWarehouse"_s} << 4LL
        << QList<qint64>{4, 0, 0, 0};
    // Of six orders the draft is left out, which gives 5; CallReport fits no group, so the groups
    // add up to 4.
    QTest::newRow("one of each group, a call report, a draft")
        << QVariantList{u"Active"_s,    u"OnHold"_s,     u"Shipped"_s,
                        u"Cancelled"_s, u"CallReport"_s, u"DRAFT"_s}
        << 5LL << QList<qint64>{1, 1, 1, 1};
    // Statuses are matched exactly: "draft" in small letters is not a draft here, so it counts and
    // the total is 3.
    QTest::newRow("letter case differs: counted in the total only")
        << QVariantList{u"onhold"_s, u"SHIPPED"_s, u"draft"_s} << 3LL << QList<qint64>{0, 0, 0, 0};
    QTest::newRow("no status: counted in the total")
        << QVariantList{none, none, u"Shipped"_s} << 3LL << QList<qint64>{0, 0, 1, 0};
    QTest::newRow("all shipped") << QVariantList{u"Shipped"_s, u"Shipped"_s, u"Shipped"_s} << 3LL
                                 << QList<qint64>{0, 0, 3, 0};
}

void tst_OrderStatusCounts::counts()
{
    QFETCH(QVariantList, statuses);
    QFETCH(qint64, total);
    QFETCH(QList<qint64>, groups);
    ManagedObjectContext& context = *m_stack->managedObjectContext();
    for (const QVariant& status : statuses) {
        ManagedObject order = context.insertNewObject(Order::entityName());
        // For an invalid value the attribute is left unset, which gives an order without a status
        // and not one with an empty text.
        if (status.isValid())
            order.setValue(u"status"_s, status);
    }
    QVERIFY(context.save());

    const std::optional<OrderStatusCounts::Counts> counts = OrderStatusCounts::count(context);
    QVERIFY(counts.has_value());
    QCOMPARE(counts->total, total);
    // Groups are numbered from 1, the expected list from 0.
    for (int group = 1; group <= OrderStatusCounts::groupCount; ++group)
        QCOMPARE(counts->group(group), groups.at(group - 1));
}

void tst_OrderStatusCounts::failedReadGivesNoCounts()
{
    ManagedObjectContext& context = *m_stack->managedObjectContext();
    context.insertNewObject(Order::entityName()).setValue(u"status"_s, u"Shipped"_s);
    QVERIFY(context.save());
    // Set after the save, so that the fault is in place for the count and not for the preparation.
    StoreFaultInjection::failNthRead(1);
    // A failed read must not look like a store without orders, so the result is no value instead
    // of zeros.
    QVERIFY(!OrderStatusCounts::count(context).has_value());
    StoreFaultInjection::reset();
    // The same stored order is counted once the fault is gone, so the failure left nothing behind
    // in the context.
    QCOMPARE(OrderStatusCounts::count(context)->group(3), 1);
}

QTEST_GUILESS_MAIN(tst_OrderStatusCounts)
#include "tst_OrderStatusCounts.moc"
