/*
 * Covers what happens in the store behind the order list: removing server copies of orders already
 * held, replacing allocations from a data file, reopening a draft into working lines and
 * application state, and arranging orders as table rows. Helpers seed allocations and postal areas
 * without saving, so the tests save before they call the code under test. Two tests arm a commit
 * failure after that save and expect the store and the objects in memory to be as before. The
 * application, its context and the fault injection are reset around each row.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "orders/AllocationFileImport.h"
#include "orders/DraftReopening.h"
#include "orders/OrderDuplicates.h"
#include "orders/OrderListModel.h"
#include "orders/OrderListQuery.h"
#include "orders/OrderRequestPreparation.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertPresenter.h"
#include "security/DataFileContainer.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/OrderLineItem.h"
#include "store/StoreStack.h"
#include "store/TerritoryFSA.h"
#include "support/SampleOrders.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// The attributes that the duplicate rows vary. An empty {} in the third place gives a null
// QString, which is what marks a server copy.
struct Copy
{
    QString reference;
    QString status;
    QString uniqueReference; // null: a server copy
};
} // namespace

Q_DECLARE_METATYPE(QList<Copy>)

// The order list's store work without widgets and offline: duplicates, the allocation data
// file, a draft reopened, the rows of the table.
class TestOrderRequests : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void removeDuplicates_data();
    void removeDuplicates();
    void removeDuplicatesFailedSaveKeepsEverything();

    void allocationFile_data();
    void allocationFile();

    void draftShipTo();
    void draftLines();
    void draftPostalArea_data();
    void draftPostalArea();
    void draftRemovalFailureStartsNothing();

    void tableRows();

private:
    // Valid only between init() and cleanup(), because it goes through m_app. All helpers use this
    // one context, so a test sees the same objects as the code it calls.
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    QStringList references();
    // Takes variants so that a row can hold an id or amount as a text or as a number. It doesn't
    // save.
    void addAllocation(const QVariant& territory, const QVariant& product, const QVariant& left,
                       const QVariant& stock = qint64(30));
    // The shipping days are given as text. The caller has to save, as with addAllocation().
    void addPostalArea(const QString& fsa, const QString& territory, const QString& ground,
                       const QString& air);
    QList<ActiveOrder> workingLines();

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void TestOrderRequests::init()
{
    // Comes first, so that a commit failure armed by an earlier test can't strike while this
    // application starts.
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
}

void TestOrderRequests::cleanup()
{
    // Disarms a failure that was not used up before the application is torn down.
    StoreFaultInjection::reset();
    // The presenter is a shared instance that outlives the application object, so its state has to
    // be cleared separately.
    AlertPresenter::instance().reset();
    m_app.reset();
    m_sandbox.reset();
    Clock::useSystemTime();
    Clock::useSystemTimeZone();
    Localization::setPreferredLanguages({});
}

// Describes each stored order as reference, status and, if it has a unique reference, "own":
// "400731/New/own", or "5//own" when the status is absent. Sorting by reference and then status
// makes the list independent of the order of insertion.
QStringList TestOrderRequests::references()
{
    FetchRequest request(Order::entityName());
    request.setSortDescriptors({SortDescriptor(u"reference"_s), SortDescriptor(u"status"_s)});
    QStringList texts;
    for (const Order& order : ManagedObject::listAs<Order>(context().executeFetchRequest(request)))
        texts.append(order.reference() + u'/' + order.status() +
                     (order.unique_reference().isNull() ? u""_s : u"/own"_s));
    return texts;
}

void TestOrderRequests::addAllocation(const QVariant& territory, const QVariant& product,
                                      const QVariant& left, const QVariant& stock)
{
    Allocation row(context().insertNewObject(Allocation::entityName()));
    row.setValue(u"territoryid"_s, territory);
    row.setValue(u"territoryname"_s, u"Montréal-Nord"_s);
    row.setValue(u"productid"_s, product);
    // The name is built from the id's text form, so a numeric 20007 and the text "20007" give the
    // same name.
    row.setValue(u"productname"_s, QString(u"Product "_s + product.toString()));
    row.setValue(u"productdescription"_s, u"Boîte"_s);
    row.setValue(u"max_computed"_s, qint64(40));
    row.setValue(u"lowlevelquantity"_s, qint64(2));
    row.setValue(u"ordermax"_s, qint64(10));
    row.setValue(u"avail_allocation"_s, left);
    row.setValue(u"avail_inventory"_s, stock);
}

void TestOrderRequests::addPostalArea(const QString& fsa, const QString& territory,
                                      const QString& ground, const QString& air)
{
    TerritoryFSA area(context().insertNewObject(TerritoryFSA::entityName()));
    area.setValue(u"fsa"_s, fsa);
    area.setValue(u"territory_id"_s, territory);
    area.setValue(u"fsaGrnShipDays"_s, ground);
    area.setValue(u"fsaAirShipDays"_s, air);
}

// Sorted by product id, so that the tests can address the lines by position.
QList<ActiveOrder> TestOrderRequests::workingLines()
{
    FetchRequest request(ActiveOrder::entityName());
    request.setSortDescriptors({SortDescriptor(u"productid"_s)});
    return ManagedObject::listAs<ActiveOrder>(context().executeFetchRequest(request));
}

void TestOrderRequests::removeDuplicates_data()
{
    QTest::addColumn<QList<Copy>>("orders");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("left");
    const QString own = u"UUID-1"_s;
    // The order with a unique reference survives with its own status: it stays New although the
    // removed copy said Shipped.
    QTest::newRow("the server's copy of a stored order goes")
        << QList<Copy>{{u"400731"_s, u"New"_s, own}, {u"400731"_s, u"Shipped"_s, {}}} << 1
        << QStringList{u"400731/New/own"_s};
    // A draft is no match even with a unique reference, so the server's order stays and nothing is
    // removed.
    QTest::newRow("a draft with the same reference does not count")
        << QList<Copy>{{u"400731"_s, u"DRAFT"_s, own}, {u"400731"_s, u"Shipped"_s, {}}} << 0
        << QStringList{u"400731/DRAFT/own"_s, u"400731/Shipped"_s};
    QTest::newRow("other references stay")
        << QList<Copy>{{u"1"_s, u"New"_s, own}, {u"2"_s, u"Shipped"_s, {}}} << 0
        << QStringList{u"1/New/own"_s, u"2/Shipped"_s};
    // One copy of order 1 and two of order 2 make 3. The copy's status doesn't matter: for order 2
    // both the OnHold and the New one go.
    QTest::newRow("two stored orders, their copies go, both")
        << QList<Copy>{{u"1"_s, u"Shipped"_s, own},
                       {u"1"_s, u"Shipped"_s, {}},
                       {u"2"_s, u"New"_s, u"UUID-2"_s},
                       {u"2"_s, u"OnHold"_s, {}},
                       {u"2"_s, u"New"_s, {}}}
        << 3 << QStringList{u"1/Shipped/own"_s, u"2/New/own"_s};
    // An absent status must not be mistaken for a draft; the stored order still displaces its
    // copy.
    QTest::newRow("a stored order without a status counts")
        << QList<Copy>{{u"5"_s, QString(), own}, {u"5"_s, u"New"_s, {}}} << 1
        << QStringList{u"5//own"_s};
}

void TestOrderRequests::removeDuplicates()
{
    QFETCH(QList<Copy>, orders);
    QFETCH(int, removed);
    QFETCH(QStringList, left);
    // Each order gets exactly one line, so the number of lines left at the end must equal the
    // number of orders left.
    for (const Copy& copy : orders)
        SampleOrders::insert(context(), {.reference = copy.reference,
                                         .status = copy.status,
                                         .uniqueReference = copy.uniqueReference,
                                         .lines = {{u"Line"_s, qint64(1)}}});
    QVERIFY(context().save());
    QCOMPARE(OrderDuplicates::RemoveDuplicates(context()), removed);
    QCOMPARE(references(), left);
    // The copies' lines went with them.
    QCOMPARE(context().countForFetchRequest(FetchRequest(OrderLineItem::entityName())),
             qint64(left.size()));
}

void TestOrderRequests::removeDuplicatesFailedSaveKeepsEverything()
{
    SampleOrders::insert(context(),
                         {.reference = u"7"_s, .status = u"New"_s, .uniqueReference = u"U"_s});
    // Kept so that the same object can be examined after the failed save: its deletion has to be
    // undone in memory too.
    const Order copy =
        SampleOrders::insert(context(), {.reference = u"7"_s, .status = u"Shipped"_s});
    QVERIFY(context().save());
    // Armed after the samples are saved, since the failure hits the next commit. It strikes once,
    // which is why the second call below can succeed.
    StoreFaultInjection::failNthCommit(1);
    // Returns 0 although a duplicate was found: the count covers removals that were actually
    // saved.
    QCOMPARE(OrderDuplicates::RemoveDuplicates(context()), 0);
    QVERIFY(!copy.isDeleted());
    QCOMPARE(references(), (QStringList{u"7/New/own"_s, u"7/Shipped"_s}));
    // Nothing waits for the next save: it went back whole, and goes at the next appearance.
    QVERIFY(!context().hasChanges());
    QCOMPARE(OrderDuplicates::RemoveDuplicates(context()), 1);
}

void TestOrderRequests::allocationFile_data()
{
    QTest::addColumn<QByteArray>("file"); // "-": no file; "altered:" prefix: bytes changed
    QTest::addColumn<QStringList>("rows");
    const QStringList old{u"OLD"_s};
    // Two rows result from five entries. The product 7 appears as a text and as a number and gives
    // one row, P9 is missing from AvailableOrderItems and is left out, and the bare 3 is not an
    // object and is skipped.
    const QByteArray good = R"({"Territories":[{"AvailableOrderItems":[{"ProductId":"P1"},
        {"ProductId":7}],"Allocations":[{"TerritoryId":"T1","ProductId":"P1","Max":5},
        {"TerritoryId":"T1","ProductId":"7"},{"TerritoryId":"T1","ProductId":7},
        {"TerritoryId":"T1","ProductId":"P9"}, 3]}]})";
    QTest::newRow("a usable file replaces the rows") << good << QStringList{u"7"_s, u"P1"_s};
    QTest::newRow("no file") << QByteArray("-") << old;
    // The prefix is an instruction to allocationFile() and is removed there. The content itself is
    // the good file, so the changed byte alone must cause the refusal.
    QTest::newRow("altered") << QByteArray("altered:") + good << old;
    QTest::newRow("not JSON") << QByteArray("{\"Territories\":[") << old;
    QTest::newRow("of the wrong kind") << QByteArray(R"([{"Territories":[]}])") << old;
    // An empty list is treated like an unusable file, so it can't wipe the stored allocations.
    QTest::newRow("no territories") << QByteArray(R"({"Territories":[]})") << old;
    QTest::newRow("Territories not a list") << QByteArray(R"({"Territories":{"a":1}})") << old;
    QTest::newRow("an empty object") << QByteArray("{}") << old;
}

void TestOrderRequests::allocationFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    // An existing row shows whether the import replaced the table or left it alone: a successful
    // import removes OLD, a refused one keeps it.
    addAllocation(u"T0"_s, u"OLD"_s, qint64(1));
    QVERIFY(context().save());
    // The same value goes into writing the file and into importing it, so a refusal in these rows
    // comes from the file and not from a mismatch.
    const QString pass = textOrEmpty(m_app->storagePivot);
    const QString kind = QLatin1String(AllocationFileImport::kind);
    if (file != "-") {
        const bool altered = file.startsWith("altered:");
        // Drops the eight characters of "altered:" before the content is written.
        QVERIFY(DataFileContainer::writeDataFile(kind, altered ? file.mid(8) : file, pass));
        if (altered) {
            // Changes one byte in the middle of the stored file and writes everything back at the
            // same length. The XOR with a value other than zero guarantees a different byte. The
            // QFile closes at the end of this block, so the change is on disk before the import
            // reads it.
            QFile stored(DataFileContainer::dataFilePath(kind));
            QVERIFY(stored.open(QIODevice::ReadWrite));
            QByteArray bytes = stored.readAll();
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
            // Reading has moved the position to the end; without going back, the bytes would be
            // appended.
            stored.seek(0);
            stored.write(bytes);
        }
    }
    // The import reports success exactly when the row expects something other than the old
    // content.
    QCOMPARE(AllocationFileImport::popAllocDetailData(pass), rows != QStringList{u"OLD"_s});
    FetchRequest request(Allocation::entityName());
    request.setSortDescriptors({SortDescriptor(u"productid"_s)});
    QStringList products;
    for (const ManagedObject& row : context().executeFetchRequest(request))
        products.append(row.value(u"productid"_s).toString());
    QCOMPARE(products, rows);
}

void TestOrderRequests::draftShipTo()
{
    Order draft = SampleOrders::insert(context(), {.status = u"DRAFT"_s,
                                                   .projectcode = u"DRAFT"_s,
                                                   .firstName = u"Élise"_s,
                                                   .lastName = u"Bélanger"_s,
                                                   .postalCode = u"H2X 1Y4"_s});
    // The suite is filled in on purpose: the check below that its key is missing would prove
    // little with an empty attribute.
    draft.setShipping_suite(u"12"_s);
    draft.setShipping_city(u"Montréal"_s);
    draft.setShiptoid(u"IM-1"_s);
    draft.setShipping_addressid(u"SA-9"_s);
    const QMap<QString, QString> shipTo = DraftReopening::shipToDictionary(draft);
    // Fixes the number of keys, so an added or dropped entry is noticed even if no check below
    // names it.
    QCOMPARE(shipTo.size(), 15);
    QVERIFY(!shipTo.contains(u"suite"_s));
    QCOMPARE(shipTo.value(u"firstname"_s), u"Élise"_s);
    QCOMPARE(shipTo.value(u"city"_s), u"Montréal"_s);
    QCOMPARE(shipTo.value(u"postal"_s), u"H2X 1Y4"_s);
    // The keys don't follow the attribute names: this one is filled from shiptoid, and
    // shiptoaddressid from shipping_addressid.
    QCOMPARE(shipTo.value(u"identitymanagerid"_s), u"IM-1"_s);
    QCOMPARE(shipTo.value(u"shiptoaddressid"_s), u"SA-9"_s);
    // Absent attributes as the empty text.
    QVERIFY(shipTo.contains(u"fax"_s));
    // A missing key would pass this comparison as well, since a null and an empty QString are
    // equal. The check for the key above is what proves that the entry exists.
    QCOMPARE(shipTo.value(u"fax"_s), u""_s);
}

// Five draft lines meet four allocations and three survive. A is capped from 12 to 5, B finds its
// allocation but nothing left, and C finds a negative one. D belongs to another territory and E
// has no allocation, so neither comes back.
void TestOrderRequests::draftLines()
{
    addAllocation(u"T01"_s, u"20005"_s, qint64(5));
    addAllocation(u"T01"_s, qint64(20007), qint64(0)); // the server sent this id as a number
    // The draft holds this id as the text "20007", so the match must not depend on the kind.
    addAllocation(u"T01"_s, u"20009"_s, qint64(-2), qint64(-4));
    addAllocation(u"T02"_s, u"20011"_s, qint64(9)); // another territory
    const Order draft =
        SampleOrders::insert(context(), {.status = u"DRAFT"_s,
                                         .projectcode = u"DRAFT"_s,
                                         .territoryId = u"T01"_s,
                                         .lines = {{u"A"_s, u"12"_s, {}, {}, u"20005"_s},
                                                   {u"B"_s, qint64(3), {}, {}, u"20007"_s},
                                                   {u"C"_s, u"7.9"_s, {}, {}, u"20009"_s},
                                                   {u"D"_s, qint64(2), {}, {}, u"20011"_s},
                                                   {u"E"_s, qint64(1), {}, {}, u"99999"_s}}});
    QVERIFY(context().save());
    // The returned count includes lines that come back with a quantity of 0 or with none; only
    // lines without a matching allocation are missing.
    QCOMPARE(DraftReopening::restoreLines(context(), draft), 3);
    const QList<ActiveOrder> lines = workingLines();
    QCOMPARE(lines.size(), 3);
    // Capped by what is left; the product id as text; the allocation's own texts and amounts.
    QCOMPARE(lines.at(0).productid(), u"20005"_s);
    QCOMPARE(lines.at(0).value(u"user_input"_s), QVariant(qint64(5)));
    QCOMPARE(lines.at(0).value(u"territoryname"_s), QVariant(u"Montréal-Nord"_s));
    QCOMPARE(lines.at(0).value(u"max_computed"_s), QVariant(qint64(40)));
    // The 30 is the default stock of addAllocation(), carried over unchanged.
    QCOMPARE(lines.at(0).value(u"avail_inventory"_s), QVariant(qint64(30)));
    // Compares variants, so the id must have become a text: the allocation stores the number
    // 20007, which would not be equal.
    QCOMPARE(lines.at(1).value(u"productid"_s), QVariant(u"20007"_s));
    QCOMPARE(lines.at(1).value(u"user_input"_s), QVariant(qint64(0)));
    QCOMPARE(lines.at(1).value(u"avail_allocation"_s), QVariant(qint64(0)));
    // The line with a negative allocation is still restored, but its amounts are unset, which
    // differs from the 0 of the line before.
    QVERIFY(!lines.at(2).value(u"user_input"_s).isValid());
    QVERIFY(!lines.at(2).value(u"avail_allocation"_s).isValid());
    QVERIFY(!lines.at(2).value(u"avail_inventory"_s).isValid());
}

void TestOrderRequests::draftPostalArea_data()
{
    QTest::addColumn<QString>("postal");
    QTest::addColumn<QString>("shipType");
    QTest::addColumn<QString>("territory");
    QTest::addColumn<QString>("carrier");  // globalShipType; empty: not set
    QTest::addColumn<QString>("estimate"); // globalShipDays; empty: not set

    // "H2X 9Z9" is looked up by "H2X", which leads to territory T07 and 2 days by ground. The
    // estimate begins with a blank.
    QTest::newRow("six characters and a blank: the prefix finds it")
        << u"H2X 9Z9"_s << u"ground"_s << u"T07"_s << u"ground"_s << u" 2 day(s)"_s;
    QTest::newRow("the stored carrier in capitals: air")
        << u"H2X 9Z9"_s << u"Air"_s << u"T07"_s << u"air"_s << u" 1 day(s)"_s;
    // A stored type that is neither "air" nor "ground" is taken as air, so the estimate uses the
    // air days of the area, 1 and not 2.
    QTest::newRow("a carrier label counts as air")
        << u"H2X 9Z9"_s << u"Purolator"_s << u"T07"_s << u"air"_s << u" 1 day(s)"_s;
    QTest::newRow("an empty stored carrier reopens as ground")
        << u"H2X 9Z9"_s << QString() << u"T07"_s << u"ground"_s << u" 2 day(s)"_s;
    // A code shorter than three characters is still used as a prefix: "K1" finds the area K1A.
    QTest::newRow("two characters used whole")
        << u"K1"_s << u"ground"_s << u"T09"_s << u"ground"_s << u" 4 day(s)"_s;
    // The carrier column isn't compared in rows without an estimate; the body checks the stored
    // type instead.
    QTest::newRow("no postal area: the draft's own territory, no carrier")
        << u"V6B 1A1"_s << u"air"_s << u"T01"_s << u"air"_s << QString();
    // An empty text is a prefix of every code, so without special treatment this row would pick up
    // some postal area.
    QTest::newRow("an empty code matches nothing")
        << QString() << u"ground"_s << u"T01"_s << u"ground"_s << QString();
}

void TestOrderRequests::draftPostalArea()
{
    QFETCH(QString, postal);
    QFETCH(QString, shipType);
    QFETCH(QString, territory);
    QFETCH(QString, carrier);
    QFETCH(QString, estimate);
    addPostalArea(u"H2X"_s, u"T07"_s, u"2"_s, u"1"_s);
    addPostalArea(u"K1A"_s, u"T09"_s, u"4"_s, u"2"_s);
    // A neighbour of H2X that shares two characters. A lookup by fewer than three would also reach
    // T08 and its different days.
    addPostalArea(u"H2Z"_s, u"T08"_s, u"5"_s, u"3"_s);
    // A null column value is stored as an empty text, so these rows test empty attributes and not
    // absent ones.
    const Order draft =
        SampleOrders::insert(context(), {.status = u"DRAFT"_s,
                                         .projectcode = u"DRAFT"_s,
                                         .postalCode = postal.isNull() ? u""_s : postal,
                                         .territoryId = u"T01"_s,
                                         .shippingType = shipType.isNull() ? u""_s : shipType,
                                         .instructions = u"Porte arrière"_s});
    QVERIFY(context().save());
    QList<ManagedObject> found;
    DraftReopening::restore(nullptr, draft, &found);
    QCOMPARE(m_app->globalMode, std::optional<QString>(u"DRAFT"_s));
    QCOMPARE(m_app->globalOrderMO, ManagedObject(draft));
    QCOMPARE(m_app->globalHcpChosen, std::optional<QString>(u"EXISTING"_s));
    QCOMPARE(m_app->globalProductChosen, std::optional<QString>(u"NEW"_s));
    QCOMPARE(m_app->globalShipInfo, std::optional<QString>(u"Porte arrière"_s));
    // The territory in the user defaults comes from the postal area if one is found, otherwise
    // from the draft, here T01.
    QCOMPARE(UserDefaultKeys::territoryId.read(), std::optional<QString>(territory));
    // The estimate column doubles as a switch: an empty one means that no postal area is expected.
    QCOMPARE(found.isEmpty(), estimate.isEmpty());
    if (estimate.isEmpty()) {
        // Without a postal area the stored type stays as it is; nothing else is set.
        QCOMPARE(m_app->globalShipType,
                 std::optional<QString>(shipType.isNull() ? u""_s : shipType));
        QVERIFY(!m_app->globalShipDays);
        QVERIFY(!m_app->globalShipTypeSelected);
    } else {
        QCOMPARE(m_app->globalShipType, std::optional<QString>(carrier));
        QCOMPARE(m_app->globalShipDays, std::optional<QString>(estimate));
        // The type is kept twice, in lower case as the value and capitalised as the selected
        // label: "air" and "Air".
        QCOMPARE(m_app->globalShipTypeSelected,
                 std::optional<QString>(carrier == u"air"_s ? u"Air"_s : u"Ground"_s));
    }
}

// Preparing a draft first has to clear the working lines of the previous order. If that can't be
// saved, the whole preparation must stop with a message and leave everything as it was.
void TestOrderRequests::draftRemovalFailureStartsNothing()
{
    // Stands for a working line left from before. Its product differs from the draft's, so the
    // checks can tell an old line from a restored one.
    ActiveOrder left(context().insertNewObject(ActiveOrder::entityName()));
    left.setProductid(u"LEFT"_s);
    // Matches the draft's product, so the draft has a line that could be restored. That none
    // appears is due to the failure and not to a missing allocation.
    addAllocation(u"T01"_s, u"20005"_s, qint64(5));
    const Order draft =
        SampleOrders::insert(context(), {.status = u"DRAFT"_s,
                                         .projectcode = u"DRAFT"_s,
                                         .territoryId = u"T01"_s,
                                         .lines = {{u"A"_s, qint64(2), {}, {}, u"20005"_s}}});
    QVERIFY(context().save());
    QString shown;
    // Records the message that the store stack reports, to show that the failure is announced and
    // not just returned as false.
    QObject::connect(&m_app->storeStack(), &StoreStack::storeFailed,
                     [&shown](const QString& message) { shown = message; });
    // Comes after the save above, so the first commit made by prepareDraft() is the one that
    // fails.
    StoreFaultInjection::failNthCommit(1);
    QVERIFY(!OrderRequestPreparation::prepareDraft(nullptr, draft, {}, nullptr));
    QCOMPARE(shown, u"The local data could not be saved."_s);
    // The old line is there, in the store and in memory, and nothing of the draft was set.
    QVERIFY(!left.isDeleted());
    QCOMPARE(workingLines().size(), 1);
    QCOMPARE(workingLines().first().productid(), u"LEFT"_s);
    // Restoring a draft sets this to "DRAFT", as draftPostalArea() checks, so an empty value shows
    // that restoring didn't begin.
    QVERIFY(!m_app->globalMode);
}

void TestOrderRequests::tableRows()
{
    // One creation time for all orders, so that the reference alone decides the sequence: 3, 2, 1.
    const QDateTime now(QDate(2025, 3, 5), QTime(12, 0), QTimeZone::utc());
    // The lines are stored as B, A so that the later check for A as the first line proves the
    // sorting.
    SampleOrders::insert(context(), {.reference = u"3"_s,
                                     .status = u"New"_s,
                                     .created = now,
                                     .lines = {{u"B"_s, qint64(1)}, {u"A"_s, qint64(2)}}});
    SampleOrders::insert(context(), {.reference = u"2"_s, .status = u"New"_s, .created = now});
    SampleOrders::insert(
        context(),
        {.reference = u"1"_s, .status = u"New"_s, .created = now, .lines = {{u"C"_s, qint64(3)}}});
    QVERIFY(context().save());
    // The model receives plain pointers to the controller and the context. The controller is
    // declared before the model and therefore outlives it.
    FetchedResultsController controller(&context(),
                                        OrderListQuery::fetchRequest(OrderListQuery::All, {}));
    controller.setFetchesInBatches(true);
    QVERIFY(controller.performFetch());
    OrderListModel model;
    model.setController(&controller, &context());
    QCOMPARE(model.numberOfSections(), 3);
    // n + 2 rows a section: 4, 2, 3.
    QCOMPARE(model.rowCount(), 9);
    QCOMPARE(model.numberOfRowsInSection(1), 2);
    // Each section has a heading, its lines and a summary. The middle order has no lines, so its
    // summary follows the heading directly.
    const QList<OrderListModel::RowKind> kinds = {
        OrderListModel::RowKind::Heading, OrderListModel::RowKind::Line,
        OrderListModel::RowKind::Line,    OrderListModel::RowKind::Summary,
        OrderListModel::RowKind::Heading, OrderListModel::RowKind::Summary,
        OrderListModel::RowKind::Heading, OrderListModel::RowKind::Line,
        OrderListModel::RowKind::Summary};
    for (int row = 0; row < 9; ++row)
        QCOMPARE(model.kindOfRow(row), kinds.at(row));
    // Section 0 fills rows 0 to 3 and section 1 rows 4 and 5, so table row 5 is the second row of
    // section 1.
    QCOMPARE(model.indexPathForRow(5).section, 1);
    QCOMPARE(model.indexPathForRow(5).row, 1);
    // The reverse mapping: section 2 starts at row 6, so its row 1 is table row 7.
    QCOMPARE(model.rowForIndexPath(2, 1), 7);
    QCOMPARE(model.orderAt(0).reference(), u"3"_s);
    QCOMPARE(model.linesAt(0).first().stored_product_name(), u"A"_s);
    // Row 3 closes the first section, and its data under this role is the text by which a summary
    // row is recognised.
    QCOMPARE(model.index(3).data(Qt::UserRole + 1).toString(), u"_summary"_s);

    // A line added elsewhere: the next reload counts it.
    SampleOrders::insert(
        context(),
        {.reference = u"4"_s, .status = u"New"_s, .created = now, .lines = {{u"D"_s, qint64(1)}}});
    QVERIFY(context().save());
    // The fetch has to come before the reload, which then rebuilds the rows from the controller's
    // new sections.
    QVERIFY(controller.performFetch());
    model.reload();
    QCOMPARE(model.numberOfSections(), 4);
    // The new order with one line adds a section of three rows to the nine there were.
    QCOMPARE(model.rowCount(), 12);
}

QTEST_GUILESS_MAIN(TestOrderRequests)
#include "tst_OrderRequests.moc"
