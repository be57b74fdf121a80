/*
 * Runs the related-order functions against a sample store that is built anew for each test
 * function and each data row. init() saves six orders, and the tests reach them through context(),
 * usually finding one by a search text and handing it to record, remove or count. The failure
 * tests arm StoreFaultInjection just before the call that has to fail, so no other commit or read
 * may slip in between. The expected lists, keys and counts depend on those six orders, so changing
 * one can shift the results of several tests.
 */
#include "app/AppDelegate.h"
#include "orders/RelatedOrders.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "support/SampleOrders.h"
#include "support/TestSandbox.h"

#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The related orders' store work: which orders the picker lists and finds, the record of a
// checked order, its removal, the count, and the heading's date.
class TestRelatedOrders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listed_data();
    void listed();
    void recordAndRemove();
    void recordTypes_data();
    void recordTypes();
    void failedSaveLeavesNothing();
    void failedRemovalKeepsTheRecord();
    void headerDate_data();
    void headerDate();

private:
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    QStringList listedReferences(const QString& search);
    qint64 recordsOf(const QString& key);

    // Declared before the delegate, so it is also destroyed after it, the same order that
    // cleanup() follows.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void TestRelatedOrders::init()
{
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
    // The prefix is the same for all six orders, so each record key is "SR" plus the reference,
    // such as SR400102.
    const auto add = [this](const QString& reference, const QString& status, const QString& first,
                            const QString& last, const QString& postal) {
        SampleOrders::insert(context(), {.reference = reference,
                                         .status = status,
                                         .refprefix = u"SR"_s,
                                         .firstName = first,
                                         .lastName = last,
                                         .postalCode = postal});
    };
    // Each order serves certain search rows: accents in 400101, a quote in 400102, wildcard
    // characters in 400105, a null status and postal code in 400106. 400103 and 400104 share the
    // postal code of 400101, so a leak of drafts or call reports shows up in the "h2x" row.
    add(u"400101"_s, u"New"_s, u"Hélène"_s, u"Bélanger"_s, u"H2X 1Y4"_s);
    add(u"400102"_s, u"Shipped"_s, u"Noah"_s, u"O'Brien"_s, u"K1A 0B1"_s);
    add(u"400103"_s, u"DRAFT"_s, u"Draft"_s, u"Only"_s, u"H2X 1Y4"_s);
    add(u"400104"_s, u"CallReport"_s, u"Call"_s, u"Report"_s, u"H2X 1Y4"_s);
    add(u"400105"_s, u"Disbursement"_s, u"Ana"_s, u"100%_Roy"_s, u"M5V 2T6"_s);
    add(u"400106"_s, QString(), u"No"_s, u"Status"_s, QString());
    // Saving here leaves the context without pending changes, so the first commit a failure test
    // counts is its own. If this check fails, Qt Test does not run the test function.
    QVERIFY(context().save());
}

void TestRelatedOrders::cleanup()
{
    // A failed check leaves its test function at once and skips any reset there, so the fault is
    // cleared here, before the delegate and the store go down.
    StoreFaultInjection::reset();
    m_app.reset();
    m_sandbox.reset();
}

// Keeps the order of the fetch, so a comparison with the result checks the sorting as well as the
// selection.
QStringList TestRelatedOrders::listedReferences(const QString& search)
{
    QStringList references;
    for (const Order& order : ManagedObject::listAs<Order>(
             context().executeFetchRequest(RelatedOrders::fetchRequest(search))))
        references.append(order.reference());
    return references;
}

// Takes the full key with its prefix; the bare order reference would find no record.
qint64 TestRelatedOrders::recordsOf(const QString& key)
{
    FetchRequest request(RelatedOrders::entityName());
    request.setPredicate(Predicate::equal(u"reference"_s, key));
    return context().countForFetchRequest(request);
}

void TestRelatedOrders::listed_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("references");
    // The highest reference comes first, and 400106 shows that an order without a status is still
    // listed.
    QTest::newRow("every order but drafts and call reports")
        << QString() << QStringList{u"400106"_s, u"400105"_s, u"400102"_s, u"400101"_s};
    QTest::newRow("last name, case and diacritics ignored")
        << u"belanger"_s << QStringList{u"400101"_s};
    QTest::newRow("first name") << u"NOAH"_s << QStringList{u"400102"_s};
    QTest::newRow("postal code, never a draft") << u"h2x"_s << QStringList{u"400101"_s};
    // The text matches at the end of 400105, so a search is not tied to the start of a field.
    QTest::newRow("reference") << u"0105"_s << QStringList{u"400105"_s};
    // Matching any single word would list 400102 for "Noah" and 400105 for "Roy".
    QTest::newRow("the whole text, not word by word") << u"Noah Roy"_s << QStringList();
    QTest::newRow("a blank inside a postal code") << u"X 1Y"_s << QStringList{u"400101"_s};
    QTest::newRow("quote") << u"O'B"_s << QStringList{u"400102"_s};
    // Found inside "100%_Roy" with case ignored.
    QTest::newRow("percent and underscore literal") << u"0%_r"_s << QStringList{u"400105"_s};
    // As a wildcard, the percent sign would let this text match "100%_Roy" and also the "1Y4" of a
    // postal code.
    QTest::newRow("percent is no wildcard") << u"1%y"_s << QStringList();
    QTest::newRow("star") << u"*"_s << QStringList();
}

void TestRelatedOrders::listed()
{
    QFETCH(QString, search);
    QFETCH(QStringList, references);
    QCOMPARE(listedReferences(search), references);
}

void TestRelatedOrders::recordAndRemove()
{
    // first() needs a non-empty result; "Noah" finds exactly 400102.
    const Order order(
        context().executeFetchRequest(RelatedOrders::fetchRequest(u"Noah"_s)).first());
    QCOMPARE(RelatedOrders::orderKey(order), u"SR400102"_s);
    QVERIFY(!RelatedOrders::isRecorded(context(), u"SR400102"_s));
    QVERIFY(RelatedOrders::record(context(), order));
    QVERIFY(RelatedOrders::isRecorded(context(), u"SR400102"_s));
    // The request has no predicate, so first() is the right row only while a single record exists.
    FetchRequest request(RelatedOrders::entityName());
    ManagedObject row = context().executeFetchRequest(request).first();
    QCOMPARE(row.value(u"hcp_name"_s).toString(), u"Noah O'Brien"_s);
    QCOMPARE(row.value(u"status"_s).toString(), u"Shipped"_s);
    QCOMPARE(row.value(u"type"_s).toString(), u"ORDER"_s);
    const QString guid = row.value(u"cr_guid"_s).toString();
    // Upper-case hex in groups of 8-4-4-4-12 without braces; the default text of a QUuid has
    // lower-case digits and braces and would not match.
    QVERIFY(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                .match(guid)
                .hasMatch());
    QCOMPARE(RelatedOrders::count(context()), qint64(1));
    // Checked, unchecked and checked again: one row, a new identifier.
    QVERIFY(RelatedOrders::remove(context(), u"SR400102"_s));
    QCOMPARE(RelatedOrders::count(context()), qint64(0));
    QVERIFY(RelatedOrders::record(context(), order));
    QCOMPARE(recordsOf(u"SR400102"_s), qint64(1));
    QVERIFY(context().executeFetchRequest(request).first().value(u"cr_guid"_s).toString() != guid);
    // The test never saves by itself after init(), so record and remove must each have committed
    // their own change.
    QVERIFY(!context().hasChanges());
}

// Each search text finds one order only. A missing status falls back to the type ORDER, while
// Disbursement is kept as the type.
void TestRelatedOrders::recordTypes_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("key");
    QTest::newRow("disbursement") << u"Ana"_s << u"Disbursement"_s << u"SR400105"_s;
    QTest::newRow("no status") << u"Status"_s << u"ORDER"_s << u"SR400106"_s;
}

void TestRelatedOrders::recordTypes()
{
    QFETCH(QString, search);
    QFETCH(QString, type);
    QFETCH(QString, key);
    const Order order(context().executeFetchRequest(RelatedOrders::fetchRequest(search)).first());
    QVERIFY(RelatedOrders::record(context(), order));
    FetchRequest request(RelatedOrders::entityName());
    const ManagedObject row = context().executeFetchRequest(request).first();
    QCOMPARE(row.value(u"type"_s).toString(), type);
    QCOMPARE(row.value(u"reference"_s).toString(), key);
}

void TestRelatedOrders::failedSaveLeavesNothing()
{
    const Order order(
        context().executeFetchRequest(RelatedOrders::fetchRequest(u"Noah"_s)).first());
    StoreFaultInjection::failNthCommit(1);
    QVERIFY(!RelatedOrders::record(context(), order));
    StoreFaultInjection::reset();
    QCOMPARE(RelatedOrders::count(context()), qint64(0));
    // A row left pending by the failed record would be written by this save, and the next count
    // would be 1 instead of 0.
    QVERIFY(context().save());
    QCOMPARE(RelatedOrders::count(context()), qint64(0));
    StoreFaultInjection::failNthRead(1);
    // A failed read gives an empty optional, which callers can tell apart from a count of 0. The
    // next cleanup() clears the fault.
    QCOMPARE(RelatedOrders::count(context()), std::optional<qint64>());
}

void TestRelatedOrders::failedRemovalKeepsTheRecord()
{
    const Order order(
        context().executeFetchRequest(RelatedOrders::fetchRequest(u"Noah"_s)).first());
    // The record must be committed before the fault is armed, so that the failing commit is the
    // one in remove.
    QVERIFY(RelatedOrders::record(context(), order));
    StoreFaultInjection::failNthCommit(1);
    QVERIFY(!RelatedOrders::remove(context(), u"SR400102"_s));
    StoreFaultInjection::reset();
    QCOMPARE(recordsOf(u"SR400102"_s), qint64(1));
}

// The date is written day first, so 5 March gives 05/03/2026. The project codes OFFLINE and DRAFT
// drop the bracketed key, and a null prefix leaves the bare reference in it.
void TestRelatedOrders::headerDate_data()
{
    QTest::addColumn<QString>("projectcode");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("text");
    QTest::newRow("stored order") << QString() << u"SR"_s << u"05/03/2026 [SR400107]"_s;
    QTest::newRow("waiting for upload") << u"OFFLINE"_s << u"SR"_s << u"05/03/2026"_s;
    QTest::newRow("draft") << u"DRAFT"_s << u"SR"_s << u"05/03/2026"_s;
    QTest::newRow("no prefix") << QString() << QString() << u"05/03/2026 [400107]"_s;
}

void TestRelatedOrders::headerDate()
{
    QFETCH(QString, projectcode);
    QFETCH(QString, prefix);
    QFETCH(QString, text);
    // Noon in the system time zone keeps the calendar day well away from midnight on either side.
    const Order order = SampleOrders::insert(
        context(),
        {.reference = u"400107"_s,
         .status = u"New"_s,
         .projectcode = projectcode,
         .refprefix = prefix,
         .created = QDateTime(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::systemTimeZone())});
    QCOMPARE(RelatedOrders::headerDate(order), text);
    // With no date, prefix or reference, what remains is the blank and the empty brackets.
    const Order bare = SampleOrders::insert(context(), {});
    QCOMPARE(RelatedOrders::headerDate(bare), u" []"_s);
}

QTEST_MAIN(TestRelatedOrders)
#include "tst_RelatedOrders.moc"
