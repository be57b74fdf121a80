#include "app/AppDelegate.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "store/Order.h"
#include "store/OrderVocabulary.h"
#include "store/PendingOrders.h"
#include "store/StoreStack.h"
#include "support/TestSandbox.h"
#include "sync/PendingUpload.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The removal of the records the back end accepted: only waiting records go, and when the store
// refuses the removal they stay whole and waiting, also for every later save.
class tst_PendingUpload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void removeAccepted_data();
    void removeAccepted();

private:
    qint64 waiting(ManagedObjectContext& context) { return PendingOrders::count(context); }
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void tst_PendingUpload::init()
{
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
    ManagedObjectContext& context = *m_app->managedObjectContext();
    for (const QString& code :
         {OrderVocabulary::projectCodeOffline(), OrderVocabulary::projectCodeError(),
          OrderVocabulary::projectCodeDraft()}) {
        Order order(context.insertNewObject(Order::entityName()));
        order.setProjectcode(code);
        order.setUnique_reference(u"U-"_s + code);
    }
    QVERIFY(context.save());
}

void tst_PendingUpload::cleanup()
{
    StoreFaultInjection::reset();
    m_app.reset();
    m_sandbox.reset();
}

void tst_PendingUpload::removeAccepted_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("removed");
    QTest::newRow("both removed") << QString() << 2;
    QTest::newRow("the read fails") << u"read"_s << 0;
    QTest::newRow("a delete fails") << u"write"_s << 0;
    QTest::newRow("the commit fails") << u"commit"_s << 0;
}

void tst_PendingUpload::removeAccepted()
{
    QFETCH(QString, fault);
    QFETCH(int, removed);
    ManagedObjectContext& context = *m_app->managedObjectContext();
    if (fault == u"read"_s)
        StoreFaultInjection::failNthRead(1);
    else if (fault == u"write"_s)
        StoreFaultInjection::failNthWrite(1);
    else if (fault == u"commit"_s)
        StoreFaultInjection::failNthCommit(1);
    // The draft shares no reference with them, and is never an upload's to remove anyway.
    QCOMPARE(PendingUpload::removeAccepted(context, {u"U-OFFLINE"_s, u"U-ERROR"_s, u"U-DRAFT"_s}),
             removed);
    StoreFaultInjection::reset();
    QCOMPARE(waiting(context), 2 - removed);
    // What the representative was told holds: a later save takes no removal along.
    context.insertNewObject(Order::entityName()).setValue(u"reference"_s, u"later"_s);
    QVERIFY(context.save());
    StoreStack other;
    QCOMPARE(waiting(*other.managedObjectContext()), 2 - removed);
    QCOMPARE(other.managedObjectContext()->countForFetchRequest(FetchRequest(Order::entityName())),
             4 - removed);
}

QTEST_MAIN(tst_PendingUpload)
#include "tst_PendingUpload.moc"
