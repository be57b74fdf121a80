/*
 * Checks the rules for a template's name and what saving a template writes to the store. Each test
 * starts an application delegate in a fresh sandbox holding four saved templates, then calls
 * TemplateCreation with a request map and working lines and reads the records back.
 * StoreFaultInjection makes chosen reads, writes or commits fail, to show that a refused template
 * leaves nothing behind. Its settings, the alerts and the message bar are shared state, so they
 * are reset around each test.
 */
#include "app/AppDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/MessageBar.h"
#include "request_form/TemplateCreation.h"
#include "store/ActiveOrder.h"
#include "store/OrderTemplate.h"
#include "store/OrderTemplateLine.h"
#include "support/TestSandbox.h"

#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Lets the enum be held in a test data column.
Q_DECLARE_METATYPE(TemplateCreation::NameCheck)

// The template's name rules and the records a saved template leaves in the store.
class TestTemplateCreation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void names_data();
    void names();
    void nameFetchFailureIsInUse();
    void nameMessages();
    void created();
    void quantities_data();
    void quantities();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void creationMessages();

private:
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    void addTemplate(const QString& name);
    ActiveOrder addLine(const QString& product, const QVariant& quantity);
    QMap<QString, QString> requestMap() const;
    qint64 count(const QString& entity);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

// Runs before each data row. Pending faults are cleared first so that none hits the start-up or
// the save below.
void TestTemplateCreation::init()
{
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    Localization::setPreferredLanguages({u"en"_s});
    m_app = std::make_unique<AppDelegate>();
    addTemplate(u"Monthly Dr. Roy"_s);
    // This name and the next two contain characters that are wildcards in LIKE or glob patterns.
    // names() relies on them to show that names are compared literally.
    addTemplate(u"a*c"_s);
    addTemplate(u"x?z"_s);
    addTemplate(u"100%_done"_s);
    QVERIFY(context().save());
}

void TestTemplateCreation::cleanup()
{
    // Faults are cleared before the delegate goes, and the delegate goes before its sandbox. This
    // also runs after a failed check, so an armed fault cannot reach the next test.
    StoreFaultInjection::reset();
    AlertPresenter::instance().reset();
    MessageBar::dismiss();
    m_app.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// Inserts without saving; the caller saves.
void TestTemplateCreation::addTemplate(const QString& name)
{
    OrderTemplate row(context().insertNewObject(OrderTemplate::entityName()));
    row.setTemplatename(name);
}

// No product code is set, so created() can check what is stored in its place. The line is not
// saved here.
ActiveOrder TestTemplateCreation::addLine(const QString& product, const QVariant& quantity)
{
    ActiveOrder line(context().insertNewObject(ActiveOrder::entityName()));
    line.setValue(u"productid"_s, product);
    line.setValue(u"productname"_s, QString(u"Product "_s + product));
    line.setValue(u"productdescription"_s, u"Boîte de 28"_s);
    line.setValue(u"territoryid"_s, u"T01"_s);
    line.setValue(u"user_input"_s, quantity);
    return line;
}

// The values include accents, markup and two addresses in one field, all of which must be stored
// unchanged. Shipping_Suite is there to be left out: created() checks that no such value reaches
// the header.
QMap<QString, QString> TestTemplateCreation::requestMap() const
{
    return {{u"ShipToId"_s, u"IM100007"_s},
            {u"ShippingFirstName"_s, u"Chloé"_s},
            {u"ShippingLastName"_s, u"<b>Roy</b>"_s},
            {u"Shipping_FacilityName"_s, u"Clinique Nord"_s},
            {u"Shipping_AddressLine1"_s, u"12 rue Principale"_s},
            {u"Shipping_AddressLine2"_s, u""_s},
            {u"Shipping_AddressLine3"_s, u""_s},
            {u"Shipping_City"_s, u"Montréal"_s},
            {u"Shipping_Province"_s, u"QC"_s},
            {u"Shipping_PostalCode"_s, u"H2X 1Y4"_s},
            {u"Shipping_Email"_s, u"a@x.ca;b@x.ca"_s},
            {u"Shipping_Phone"_s, u"5145550101"_s},
            {u"Shipping_Fax"_s, u"5145550102"_s},
            {u"ShippingAddressId"_s, u"AD-7"_s},
            {u"Shipping_Suite"_s, u"suite not kept"_s}};
}

qint64 TestTemplateCreation::count(const QString& entity)
{
    bool ok = false;
    const qint64 rows = context().countForFetchRequest(FetchRequest(entity), &ok);
    // A failed count gives -1, so it cannot pass for an empty table where 0 is expected.
    return ok ? rows : -1;
}

void TestTemplateCreation::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TemplateCreation::NameCheck>("check");
    using C = TemplateCreation::NameCheck;
    QTest::newRow("empty") << u""_s << C::Invalid;
    QTest::newRow("blanks") << u"   "_s << C::Invalid;
    // Blanks and tabs at the ends do not count, which leaves one letter where two are needed.
    QTest::newRow("one letter in blanks") << u"  a \t"_s << C::Invalid;
    // One character, but two UTF-16 units: QString::size() would give 2 and let the name pass.
    QTest::newRow("one emoji") << u"\U0001F600"_s << C::Invalid;
    QTest::newRow("two letters in blanks") << u" ab "_s << C::Valid;
    // Unlike blanks and tabs, a line break at the end is not stripped, so this name has two
    // characters.
    QTest::newRow("line break counts") << u"a\n"_s << C::Valid;
    QTest::newRow("same name") << u"Monthly Dr. Roy"_s << C::InUse;
    // The comparison respects case, and the next row shows that a blank at the end also makes a
    // different name: blanks are ignored for the length, not for the comparison.
    QTest::newRow("other case") << u"monthly dr. roy"_s << C::Valid;
    QTest::newRow("with a blank after") << u"Monthly Dr. Roy "_s << C::Valid;
    QTest::newRow("star matches only a star") << u"a*c"_s << C::InUse;
    // As a glob pattern the stored "a*c" would match this name and report it as taken.
    QTest::newRow("star is no pattern") << u"abc"_s << C::Valid;
    QTest::newRow("question mark is no pattern") << u"xyz"_s << C::Valid;
    QTest::newRow("percent and underscore literal") << u"100%_done"_s << C::InUse;
    // In an SQL LIKE the stored "100%_done" would match this name, with % taking one x and _ the
    // other.
    QTest::newRow("percent is no pattern") << u"100xxdone"_s << C::Valid;
    // An apostrophe is ordinary text and must not upset the query.
    QTest::newRow("quote") << u"Dr. O'Neil"_s << C::Valid;
    QTest::newRow("1,000 letters") << QString(1000, u'x') << C::Valid;
}

void TestTemplateCreation::names()
{
    QFETCH(QString, name);
    QFETCH(TemplateCreation::NameCheck, check);
    QCOMPARE(TemplateCreation::checkName(context(), name), check);
}

void TestTemplateCreation::nameFetchFailureIsInUse()
{
    // The next read fails, so it cannot be known whether the name is free. The answer must then be
    // InUse, which prevents a second template of the same name.
    StoreFaultInjection::failNthRead(1);
    QCOMPARE(TemplateCreation::checkName(context(), u"Fresh name"_s),
             TemplateCreation::NameCheck::InUse);
}

void TestTemplateCreation::nameMessages()
{
    TemplateCreation::reportName(nullptr, TemplateCreation::NameCheck::Invalid);
    QCOMPARE(AlertPresenter::instance().current()->title(), u"Invalid Template"_s);
    QCOMPARE(AlertPresenter::instance().current()->message(),
             u"Your Template must have a valid name..."_s);
    // Closes the first alert so that current() below is the new one; the last check needs none to
    // be left, as a valid name shows nothing.
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    TemplateCreation::reportName(nullptr, TemplateCreation::NameCheck::InUse);
    QCOMPARE(AlertPresenter::instance().current()->title(), u"Name In Use"_s);
    QCOMPARE(AlertPresenter::instance().current()->message(),
             u"Your Template Not Created Because That Current Name is in Usage"_s);
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    TemplateCreation::reportName(nullptr, TemplateCreation::NameCheck::Valid);
    QVERIFY(AlertPresenter::instance().current() == nullptr);
}

void TestTemplateCreation::created()
{
    // The second line has no quantity. It must still be stored, with 0.
    const QList<ActiveOrder> lines{addLine(u"20001"_s, qint64(4)), addLine(u"20002"_s, QVariant())};
    QVERIFY(context().save());
    // A fixed time in UTC, so the stored date can be compared exactly and does not depend on the
    // machine's time zone.
    const QDateTime now(QDate(2026, 12, 19), QTime(9, 5), QTimeZone::utc());
    // The name keeps its outer blanks when stored, and the query below has to include them. The
    // braces are filled by position: instructions, shipping type, territory, date.
    QVERIFY(TemplateCreation::createTemplate(context(), u"  Roy, monthly  "_s, requestMap(),
                                             {u"Back door"_s, u"Ground"_s, u"T01"_s, now}, lines));
    FetchRequest request(OrderTemplate::entityName());
    request.setPredicate(Predicate::equal(u"templatename"_s, u"  Roy, monthly  "_s));
    const QList<ManagedObject> found = context().executeFetchRequest(request);
    QCOMPARE(found.size(), 1);
    const OrderTemplate header(found.first());
    QCOMPARE(header.shiptoid(), u"IM100007"_s);
    QCOMPARE(header.shipping_firstname(), u"Chloé"_s);
    QCOMPARE(header.shipping_lastname(), u"<b>Roy</b>"_s);
    QCOMPARE(header.shipping_city(), u"Montréal"_s);
    QCOMPARE(header.shipping_postalcode(), u"H2X 1Y4"_s);
    QCOMPARE(header.shipping_email(), u"a@x.ca;b@x.ca"_s);
    QCOMPARE(header.shipping_phone(), u"5145550101"_s);
    QCOMPARE(header.shipping_fax(), u"5145550102"_s);
    QCOMPARE(header.shipping_addressid(), u"AD-7"_s);
    QCOMPARE(header.shipping_instructions(), u"Back door"_s);
    QCOMPARE(header.shipping_type(), u"Ground"_s);
    QCOMPARE(header.territoryid(), u"T01"_s);
    QCOMPARE(header.orderid(), u"template"_s);
    // The reference is an empty text, not an absent value; comparing the variants tells the two
    // apart.
    QCOMPARE(header.value(u"reference"_s), QVariant(u""_s));
    QCOMPARE(header.datecreated(), now);
    QVERIFY(!header.value(u"shipping_suite"_s).isValid());
    // Sorted by product so that index 0 is 20001 and index 1 is 20002.
    const QList<OrderTemplateLine> saved =
        header.toOrdTempDetails({SortDescriptor(u"productid"_s)});
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved.at(0).orderid(), u"unassigned]"_s);
    QCOMPARE(saved.at(0).productid(), u"20001"_s);
    QCOMPARE(saved.at(0).stored_product_name(), u"Product 20001"_s);
    QCOMPARE(saved.at(0).stored_product_description(), u"Boîte de 28"_s);
    // The working line has no product code, and this text is stored instead.
    QCOMPARE(saved.at(0).stored_product_code(), u"--"_s);
    QCOMPARE(saved.at(0).quantityordered(), QVariant(qint64(4)));
    QCOMPARE(saved.at(1).quantityordered(), QVariant(qint64(0)));
    QCOMPARE(saved.at(1).datecreated(), now);
}

void TestTemplateCreation::quantities_data()
{
    QTest::addColumn<QVariant>("userInput");
    QTest::addColumn<qint64>("stored");
    QTest::newRow("number") << QVariant(qint64(12)) << qint64(12);
    // The fraction is dropped, not rounded: 7.9 gives 7. Text that is no number and an absent
    // entry both give 0.
    QTest::newRow("fraction cut off") << QVariant(u"7.9"_s) << qint64(7);
    QTest::newRow("text") << QVariant(u"abc"_s) << qint64(0);
    QTest::newRow("nothing entered") << QVariant() << qint64(0);
}

void TestTemplateCreation::quantities()
{
    QFETCH(QVariant, userInput);
    QFETCH(qint64, stored);
    const QList<ActiveOrder> lines{addLine(u"20001"_s, userInput)};
    QVERIFY(TemplateCreation::createTemplate(context(), u"Quantities"_s, requestMap(), {}, lines));
    FetchRequest request(OrderTemplateLine::entityName());
    const QList<ManagedObject> saved = context().executeFetchRequest(request);
    // init() builds a new store for each row, so the line just created is the only one.
    QCOMPARE(saved.size(), 1);
    QCOMPARE(OrderTemplateLine(saved.first()).quantityordered(), QVariant(stored));
}

void TestTemplateCreation::failedSaveLeavesNothing_data()
{
    // Counts writes from 1, with 0 meaning that no write fails. The rows break the save at its
    // start, in the middle when some records are already written, and at the commit.
    QTest::addColumn<int>("failingWrite");
    QTest::addColumn<bool>("failCommit");
    QTest::newRow("the header's write") << 1 << false;
    QTest::newRow("a line's write") << 3 << false;
    QTest::newRow("the commit") << 0 << true;
}

void TestTemplateCreation::failedSaveLeavesNothing()
{
    QFETCH(int, failingWrite);
    QFETCH(bool, failCommit);
    QList<ActiveOrder> lines;
    for (int i = 0; i < 10; ++i)
        lines.append(addLine(QString::number(20001 + i), i < 2 ? QVariant(qint64(3)) : QVariant()));
    // The working lines are stored before a fault is armed, so their own writes are not counted
    // and just those of the template can fail.
    QVERIFY(context().save());
    const qint64 templatesBefore = count(OrderTemplate::entityName());
    if (failingWrite > 0)
        StoreFaultInjection::failNthWrite(failingWrite);
    if (failCommit)
        StoreFaultInjection::failNthCommit(1);
    QVERIFY(!TemplateCreation::createTemplate(context(), u"Half"_s, requestMap(), {}, lines));
    // Cleared at once, so that the counts and the later save work on a healthy store.
    StoreFaultInjection::reset();
    QCOMPARE(count(OrderTemplate::entityName()), templatesBefore);
    QCOMPARE(count(OrderTemplateLine::entityName()), 0);
    // Undoing the template must not take the ten working lines with it.
    QCOMPARE(count(ActiveOrder::entityName()), 10);
    // The next save stores nothing of the refused template either.
    QVERIFY(context().save());
    QCOMPARE(count(OrderTemplateLine::entityName()), 0);
    // The name is free again, so the user can try once more under the same one.
    QCOMPARE(TemplateCreation::checkName(context(), u"Half"_s), TemplateCreation::NameCheck::Valid);
}

// Success is told in an alert and failure in the message bar. The first alert is closed in
// between, so that the check for no alert speaks for the failure alone.
void TestTemplateCreation::creationMessages()
{
    TemplateCreation::reportCreation(nullptr, true);
    QCOMPARE(AlertPresenter::instance().current()->title(), u"Success"_s);
    QCOMPARE(AlertPresenter::instance().current()->message(),
             u"The template was saved successfully"_s);
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    TemplateCreation::reportCreation(nullptr, false);
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    QVERIFY(MessageBar::isVisible());
    QCOMPARE(MessageBar::title(), u"Error"_s);
    QCOMPARE(MessageBar::subtitle(), u"Action not completed"_s);
    QCOMPARE(MessageBar::type(), MessageBar::Type::Error);
}

QTEST_MAIN(TestTemplateCreation)
#include "tst_TemplateCreation.moc"
