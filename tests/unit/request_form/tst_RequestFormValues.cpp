/*
 * Checks how RequestFormValues keeps, ends and discards the request that is stored in the global
 * fields of AppDelegate. Each test fills those fields, calls one static function and reads the
 * fields, the user defaults, the drawn signature or the number of stored orders afterwards. init
 * gives every run a new sandbox and delegate, so the store starts without orders and the counts
 * can be exact. The signature is static state of SignatureControl and outlives the delegate, so
 * cleanup clears it separately.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "orders/SignatureControl.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/RequestFormValues.h"
#include "store/Order.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The request kept between form instances: what a form keeps before a picker (the draft only
// when it holds one), the end of the request, and the removal of the draft being edited.
class TestRequestFormValues : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void retainKeepsTheDraftOfASecondTrip();
    void retainWithHiddenRows();
    void removeValues();
    void removeDraft_data();
    void removeDraft();

private:
    Order draft();
    qint64 orderCount();

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

// The forced status is written before the delegate is created, so it is already there at launch.
void TestRequestFormValues::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
}

// The delegate goes before the sandbox, and the signature is cleared last because neither of them
// owns it.
void TestRequestFormValues::cleanup()
{
    m_app.reset();
    m_sandbox.reset();
    SignatureControl::clearSignature();
}

// Stores an order marked as a draft. The save makes it part of the stored data before the function
// under test runs, and two calls give two separate orders with equal fields.
Order TestRequestFormValues::draft()
{
    Order order(m_app->managedObjectContext()->insertNewObject(Order::entityName()));
    order.setValue(u"projectcode"_s, u"DRAFT"_s);
    order.setValue(u"status"_s, u"DRAFT"_s);
    m_app->managedObjectContext()->save();
    return order;
}

// Counts every order in the store, not just drafts, so a test must know all the orders it has
// created.
qint64 TestRequestFormValues::orderCount()
{
    return m_app->managedObjectContext()->countForFetchRequest(FetchRequest(Order::entityName()));
}

void TestRequestFormValues::retainKeepsTheDraftOfASecondTrip()
{
    const Order reopened = draft();
    // The first form holds the draft it reopened.
    RequestFormValues::retainValues(reopened, u"Back door"_s, u"Air"_s, u" 3 day(s)"_s);
    QCOMPARE(m_app->globalOrderMO, ManagedObject(reopened));
    QCOMPARE(m_app->globalShipInfo, OptionalText(u"Back door"_s));
    QCOMPARE(m_app->globalShipTypeSelected, OptionalText(u"Air"_s));
    QCOMPARE(m_app->globalShipDays, OptionalText(u" 3 day(s)"_s));
    // The form after the picker holds none: the draft reference stays for Done to replace.
    RequestFormValues::retainValues(ManagedObject(), u"Side door"_s, u"Ground"_s, u" 2 day(s)"_s);
    QCOMPARE(m_app->globalOrderMO, ManagedObject(reopened));
    QCOMPARE(m_app->globalShipInfo, OptionalText(u"Side door"_s));
}

// A form whose rows are hidden passes no texts, and that absence is stored too: the earlier "Back
// door" is cleared and not kept, unlike the order reference in the test above.
void TestRequestFormValues::retainWithHiddenRows()
{
    m_app->globalShipInfo = u"Back door"_s;
    RequestFormValues::retainValues(ManagedObject(), std::nullopt, std::nullopt, std::nullopt);
    QCOMPARE(m_app->globalShipInfo, OptionalText());
    QCOMPARE(m_app->globalShipTypeSelected, OptionalText());
    QCOMPARE(m_app->globalShipDays, OptionalText());
}

// Every field gets a value first, so an empty one afterwards can only come from the call. Fields
// that must survive are filled as well and compared at the end.
void TestRequestFormValues::removeValues()
{
    m_app->globalMode = u"DRAFT"_s;
    m_app->globalHcpChosen = u"EXISTING"_s;
    m_app->globalProductChosen = u"EXISTING"_s;
    m_app->globalOrderMO = draft();
    m_app->globalHcpDictionary = {{u"lastname"_s, u"Roy"_s}};
    m_app->globalProductsRmv = QStringList{u"1"_s};
    m_app->globalProductsScrn = QStringList{u"1"_s};
    m_app->globalShipDays = u" 2 day(s)"_s;
    m_app->globalShipInfo = u"Back door"_s;
    m_app->globalShipType = u"air"_s;
    m_app->globalShipTypeSelected = u"Air"_s;
    UserDefaultKeys::territoryId.write(u"T01"_s);
    UserDefaultKeys::fsaGroundShipDays.write(u"2"_s);
    UserDefaultKeys::fsaAirShipDays.write(u"1"_s);
    SignatureControl pad;
    // Rendering the control is enough to give the global coordinates a value. The check that
    // follows makes sure of it, since otherwise the later test for no value would prove nothing.
    pad.grab();
    QVERIFY(SignatureControl::globsigCoordinates().has_value());

    RequestFormValues::removeValues();
    QCOMPARE(m_app->globalMode, OptionalText());
    QCOMPARE(m_app->globalHcpChosen, OptionalText());
    QCOMPARE(m_app->globalProductChosen, OptionalText());
    // Only the reference is dropped here; deleting the order itself is the work of removeDraft.
    QVERIFY(m_app->globalOrderMO.isNull());
    QVERIFY(m_app->globalHcpDictionary.isEmpty());
    QCOMPARE(m_app->globalProductsRmv, std::optional<QStringList>());
    QCOMPARE(m_app->globalProductsScrn, std::optional<QStringList>());
    QCOMPARE(m_app->globalShipDays, OptionalText());
    // The defaults must be gone as keys, not merely hold an empty text.
    QVERIFY(!UserDefaultKeys::territoryId.exists());
    QVERIFY(!UserDefaultKeys::fsaGroundShipDays.exists());
    QVERIFY(!UserDefaultKeys::fsaAirShipDays.exists());
    QVERIFY(!SignatureControl::globsigCoordinates().has_value());
    // The instructions and the carrier stay for the next request.
    QCOMPARE(m_app->globalShipInfo, OptionalText(u"Back door"_s));
    QCOMPARE(m_app->globalShipType, OptionalText(u"air"_s));
    QCOMPARE(m_app->globalShipTypeSelected, OptionalText(u"Air"_s));
}

// Two drafts exist in each row, so left is 2 when nothing is deleted and 1 when one is.
void TestRequestFormValues::removeDraft_data()
{
    QTest::addColumn<int>("held"); // 0 none, 1 the draft, 2 a draft deleted already
    QTest::addColumn<qint64>("left");
    QTest::newRow("the draft") << 1 << qint64(1);
    QTest::newRow("no order: nothing") << 0 << qint64(2);
    // The count is 1 because the test deleted the draft itself; a second deletion reaching the
    // other draft would leave 0.
    QTest::newRow("already deleted: nothing") << 2 << qint64(1);
}

// The two drafts have the same field values, so the right one can be found only through
// globalOrderMO and not by its status or project code.
void TestRequestFormValues::removeDraft()
{
    QFETCH(int, held);
    QFETCH(qint64, left);
    const Order kept = draft();
    const Order edited = draft();
    if (held == 1)
        m_app->globalOrderMO = edited;
    // The global field keeps pointing at an order whose deletion is already saved, and removeDraft
    // has to cope with that stale reference.
    if (held == 2) {
        m_app->globalOrderMO = edited;
        m_app->managedObjectContext()->deleteObject(edited);
        m_app->managedObjectContext()->save();
    }
    RequestFormValues::removeDraft();
    QCOMPARE(orderCount(), left);
    // The count alone would not show which of the two drafts was removed.
    QVERIFY(!kept.isDeleted());
}

QTEST_MAIN(TestRequestFormValues)
#include "tst_RequestFormValues.moc"
