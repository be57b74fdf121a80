/*
 * Qt Test cases run TemplateLoading against a small store, reached through the app delegate's
 * managed object context. A typical case inserts a template header, lines and allocations with the
 * helpers, saves, calls load and compares the places where the result lands: the app delegate's
 * globals, the user defaults and the ActiveOrder rows. The helpers only insert, so saving is left
 * to the case. Two cases expect load to return false and check what it leaves behind.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "orders/TemplateLoading.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertPresenter.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/HealthCareProfessional.h"
#include "store/OrderTemplate.h"
#include "store/OrderTemplateLine.h"
#include "store/TerritoryFSA.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// A template loaded into a new request, offline (the stored allocations are used): the cap,
// the ship-to, the HCP record, the defaults, the lines and the carrier by stored ship type.
class TestTemplateLoading : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and, where a function has a _data
    // partner, around each of its rows, so even a single row gets its own sandbox and app
    // delegate.
    void init();
    void cleanup();

    void cap_data();
    void cap();
    void shipToDictionary();
    void hcpRecord_data();
    void hcpRecord();
    void loadsOffline();
    void carrierByShipType_data();
    void carrierByShipType();
    void postalCode_data();
    void postalCode();
    void activeSearchLoadsNothing();
    void linesThatCannotBeClearedStopIt();

private:
    // Usable only between init and cleanup, because it dereferences m_app.
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    OrderTemplate addTemplate(const QString& territory, const QString& postal,
                              const QString& shipType);
    void addLine(OrderTemplate& header, const QVariant& product, const QVariant& quantity);
    void addAllocation(const QVariant& territory, const QVariant& product, const QVariant& left);
    QList<ActiveOrder> workingLines();

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void TestTemplateLoading::init()
{
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    // Written before the app delegate is created, so the forced status is already stored when
    // launching runs.
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
    // Each tuple is area, territory, ground days, air days. The two day counts differ within a
    // row, so the days a test reads back tell which carrier was taken; the ground counts 2, 3 and
    // 6 also tell which area matched. The one-letter area serves the short postal code case.
    for (const auto& [fsa, territory, ground, air] :
         {std::tuple{"H2X", "T01", "2", "1"}, std::tuple{"K1A", "T02", "3", "1"},
          std::tuple{"A", "T09", "6", "5"}}) {
        TerritoryFSA area(context().insertNewObject(TerritoryFSA::entityName()));
        area.setFsa(QLatin1String(fsa));
        area.setTerritory_id(QLatin1String(territory));
        area.setFsaGrnShipDays(QLatin1String(ground));
        area.setFsaAirShipDays(QLatin1String(air));
    }
    HealthCareProfessional hcp(context().insertNewObject(HealthCareProfessional::entityName()));
    hcp.setValue(u"shiptoaddressid"_s, u"AD-Élan-7"_s);
    hcp.setValue(u"lastname"_s, u"Roy"_s);
    // The first record's id is a prefix of this one, so a lookup that accepted part of a value
    // would find two candidates for AD-Élan-7.
    HealthCareProfessional longer(context().insertNewObject(HealthCareProfessional::entityName()));
    longer.setValue(u"shiptoaddressid"_s, u"AD-Élan-77"_s);
    QVERIFY(context().save());
}

void TestTemplateLoading::cleanup()
{
    // A case that stops at a failed check never reaches its own reset, so an armed fault has to be
    // cleared here before the next case.
    StoreFaultInjection::reset();
    AlertPresenter::instance().reset();
    // The app delegate goes before the sandbox it was started in; swapping the two would remove
    // the sandbox under a live app.
    m_app.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// Returns an inserted but unsaved header. Only territory, postal code and ship type vary between
// cases. The address id is written in lower case without the accent, so finding the record stored
// as AD-Élan-7 depends on a comparison that ignores both.
OrderTemplate TestTemplateLoading::addTemplate(const QString& territory, const QString& postal,
                                               const QString& shipType)
{
    OrderTemplate header(context().insertNewObject(OrderTemplate::entityName()));
    header.setTemplatename(u"Monthly"_s);
    header.setTerritoryid(territory);
    header.setShipping_postalcode(postal);
    header.setShipping_type(shipType);
    header.setShipping_firstname(u"Chloé"_s);
    header.setShipping_lastname(u"Roy"_s);
    header.setShipping_addressid(u"ad-elan-7"_s);
    header.setShipping_email(u"a@x.ca,b@x.ca"_s);
    header.setShipping_suite(u"4B"_s);
    header.setShiptoid(u"IM100007"_s);
    header.setShipping_instructions(u"Back door"_s);
    return header;
}

// Product and quantity are variants so that a case chooses the stored type as well as the value.
// The line reaches its template only through the relationship set last.
void TestTemplateLoading::addLine(OrderTemplate& header, const QVariant& product,
                                  const QVariant& quantity)
{
    OrderTemplateLine line(context().insertNewObject(OrderTemplateLine::entityName()));
    line.setValue(u"productid"_s, product);
    line.setValue(u"quantityordered"_s, quantity);
    line.setToOrdTempHdr(header);
}

// Territory and product are variants because the matching of text against numbers is itself
// tested. The last parameter becomes avail_allocation, the figure a line's quantity is capped by;
// the other amounts are fixed so that they can be recognised once copied to a working line.
void TestTemplateLoading::addAllocation(const QVariant& territory, const QVariant& product,
                                        const QVariant& left)
{
    Allocation row(context().insertNewObject(Allocation::entityName()));
    row.setValue(u"territoryid"_s, territory);
    row.setValue(u"territoryname"_s, u"Montréal"_s);
    row.setValue(u"productid"_s, product);
    row.setValue(u"productname"_s, QString(u"Product "_s + product.toString()));
    row.setValue(u"productdescription"_s, u"Boîte"_s);
    row.setValue(u"max_computed"_s, qint64(40));
    row.setValue(u"ordermax"_s, qint64(5));
    row.setValue(u"avail_allocation"_s, left);
    row.setValue(u"avail_inventory"_s, qint64(30));
}

QList<ActiveOrder> TestTemplateLoading::workingLines()
{
    FetchRequest request(ActiveOrder::entityName());
    // The second key settles the order of two lines for one product, which lets a test compare the
    // whole list: 20001 with 2 comes before 20001 with 4.
    request.setSortDescriptors({SortDescriptor(u"productid"_s), SortDescriptor(u"user_input"_s)});
    return ManagedObject::listAs<ActiveOrder>(context().executeFetchRequest(request));
}

// The expected number is the smaller of the two values and at least 0. Numeric text counts as its
// number, while absent values and other text count as 0: 10 against "6" gives 6, 10 against "lots"
// gives 0.
void TestTemplateLoading::cap_data()
{
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QVariant>("available");
    QTest::addColumn<qint64>("loaded");
    QTest::newRow("10 against 4") << QVariant(qint64(10)) << QVariant(qint64(4)) << qint64(4);
    QTest::newRow("10 against 12") << QVariant(qint64(10)) << QVariant(qint64(12)) << qint64(10);
    QTest::newRow("10 against 10") << QVariant(qint64(10)) << QVariant(qint64(10)) << qint64(10);
    QTest::newRow("10 against 0") << QVariant(qint64(10)) << QVariant(qint64(0)) << qint64(0);
    QTest::newRow("10 against -3: never below 0")
        << QVariant(qint64(10)) << QVariant(qint64(-3)) << qint64(0);
    QTest::newRow("10 against absent") << QVariant(qint64(10)) << QVariant() << qint64(0);
    QTest::newRow("10 against text 6") << QVariant(qint64(10)) << QVariant(u"6"_s) << qint64(6);
    QTest::newRow("10 against other text")
        << QVariant(qint64(10)) << QVariant(u"lots"_s) << qint64(0);
    QTest::newRow("text 7 against 9") << QVariant(u"7"_s) << QVariant(qint64(9)) << qint64(7);
    QTest::newRow("negative quantity") << QVariant(qint64(-2)) << QVariant(qint64(9)) << qint64(0);
    QTest::newRow("absent quantity") << QVariant() << QVariant(qint64(9)) << qint64(0);
}

void TestTemplateLoading::cap()
{
    QFETCH(QVariant, quantity);
    QFETCH(QVariant, available);
    QFETCH(qint64, loaded);
    QCOMPARE(TemplateLoading::cappedQuantity(quantity, available), loaded);
}

void TestTemplateLoading::shipToDictionary()
{
    const OrderTemplate header = addTemplate(u"T01"_s, u"H2X 1Y4"_s, u"Ground"_s);
    const QMap<QString, QString> dictionary = TemplateLoading::shipToDictionary(header);
    QCOMPARE(dictionary.size(), 16);
    QCOMPARE(dictionary.value(u"firstname"_s), u"Chloé"_s);
    QCOMPARE(dictionary.value(u"suite"_s), u"4B"_s);
    QCOMPARE(dictionary.value(u"email"_s), u"a@x.ca,b@x.ca"_s);
    QCOMPARE(dictionary.value(u"identitymanagerid"_s), u"IM100007"_s);
    QCOMPARE(dictionary.value(u"shiptoaddressid"_s), u"ad-elan-7"_s);
    // The helper never sets a fax, yet the key must be there. The comparison below cannot show
    // that alone, because value() gives a null string for a missing key and that equals an empty
    // one.
    QVERIFY(dictionary.contains(u"fax"_s));
    QCOMPARE(dictionary.value(u"fax"_s), u""_s);
}

// A null string in the second column means that no record is expected; the test tells it apart
// with isNull.
void TestTemplateLoading::hcpRecord_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("found");
    QTest::newRow("case and diacritics ignored") << u"ad-elan-7"_s << u"AD-Élan-7"_s;
    // This text is part of both stored ids, so a search by part would return a record here.
    QTest::newRow("whole value, not a part") << u"Élan-7"_s << QString();
    QTest::newRow("a longer one is another") << u"AD-ELAN-77"_s << u"AD-Élan-77"_s;
    QTest::newRow("empty finds none") << u""_s << QString();
    // Taken as an SQL LIKE pattern, this would match both stored ids.
    QTest::newRow("pattern characters are literal") << u"AD-%"_s << QString();
}

void TestTemplateLoading::hcpRecord()
{
    QFETCH(QString, address);
    QFETCH(QString, found);
    const ManagedObject hcp = TemplateLoading::findHcp(context(), address);
    QCOMPARE(hcp.isNull(), found.isNull());
    if (!found.isNull())
        QCOMPARE(hcp.value(u"shiptoaddressid"_s).toString(), found);
}

void TestTemplateLoading::loadsOffline()
{
    // K1A belongs to T02 while the template says T01, so the results show which territory each
    // step used.
    OrderTemplate header = addTemplate(u"T01"_s, u"K1A 0B1"_s, u"Ground"_s);
    addLine(header, u"20001"_s, qint64(10));
    addLine(header, u"20002"_s, qint64(3));
    addLine(header, u"20003"_s, qint64(5)); // no allocation in T01
    addLine(header, u"20001"_s, qint64(2)); // the same product twice
    addAllocation(u"T01"_s, u"20001"_s, qint64(4));
    addAllocation(qint64(1), u"20002"_s, qint64(9));    // territory as a number: not T01
    // This row serves the line for 20002: the number 20002 matches the text, and 3 ordered against
    // 12 loads 3.
    addAllocation(u"T01"_s, qint64(20002), qint64(12)); // product as a number
    addAllocation(u"T02"_s, u"20003"_s, qint64(50));
    QVERIFY(context().save());
    // Both globals start with values load must replace, so the checks below cannot pass on
    // untouched state.
    m_app->globalHcpChosen = u"NEW"_s;
    m_app->globalMode = u"VIEW"_s;

    ManagedObject hcp;
    QList<ManagedObject> areas;
    QVERIFY(TemplateLoading::load(nullptr, header, false, &hcp, &areas));
    QCOMPARE(hcp.value(u"lastname"_s).toString(), u"Roy"_s);
    QCOMPARE(m_app->globalMode, u"TEMPLATE"_s);
    QVERIFY(!m_app->globalHcpChosen);
    QCOMPARE(m_app->globalHcpDictionary.value(u"lastname"_s), u"Roy"_s);
    QCOMPARE(m_app->globalShipInfo, u"Back door"_s);
    QCOMPARE(UserDefaultKeys::templateName.read(), u"Monthly"_s);
    // Sorted because the stored order is not part of the check. Four template lines give three
    // products: 20001 is listed once, and 20003 is listed although it gets no working line.
    QStringList products = UserDefaultKeys::detailProducts.read().value_or(QStringList());
    products.sort();
    QCOMPARE(products, (QStringList{u"20001"_s, u"20002"_s, u"20003"_s}));
    // The postal code's area is of another territory: it wins in the defaults, the lines keep
    // the template's.
    QCOMPARE(UserDefaultKeys::territoryId.read(), u"T02"_s);
    // The K1A area has 3 ground days and 1 air day, so 3 shows that both the area and the carrier
    // were taken as expected.
    QCOMPARE(UserDefaultKeys::fsaGroundShipDays.read(), u"3"_s);
    QCOMPARE(m_app->globalShipType, u"ground"_s);
    QCOMPARE(m_app->globalShipTypeSelected, u"Ground"_s);
    QCOMPARE(m_app->globalShipDays, u" 3 day(s)"_s);
    QCOMPARE(areas.size(), 1);

    const QList<ActiveOrder> lines = workingLines();
    QStringList shown;
    for (const ActiveOrder& line : lines)
        shown.append(line.value(u"productid"_s).toString() + u'/' +
                     line.value(u"territoryid"_s).toString() + u'/' +
                     line.value(u"user_input"_s).toString());
    // Lines are capped one by one, not per product: 10 against 4 loads 4, and the second line for
    // 20001 still loads its 2. The only allocation for 20003 is in T02, so its absence proves that
    // lines are matched by the template's T01.
    QCOMPARE(shown, (QStringList{u"20001/T01/2"_s, u"20001/T01/4"_s, u"20002/T01/3"_s}));
    const ActiveOrder& first = lines.first();
    QCOMPARE(first.value(u"productname"_s), QVariant(u"Product 20001"_s));
    QCOMPARE(first.value(u"ordermax"_s), QVariant(qint64(5)));
    // The allocation is copied as stored, not lowered by the quantities loaded.
    QCOMPARE(first.value(u"avail_allocation"_s), QVariant(qint64(4)));
    QCOMPARE(first.value(u"avail_inventory"_s), QVariant(qint64(30)));
    // Saved: the form finds them after a restart too.
    QVERIFY(!context().hasChanges());
}

// Only the word ground, in either case shown, selects ground; the other texts, the empty one
// included, fall to air. The H2X area supplies the days, 2 for ground and 1 for air.
void TestTemplateLoading::carrierByShipType_data()
{
    QTest::addColumn<QString>("shipType");
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<QString>("days");
    QTest::newRow("Ground") << u"Ground"_s << u"ground"_s << u" 2 day(s)"_s;
    QTest::newRow("ground") << u"ground"_s << u"ground"_s << u" 2 day(s)"_s;
    QTest::newRow("Air") << u"Air"_s << u"air"_s << u" 1 day(s)"_s;
    QTest::newRow("empty: air") << u""_s << u"air"_s << u" 1 day(s)"_s;
    QTest::newRow("translated label: air") << u"Terrestre"_s << u"air"_s << u" 1 day(s)"_s;
}

void TestTemplateLoading::carrierByShipType()
{
    QFETCH(QString, shipType);
    QFETCH(QString, carrier);
    QFETCH(QString, days);
    OrderTemplate header = addTemplate(u"T01"_s, u"H2X 1Y4"_s, shipType);
    QVERIFY(context().save());
    // Both output pointers may be null, and a template without lines still loads successfully.
    QVERIFY(TemplateLoading::load(nullptr, header, false, nullptr, nullptr));
    QCOMPARE(m_app->globalShipType, carrier);
    QCOMPARE(m_app->globalShipDays, days);
}

// The first three characters pick the area, so H2X 1Y4 finds H2X, and a shorter code is compared
// as it is. The case of the ship type tells the outcomes apart: lower case after a match, the
// template's capitalised text without one.
void TestTemplateLoading::postalCode_data()
{
    QTest::addColumn<QString>("postal");
    QTest::addColumn<QString>("territory");
    QTest::addColumn<OptionalText>("shipType");
    QTest::newRow("H2X 1Y4") << u"H2X 1Y4"_s << u"T01"_s << OptionalText(u"ground"_s);
    QTest::newRow("short code used whole") << u"A"_s << u"T09"_s << OptionalText(u"ground"_s);
    // Without a match the template's own texts stay.
    QTest::newRow("empty matches nothing") << u""_s << u"T05"_s << OptionalText(u"Ground"_s);
    QTest::newRow("unknown") << u"Z9Z 9Z9"_s << u"T05"_s << OptionalText(u"Ground"_s);
}

void TestTemplateLoading::postalCode()
{
    QFETCH(QString, postal);
    QFETCH(QString, territory);
    QFETCH(OptionalText, shipType);
    // No area row has T05, so reading it back means the territory came from the template.
    OrderTemplate header = addTemplate(u"T05"_s, postal, u"Ground"_s);
    QVERIFY(context().save());
    // No area has 9 days, so this text survives only if the days are left alone.
    m_app->globalShipDays = u" 9 day(s)"_s;
    QVERIFY(TemplateLoading::load(nullptr, header, false, nullptr, nullptr));
    QCOMPARE(UserDefaultKeys::territoryId.read(), territory);
    QCOMPARE(m_app->globalShipType, shipType);
    if (territory == u"T05"_s)
        QCOMPARE(m_app->globalShipDays, u" 9 day(s)"_s);
}

void TestTemplateLoading::activeSearchLoadsNothing()
{
    OrderTemplate header = addTemplate(u"T01"_s, u"H2X 1Y4"_s, u"Ground"_s);
    addLine(header, u"20001"_s, qint64(1));
    // The line has a matching allocation, so an empty result at the end means the lines were
    // skipped, not that nothing fitted.
    addAllocation(u"T01"_s, u"20001"_s, qint64(4));
    QVERIFY(context().save());
    m_app->globalMode = u"DRAFT"_s;
    UserDefaultKeys::territoryId.write(u"T77"_s);
    QVERIFY(!TemplateLoading::load(nullptr, header, true, nullptr, nullptr));
    // Only the reset ran.
    QVERIFY(!m_app->globalMode);
    QCOMPARE(m_app->globalShipType, u"ground"_s);
    // Neither the old T77 nor the template's T01 may remain.
    QVERIFY(!UserDefaultKeys::territoryId.exists());
    QVERIFY(workingLines().isEmpty());
}

void TestTemplateLoading::linesThatCannotBeClearedStopIt()
{
    OrderTemplate header = addTemplate(u"T01"_s, u"H2X 1Y4"_s, u"Ground"_s);
    ActiveOrder old(context().insertNewObject(ActiveOrder::entityName()));
    old.setValue(u"productid"_s, u"OLD"_s);
    QVERIFY(context().save());
    // Armed after the save above, so the commit that fails is the first one inside load and not
    // the one storing the old line.
    StoreFaultInjection::failNthCommit(1);
    QVERIFY(!TemplateLoading::load(nullptr, header, false, nullptr, nullptr));
    StoreFaultInjection::reset();
    QVERIFY(m_app->globalMode != u"TEMPLATE"_s);
    // The template has no lines of its own, so the single row left is the old one, kept because
    // its removal was not committed.
    QCOMPARE(workingLines().size(), 1);
}

QTEST_MAIN(TestTemplateLoading)
#include "tst_TemplateLoading.moc"
