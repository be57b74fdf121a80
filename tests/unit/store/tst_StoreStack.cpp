/*
 * Exercises the application's SQLite store from end to end through StoreStack and the typed
 * classes over its model. A stack opens its file only when managedObjectContext() is first called,
 * so tests attach their storeFailed spy before that call. Rows go from the context through
 * saveContext() or save() into the file, and some tests then read the file back through a second
 * coordinator, so that values held in memory cannot hide a fault in storage. init() and cleanup()
 * give each run its own sandbox and clear injected faults, which keeps the tests independent of
 * their order.
 */
#include "platform/foundation/Paths.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreFaultInjection.h"
#include "store/ActiveOrder.h"
#include "store/HealthCareProfessional.h"
#include "store/KestrovaModel.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/OrderTemplate.h"
#include "store/OrderTemplateLine.h"
#include "store/OrderVocabulary.h"
#include "store/PendingOrders.h"
#include "store/SharedFetches.h"
#include "store/StoreStack.h"
#include "store/TerritoryFSA.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// The current model without one attribute: what an older version of the application wrote.
std::shared_ptr<ManagedObjectModel> modelWithout(const QString& entityName,
                                                 const QString& attribute)
{
    // The older model is built as a new object, entity by entity, so the current one stays whole.
    // An entity or attribute name that matches nothing gives a full copy without complaint, and a
    // test using it would no longer start from an older store.
    const auto current = KestrovaModel::create();
    auto older = std::make_shared<ManagedObjectModel>(current->name());
    for (int e = 0; e < current->entityCount(); ++e) {
        const EntityDescription& source = current->entityAt(e);
        EntityDescription& target = older->addEntity(source.name());
        for (const AttributeDescription& a : source.attributes()) {
            // An attribute is dropped only when both names match, so one of the same name in
            // another entity is kept.
            if (source.name() != entityName || a.name() != attribute)
                target.addAttribute(a.name(), a.kind());
        }
        for (const RelationshipDescription& r : source.relationships()) {
            // Only to-many relationships carry their delete rule across; a to-one gets whatever
            // rule addToOne() sets by itself.
            if (r.isToMany())
                target.addToMany(r.name(), r.destinationEntityName(), r.inverseName(),
                                 r.deleteRule());
            else
                target.addToOne(r.name(), r.destinationEntityName(), r.inverseName());
        }
    }
    return older;
}

// A file that cannot be opened and an empty file both give an empty array, so compare the result
// with non-empty bytes to tell a failure apart.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Leaves the order unsaved in the context; the caller decides when to save. The project code is a
// QVariant so that a test can also store a missing value, and the default null reference leaves
// that attribute unset.
Order insertOrder(ManagedObjectContext& context, const QVariant& projectcode,
                  const QString& reference = QString())
{
    Order order(context.insertNewObject(Order::entityName()));
    order.setValue(u"projectcode"_s, projectcode);
    order.setReference(reference);
    return order;
}
} // namespace

// The application's store: the stack, the model's rules and the shared fetches.
class TestStoreStack : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this pair around each test function, and around each single row of the
    // data-driven ones.
    void init();
    void cleanup();

    void stackOpensOneStoreInDocuments();
    void modelKeepsItsNamesAndRules();
    void saveContextWithoutChangesDoesNothing();
    void ordersAndTemplatesCascadeToTheirLines();
    void pendingOrderCount();
    void orderSort();
    void draftInProgress_data();
    void draftInProgress();
    void postalAreaLookup_data();
    void postalAreaLookup();
    void workingLineAndAllocationFetches();
    void hcpSectionsAndIndexTitles();
    void typedAccessors();
    void olderStoreOpensWithItsRows();
    void corruptedStoreReportsAndStaysUntouched();
    void failedSaveReportsAndKeepsTheFile();

private:
    // Held by pointer because one test object serves the whole run, while each test needs a new
    // sandbox.
    std::unique_ptr<TestSandbox> m_sandbox;
};

void TestStoreStack::init()
{
    // Faults are armed through static calls and so belong to no single test; without the reset,
    // one left armed could strike in the next test.
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
}

void TestStoreStack::cleanup()
{
    StoreFaultInjection::reset();
    // The stacks are locals of the test functions, so they are gone by now, even when a failed
    // check returned early.
    m_sandbox.reset();
}

void TestStoreStack::stackOpensOneStoreInDocuments()
{
    StoreStack stack;
    QSignalSpy failed(&stack, &StoreStack::storeFailed);
    // Building the stack opens nothing; the first managedObjectContext() call below does, and
    // later calls return the same context.
    QVERIFY(!stack.hasContext());
    ManagedObjectContext* context = stack.managedObjectContext();
    QVERIFY(context);
    QCOMPARE(stack.managedObjectContext(), context);
    QVERIFY(stack.isStoreOpen());
    QCOMPARE(stack.managedObjectModel()->name(), u"Kestrova_iOS"_s);
    QCOMPARE(stack.applicationDocumentsDirectory(), Paths::documentsDirectory());
    QCOMPARE(stack.storeFilePath(),
             QDir(Paths::documentsDirectory()).filePath(u"Kestrova_iOS.sqlite"_s));
    QVERIFY(QFile::exists(stack.storeFilePath()));
    // On Unix, Qt also reports the current user's rights through the User flags, so these are
    // masked out first. What is left must be exactly read and write for the owner: a single group
    // or other bit fails the test.
    QCOMPARE(QFile::permissions(stack.storeFilePath()) &
                 ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(context->persistentStoreCoordinator(), stack.persistentStoreCoordinator());
    QCOMPARE(failed.count(), 0);
}

void TestStoreStack::modelKeepsItsNamesAndRules()
{
    const auto model = KestrovaModel::create();
    QString error;
    QVERIFY2(model->validate(&error), qPrintable(error));
    // entity() returns null for an unknown name, which is how these two are shown to be absent
    // from the model.
    QVERIFY(!model->entity(u"OrderFacility"_s));
    QVERIFY(!model->entity(u"CRS_Hcp"_s));
    // The ship-day attributes carry the plural names.
    const EntityDescription* fsa = model->entity(TerritoryFSA::entityName());
    QVERIFY(fsa->attributeIndex(u"fsaGrnShipDays"_s) >= 0);
    QVERIFY(fsa->attributeIndex(u"fsaAirShipDays"_s) >= 0);
    QVERIFY(fsa->attributeIndex(u"fsaGrnShipDay"_s) < 0);

    // Both names must exist in the model, as the entity pointer and the index are used without a
    // check.
    const auto rule = [&](const QString& entity, const QString& relationship) {
        const EntityDescription* e = model->entity(entity);
        return e->relationships().at(e->relationshipIndex(relationship)).deleteRule();
    };
    using Rule = RelationshipDescription::DeleteRule;
    // Cascade on the header's side and Nullify on the line's side mean that deleting a header
    // takes its lines along, while deleting a line only unlinks it.
    // ordersAndTemplatesCascadeToTheirLines() plays this through on real rows.
    QCOMPARE(rule(u"Order"_s, u"toOrderDetails"_s), Rule::Cascade);
    QCOMPARE(rule(u"OrderLineItem"_s, u"toOrderHeader"_s), Rule::Nullify);
    QCOMPARE(rule(u"OrderTemplate"_s, u"toOrdTempDetails"_s), Rule::Cascade);
    QCOMPARE(rule(u"OrderTemplateLine"_s, u"toOrdTempHdr"_s), Rule::Nullify);
    QCOMPARE(rule(u"Territory"_s, u"toFSA"_s), Rule::Nullify);
    QCOMPARE(rule(u"AllocationHeader"_s, u"toAllocDetails"_s), Rule::Nullify);

    const EntityDescription* credentials = model->entity(u"Tokenized_Credentials"_s);
    QCOMPARE(
        credentials->attributes().at(credentials->attributeIndex(u"sync_data_report"_s)).kind(),
        AttributeDescription::Kind::Transformable);
}

void TestStoreStack::saveContextWithoutChangesDoesNothing()
{
    StoreStack stack;
    QSignalSpy failed(&stack, &StoreStack::storeFailed);
    QVERIFY(stack.saveContext());
    QVERIFY(!stack.hasContext()); // saving does not open a store that nobody used
    // Asking for the path does not create the file either, which other tests rely on to prepare a
    // file before a stack opens it.
    QVERIFY(!QFile::exists(stack.storeFilePath()));

    ManagedObjectContext* context = stack.managedObjectContext();
    // The spy needs an existing context, so it can only be attached once the stack is open. From
    // here a save without changes must emit nothing, and the save after the insert exactly one
    // didSave.
    QSignalSpy saved(context, &ManagedObjectContext::didSave);
    QVERIFY(stack.saveContext());
    QCOMPARE(saved.count(), 0);
    insertOrder(*context, u"DRAFT"_s);
    QVERIFY(stack.saveContext());
    QCOMPARE(saved.count(), 1);
    QVERIFY(!context->hasChanges());
    QCOMPARE(failed.count(), 0);
}

void TestStoreStack::ordersAndTemplatesCascadeToTheirLines()
{
    StoreStack stack;
    ManagedObjectContext& context = *stack.managedObjectContext();
    Order order = insertOrder(context, u"OFFLINE"_s);
    Order other = insertOrder(context, u"OFFLINE"_s);
    for (int i = 0; i < 2; ++i) {
        OrderLineItem line(context.insertNewObject(OrderLineItem::entityName()));
        // The names are given in reverse, P1 and then P0, so that finding P0 first below proves
        // the sort and not the order of insertion.
        line.setStored_product_name(u"P%1"_s.arg(1 - i));
        // Here the link is set from the order's side, and further down from the line's side. Both
        // directions must keep the inverse up to date, which the checks on toOrderHeader() and
        // toOrdTempDetails() confirm.
        order.addToOrderDetailsObject(line);
    }
    OrderLineItem otherLine(context.insertNewObject(OrderLineItem::entityName()));
    otherLine.setToOrderHeader(other);
    OrderTemplate templ(context.insertNewObject(OrderTemplate::entityName()));
    OrderTemplateLine templLine(context.insertNewObject(OrderTemplateLine::entityName()));
    templLine.setToOrdTempHdr(templ);
    QVERIFY(context.save());

    const QList<OrderLineItem> sorted =
        order.toOrderDetails({SortDescriptor(u"stored_product_name"_s)});
    QCOMPARE(sorted.size(), 2);
    QCOMPARE(sorted.at(0).stored_product_name(), u"P0"_s);
    QVERIFY(sorted.at(0).toOrderHeader() == order);
    QCOMPARE(templ.toOrdTempDetails().size(), 1);

    // A line removed alone leaves its order.
    QVERIFY(context.deleteObject(sorted.at(1)));
    // The order's collection shrinks from 2 to 1 at once, before any save.
    QVERIFY(!order.isDeleted());
    QCOMPARE(order.toOrderDetails().size(), 1);

    QVERIFY(context.deleteObject(order));
    QVERIFY(context.deleteObject(templ));
    // The cascade also takes effect within deleteObject(), so the lines already count as deleted
    // before the save.
    QVERIFY(sorted.at(0).isDeleted());
    QVERIFY(templLine.isDeleted());
    QVERIFY(context.save());
    // Of three order lines, one was deleted alone and one went with its order; the line of the
    // other order must be the one that remains.
    QCOMPARE(context.countForFetchRequest(FetchRequest(OrderLineItem::entityName())), qint64(1));
    QCOMPARE(context.countForFetchRequest(FetchRequest(OrderTemplateLine::entityName())),
             qint64(0));
    QVERIFY(!otherLine.isDeleted());
}

void TestStoreStack::pendingOrderCount()
{
    StoreStack stack;
    ManagedObjectContext& context = *stack.managedObjectContext();
    // Of these seven codes just OFFLINE and ERROR count as pending, hence 2. The lower-case
    // "offline" shows that the code is compared exactly, and the empty and missing codes must not
    // slip in.
    for (const QVariant& code :
         {QVariant(u"OFFLINE"_s), QVariant(u"ERROR"_s), QVariant(u"DRAFT"_s), QVariant(u"TEMP"_s),
          QVariant(u""_s), QVariant(), QVariant(u"offline"_s)})
        insertOrder(context, code);
    QVERIFY(context.save());
    // Starts as false, so the check below passes only if count() sets it.
    bool ok = false;
    QCOMPARE(PendingOrders::count(context, &ok), qint64(2));
    QVERIFY(ok);
    // Unsaved rows count too: the badge follows the form's offline save at once.
    insertOrder(context, OrderVocabulary::projectCodeOffline());
    QCOMPARE(PendingOrders::count(context), qint64(3));
    // The request and the count must agree, unsaved row included: 2 saved and 1 new make 3.
    QCOMPARE(context.executeFetchRequest(PendingOrders::fetchRequest()).size(), 3);
}

void TestStoreStack::orderSort()
{
    StoreStack stack;
    ManagedObjectContext& context = *stack.managedObjectContext();
    const QDateTime base(QDate(2024, 2, 1), QTime(10, 0), Qt::UTC);
    // Each pair is a reference and the minutes after the base time. The two equal references
    // differ in time alone, which makes the creation date decide between them.
    const QList<std::pair<QString, int>> rows = {
        {u"10"_s, 0},        {u"9"_s, 0},     {u"100"_s, 0}, {u"999999999"_s, 1},
        {u"999999999"_s, 2}, {u"ERROR"_s, 0}, {QString(), 0}};
    for (const auto& [reference, minutes] : rows) {
        Order order = insertOrder(context, u""_s, reference);
        order.setDatecreated(base.addSecs(minutes * 60));
        // Reference and minutes joined identify each row in the result: "999999999" at minute 2
        // becomes "9999999992", and the row without a reference becomes "0".
        order.setOrderid(reference + QString::number(minutes));
    }
    const QList<Order> sorted = ManagedObject::listAs<Order>(
        context.executeFetchRequest(SharedFetches::orderListRequest()));
    QStringList order;
    for (const Order& o : sorted)
        order.append(o.orderid());
    // References run downwards with digits compared as numbers: ERROR, 999999999, 100, 10, 9, and
    // last the missing one. A plain text order would put 9 ahead of 100. Between equal references
    // the newer row comes first, so minute 2 precedes minute 1.
    QCOMPARE(order, (QStringList{u"ERROR0"_s, u"9999999992"_s, u"9999999991"_s, u"1000"_s, u"100"_s,
                                 u"90"_s, u"0"_s}));
}

void TestStoreStack::draftInProgress_data()
{
    // "stored" is the shipping address id on the order, "asked" the one passed to the lookup.
    QTest::addColumn<QString>("projectcode");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("expected");

    QTest::newRow("same address") << "DRAFT"
                                  << "SA-12"
                                  << "SA-12" << true;
    QTest::newRow("case ignored") << "DRAFT"
                                  << "SA-12"
                                  << "sa-12" << true;
    // Containment is enough: "SA-1" lies within "SA-12", so the draft is found although the ids
    // differ. The next row shows that "SA-13" does not.
    QTest::newRow("contained") << "DRAFT"
                               << "SA-12"
                               << "SA-1" << true;
    QTest::newRow("other address") << "DRAFT"
                                   << "SA-12"
                                   << "SA-13" << false;
    QTest::newRow("not a draft") << "OFFLINE"
                                 << "SA-12"
                                 << "SA-12" << false;
    // The address ignores case but the project code does not, so "draft" is no draft.
    QTest::newRow("draft code is exact") << "draft"
                                         << "SA-12"
                                         << "SA-12" << false;
    // An empty id must not count as contained in every address, or any draft at all would be
    // reported.
    QTest::newRow("HCP without address id") << "DRAFT"
                                            << "SA-12"
                                            << "" << false;
}

void TestStoreStack::draftInProgress()
{
    QFETCH(QString, projectcode);
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, expected);

    StoreStack stack;
    ManagedObjectContext& context = *stack.managedObjectContext();
    Order order = insertOrder(context, projectcode);
    order.setShipping_addressid(stored);
    // The order was never saved, so the lookup must see pending inserts as well.
    QCOMPARE(SharedFetches::hasDraftInProgress(context, asked), expected);
}

void TestStoreStack::postalAreaLookup_data()
{
    QTest::addColumn<QString>("postal");
    QTest::addColumn<QStringList>("expected");

    // The full code finds the bare prefix row and the row holding the whole code, in either case
    // of letters.
    QTest::newRow("full code and its prefix") << "H2X 1Y4" << QStringList{u"H2X"_s, u"h2x 1y4"_s};
    QTest::newRow("prefix only") << "H3A 0G4" << QStringList{u"H3A"_s};
    QTest::newRow("short code used whole") << "H2" << QStringList{u"H2X"_s, u"h2x 1y4"_s};
    QTest::newRow("no match") << "K1A 0B1" << QStringList();
    // The test checks ok for this row too: an empty code is a lookup that succeeds and finds
    // nothing, not an error.
    QTest::newRow("empty code matches nothing") << "" << QStringList();
}

void TestStoreStack::postalAreaLookup()
{
    QFETCH(QString, postal);
    QFETCH(QStringList, expected);

    StoreStack stack;
    ManagedObjectContext& context = *stack.managedObjectContext();
    // Inserted out of order, so the expected lists also check the sorting: H2X comes before h2x
    // 1y4.
    for (const QString& fsa : {u"h2x 1y4"_s, u"H3A"_s, u"H2X"_s}) {
        TerritoryFSA row(context.insertNewObject(TerritoryFSA::entityName()));
        row.setFsa(fsa);
        row.setFsaGrnShipDays(u"2"_s);
    }
    bool ok = false;
    const QList<TerritoryFSA> found = SharedFetches::lookUpPostalAreas(context, postal, &ok);
    QVERIFY(ok);
    QStringList fsas;
    for (const TerritoryFSA& row : found)
        fsas.append(row.fsa());
    QCOMPARE(fsas, expected);
}

void TestStoreStack::workingLineAndAllocationFetches()
{
    StoreStack stack;
    ManagedObjectContext& context = *stack.managedObjectContext();
    ActiveOrder text(context.insertNewObject(ActiveOrder::entityName()));
    text.setTerritoryid(u"1"_s);
    text.setProductid(u"P1"_s);
    text.setProductlotnumber(u"L9"_s);
    ActiveOrder number(context.insertNewObject(ActiveOrder::entityName()));
    // The generic setter keeps the number as a number. The two lines share product P1 and differ
    // in whether territory 1 is text or integer.
    number.setValue(u"territoryid"_s, 1);
    number.setProductid(u"P1"_s);
    ManagedObject allocation = context.insertNewObject(u"Allocation"_s);
    allocation.setValue(u"territoryid"_s, u"1"_s);

    FetchRequest request(ActiveOrder::entityName());
    request.setPredicate(SharedFetches::activeOrderPredicate(u"1"_s, u"P1"_s));
    // The type takes part in the comparison: text "1" finds just the text line, and the integer 1
    // below just the numeric one. A caller must pass the territory in the type it was stored with.
    QCOMPARE(context.executeFetchRequest(request), QList<ManagedObject>{text});
    request.setPredicate(SharedFetches::activeOrderPredicate(1, u"P1"_s));
    QCOMPARE(context.executeFetchRequest(request), QList<ManagedObject>{number});
    // The numeric line has the same product but no lot number, so the lot must rule it out.
    request.setPredicate(SharedFetches::activeOrderLotPredicate(u"P1"_s, u"L9"_s));
    QCOMPARE(context.executeFetchRequest(request), QList<ManagedObject>{text});
    FetchRequest allocations(u"Allocation"_s);
    allocations.setPredicate(SharedFetches::allocationPredicate(u"1"_s));
    QCOMPARE(context.countForFetchRequest(allocations), qint64(1));

    ManagedObject credentials = context.insertNewObject(u"Tokenized_Credentials"_s);
    credentials.setValue(u"id"_s, SharedFetches::currentCredentialsId());
    // A second row with another id shows that the request selects by id and does not simply return
    // whatever is there.
    context.insertNewObject(u"Tokenized_Credentials"_s).setValue(u"id"_s, u"someone_else"_s);
    QCOMPARE(context.executeFetchRequest(SharedFetches::currentCredentialsRequest()),
             QList<ManagedObject>{credentials});
}

void TestStoreStack::hcpSectionsAndIndexTitles()
{
    StoreStack stack;
    ManagedObjectContext& context = *stack.managedObjectContext();
    // The list is unsorted on purpose and holds both an empty and a missing last name, which must
    // end up in one section.
    for (const QString& name : {u"Zorn"_s, u""_s, u"Abel"_s, QString(), u"Émond"_s, u"Adams"_s}) {
        HealthCareProfessional hcp(context.insertNewObject(HealthCareProfessional::entityName()));
        hcp.setLastname(name);
    }
    FetchedResultsController controller(&context, SharedFetches::hcpListRequest(),
                                        SharedFetches::hcpSectionKeyPath(), u"HcpChoice"_s);
    QVERIFY(controller.performFetch());
    QStringList names;
    QList<int> sizes;
    for (const auto& section : controller.sections()) {
        names.append(section.name);
        sizes.append(section.numberOfObjects);
    }
    // Blank names come first, with 2 rows, then A with Abel and Adams. É keeps its accent and gets
    // its own section after Z instead of being filed under E.
    QCOMPARE(names, (QStringList{u""_s, u"A"_s, u"Z"_s, u"É"_s}));
    QCOMPARE(sizes, (QList<int>{2, 2, 1, 1}));
    QCOMPARE(controller.sectionIndexTitles(), (QStringList{u""_s, u"A"_s, u"Z"_s, u"É"_s}));
    const HealthCareProfessional empty(controller.objectAt(0, 0));
    QVERIFY(empty.sectionTitle().isEmpty());
    // Section 1 is A, and its row 1 is the second name, Adams after Abel.
    QCOMPARE(HealthCareProfessional(controller.objectAt(1, 1)).lastname(), u"Adams"_s);
}

void TestStoreStack::typedAccessors()
{
    StoreStack stack;
    ManagedObjectContext& context = *stack.managedObjectContext();
    Order order(context.insertNewObject(Order::entityName()));
    QVERIFY(order.reference().isNull());
    order.setValue(u"reference"_s, 12345); // as a server sends it
    QCOMPARE(order.reference(), u"12345"_s);
    // The accessor converts on reading only; the stored value stays the integer that was set.
    QCOMPARE(order.value(u"reference"_s).typeId(), int(QMetaType::Int));
    // Empty and null differ: an empty text is stored as a valid value, while a null QString clears
    // the attribute.
    order.setReference(u""_s);
    QVERIFY(!order.reference().isNull());
    QVERIFY(order.value(u"reference"_s).isValid());
    order.setReference(QString());
    QVERIFY(!order.value(u"reference"_s).isValid());
    order.setScheduled_order_months(u"3"_s); // the form stores texts; they stay texts
    const QDateTime when(QDate(2024, 6, 1), QTime(8, 30), Qt::UTC);
    order.setDatecreated(when);
    order.setStored_xml(QByteArray("<x/>"));
    QVERIFY(context.save());

    // A second coordinator on the same file makes the values below come from storage and not from
    // the first context's memory. It is declared before its context, so the context is destroyed
    // first.
    auto reader = std::make_unique<PersistentStoreCoordinator>(KestrovaModel::create());
    QVERIFY(reader->addSqliteStore(stack.storeFilePath()));
    ManagedObjectContext readContext(reader.get());
    const Order read(readContext.executeFetchRequest(FetchRequest(Order::entityName())).value(0));
    QCOMPARE(read.scheduled_order_months(), QVariant(u"3"_s));
    QCOMPARE(read.datecreated(), when);
    QCOMPARE(read.stored_xml(), QByteArray("<x/>"));
    // The cleared reference must come back as missing, not as an empty text.
    QVERIFY(!read.value(u"reference"_s).isValid());
}

void TestStoreStack::olderStoreOpensWithItsRows()
{
    // A temporary stack is used just for its path; it opens no store, so the file does not exist
    // yet.
    const QString path = StoreStack().storeFilePath();
    {
        // The block ends the older coordinator and its context before the current stack opens the
        // same file.
        PersistentStoreCoordinator older(
            modelWithout(HealthCareProfessional::entityName(), u"status"_s));
        QVERIFY(older.addSqliteStore(path));
        ManagedObjectContext context(&older);
        for (int i = 0; i < 100; ++i)
            context.insertNewObject(HealthCareProfessional::entityName())
                .setValue(u"lastname"_s, u"Name %1"_s.arg(i));
        QVERIFY(context.save());
    }
    StoreStack stack;
    QSignalSpy failed(&stack, &StoreStack::storeFailed);
    ManagedObjectContext& context = *stack.managedObjectContext();
    const QList<HealthCareProfessional> rows = ManagedObject::listAs<HealthCareProfessional>(
        context.executeFetchRequest(FetchRequest(HealthCareProfessional::entityName())));
    QCOMPARE(rows.size(), 100);
    // The request has no sort descriptor, so this check also expects the rows in the order they
    // were inserted.
    QCOMPARE(rows.at(99).lastname(), u"Name 99"_s);
    // Rows written before the attribute existed read it as null; setting it and saving below shows
    // that the opened store can also hold it.
    QVERIFY(rows.at(0).status().isNull());
    HealthCareProfessional first = rows.at(0);
    first.setStatus(u"A"_s);
    QVERIFY(stack.saveContext());
    QCOMPARE(failed.count(), 0);
}

void TestStoreStack::corruptedStoreReportsAndStaysUntouched()
{
    const QString path = StoreStack().storeFilePath();
    const QByteArray garbage =
        QByteArray("not a store, but the user's data all the same\n").repeated(200);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    StoreStack stack;
    // Attached before the context is requested, because the failure is reported during that first
    // call.
    QSignalSpy failed(&stack, &StoreStack::storeFailed);
    // Expected messages must be registered before the call that logs them; QTest fails the test if
    // one does not arrive.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"store not opened"_s));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"could not be opened"_s));
    ManagedObjectContext* context = stack.managedObjectContext();
    // A context is handed out even without a store behind it, so a non-null pointer does not mean
    // that the data is available; isStoreOpen() does.
    QVERIFY(context);
    QVERIFY(!stack.isStoreOpen());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), u"The local data could not be opened."_s);
    // Asking again returns the same context and does not report the failure a second time.
    QCOMPARE(stack.managedObjectContext(), context);
    QCOMPARE(failed.count(), 1);

    // Starts as true here, so that count() has to clear it. The flag is what separates this 0 from
    // a store that has no pending orders.
    bool ok = true;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not open"_s));
    QCOMPARE(PendingOrders::count(*context, &ok), qint64(0));
    QVERIFY(!ok);
    // Without a pending change saveContext() would have nothing to write and would succeed.
    insertOrder(*context, u"OFFLINE"_s);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"not open"_s));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"could not be saved"_s));
    QVERIFY(!stack.saveContext());
    QCOMPARE(failed.count(), 2);
    QCOMPARE(failed.at(1).at(0).toString(), u"The local data could not be saved."_s);
    // Neither the failed opening nor the failed save may replace or alter the file, as it could
    // still hold the user's data.
    QCOMPARE(fileBytes(path), garbage);
}

void TestStoreStack::failedSaveReportsAndKeepsTheFile()
{
    StoreStack stack;
    QSignalSpy failed(&stack, &StoreStack::storeFailed);
    ManagedObjectContext& context = *stack.managedObjectContext();
    insertOrder(context, u"OFFLINE"_s, u"999999999"_s);
    QVERIFY(stack.saveContext());

    insertOrder(context, u"ERROR"_s, u"ERROR"_s);
    // Armed after the first save, so the count starts here and the next commit is the one that
    // fails.
    StoreFaultInjection::failNthCommit(1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"injected"_s));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"could not be saved"_s));
    QVERIFY(!stack.saveContext());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), u"The local data could not be saved."_s);
    {
        // Read through a separate coordinator, the file holds just the first order: the failed
        // commit left nothing of the second one behind.
        PersistentStoreCoordinator reader(KestrovaModel::create());
        QVERIFY(reader.addSqliteStore(stack.storeFilePath()));
        ManagedObjectContext readContext(&reader);
        QCOMPARE(PendingOrders::count(readContext), qint64(1));
    }
    // The change was kept, not lost: the next save stores it.
    QVERIFY(context.hasChanges());
    // The fault strikes once, so the same change goes through on the second attempt without being
    // entered again.
    QVERIFY(stack.saveContext());
    QCOMPARE(PendingOrders::count(context), qint64(2));

    // This time a write fails instead of the commit. Outcome and recovery must be the same: one
    // more report, then a plain retry succeeds, giving 3 pending orders.
    StoreFaultInjection::failNthWrite(1);
    insertOrder(context, u"OFFLINE"_s);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"injected"_s));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"could not be saved"_s));
    QVERIFY(!stack.saveContext());
    QCOMPARE(failed.count(), 2);
    QVERIFY(stack.saveContext());
    QCOMPARE(PendingOrders::count(context), qint64(3));
}

// Runs without a GUI application, so no display is needed. The moc file must be included because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStoreStack)
#include "tst_StoreStack.moc"
