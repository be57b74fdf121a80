/*
 * Takes order templates through their whole path: working lines are saved as a template, the
 * template list is opened from a request form, and a confirmed choice is turned back into working
 * lines. The server, the signed-in app and the baseline taken after the load are shared by the
 * run, while each test gets a newly pushed form. Between tests init restores the allocations and
 * the reachability value, and cleanup withdraws faults, closes what is presented and deletes the
 * templates, so the counts in a test start from none.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "orders/OrderScenes.h"
#include "orders/TemplateSelection.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Window.h"
#include "request_form/TemplateCreation.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/HealthCareProfessional.h"
#include "store/OrderTemplate.h"
#include "store/TerritoryFSA.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/HcpSession.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"
#include "sync/AllocationRefresh.h"
#include "sync/SyncViewController_iPad.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Templates against the development back end, with the reference data loaded: a template saved
// from the request values, searched, deleted, and loaded online (under the allocation refresh)
// and offline; each failing refresh keeps the stored allocations and the lines come from them;
// injected save and delete faults leave no half template.
class tst_TemplatesOnline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void savedSearchedAndDeleted();
    void failedSaveAndDelete();
    void loadedOnline();
    void loadedOffline();
    void failingRefreshKeepsTheRows_data();
    void failingRefreshKeepsTheRows();

private:
    ManagedObjectContext& context() const { return *m_harness.app()->managedObjectContext(); }
    QStringList allocations() const;
    int workingLines() const;
    int allocationCalls() const;
    bool saveTemplate(const QString& name);
    TemplateSelection* openList();

    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
    QStringList m_loaded;
    QString m_territory;
    QString m_product;
    QString m_postal;
    // Goes null when the form is destroyed, so cleanup can tell whether there is still a form to
    // close.
    QPointer<ViewController> m_form;
};

// Loads the data once, then takes one allocated territory and product and a postal code in that
// territory. saveTemplate builds on these, so its templates refer to an allocation row that
// exists.
void tst_TemplatesOnline::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    SyncSession::useShortProbeWaits();
    AllocationRefresh::setCallTimeout(std::chrono::milliseconds(1500));
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(*m_server);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"net/reachabilityStatus"_s, u"2"_s);
    m_harness.start();
    QTest::qWait(50);
    QVERIFY(SyncSession::signIn(m_harness, u"repa1"_s, u"Demo-repa1"_s));
    SyncViewController_iPad* sync = SyncSession::showSyncTab(m_harness);
    AlertPresenter::instance().reset();
    QVERIFY(SyncSession::reload(sync));
    AlertPresenter::instance().reset();
    m_loaded = allocations();
    QVERIFY(!m_loaded.isEmpty());
    const Allocation first(
        context().executeFetchRequest(FetchRequest(Allocation::entityName())).first());
    m_territory = first.value(u"territoryid"_s).toString();
    m_product = first.value(u"productid"_s).toString();
    FetchRequest areas(TerritoryFSA::entityName());
    areas.setPredicate(Predicate::equal(u"territory_id"_s, m_territory));
    areas.setSortDescriptors({SortDescriptor(u"fsa"_s)});
    const QList<ManagedObject> found = context().executeFetchRequest(areas);
    QVERIFY(!found.isEmpty());
    m_postal = TerritoryFSA(found.first()).fsa() + u" 1A1"_s;
    QVERIFY(HcpSession::showHcpTab(m_harness) != nullptr);
}

// A test's refresh may change the allocations, and the "Territories empty" row removes them, so
// they are fetched again when they differ from the baseline.
void tst_TemplatesOnline::init()
{
    if (allocations() != m_loaded)
        AllocationRefresh::getAllocationDetailData(nullptr, AllocationRefresh::Option::orderList());
    QCOMPARE(allocations(), m_loaded);
    // loadedOffline writes "0" here, and with that value no allocation call goes out.
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"2"_s);
    m_form = HcpSession::pushRequestForm(m_harness);
    QVERIFY(m_form != nullptr);
}

void tst_TemplatesOnline::cleanup()
{
    // Both kinds of fault go first: the deletion and save at the end have to commit, and a reply
    // fault must not reach the refresh in the next init.
    StoreFaultInjection::reset();
    m_server->clearFaults();
    StatusOverlay::dismiss();
    AlertPresenter::instance().reset();
    if (m_form != nullptr) {
        if (ViewController* shown = m_form->presentedViewController()) {
            // Closed from the top down: first the screen presented over the list, then the list
            // over the form, before the stack is popped.
            if (shown->presentedViewController() != nullptr)
                shown->dismissViewControllerAnimated(false);
            m_form->dismissViewControllerAnimated(false);
        }
        if (NavigationController* navigation = m_form->navigationController())
            navigation->popToRootViewControllerAnimated(false);
    }
    QCoreApplication::processEvents();
    FetchRequest templates(OrderTemplate::entityName());
    context().deleteObjects(context().executeFetchRequest(templates));
    context().save();
}

void tst_TemplatesOnline::cleanupTestCase()
{
    m_harness.stop();
    m_sandbox.reset();
}

// Strings such as "T01/20001/40", with the available quantity as the third part. A refresh that
// changes only a quantity therefore counts as a difference, both for init and for the tests that
// expect untouched rows.
QStringList tst_TemplatesOnline::allocations() const
{
    FetchRequest request(Allocation::entityName());
    request.setSortDescriptors({SortDescriptor(u"territoryid"_s), SortDescriptor(u"productid"_s)});
    QStringList rows;
    for (const ManagedObject& row : context().executeFetchRequest(request))
        rows.append(row.value(u"territoryid"_s).toString() + u'/' +
                    row.value(u"productid"_s).toString() + u'/' +
                    row.value(u"avail_allocation"_s).toString());
    return rows;
}

int tst_TemplatesOnline::workingLines() const
{
    return int(context().countForFetchRequest(FetchRequest(ActiveOrder::entityName())));
}

int tst_TemplatesOnline::allocationCalls() const
{
    int calls = 0;
    for (const QJsonValue& entry : m_server->requests())
        if (entry[u"path"_s].toString().endsWith(u"GetAllocationByRepId"_s))
            ++calls;
    return calls;
}

// Builds two unsaved working lines, one for the allocated product and one for a product without an
// allocation, each for 100000, and hands them to createTemplate. The lines are removed again, so
// the ones a test finds later come from loading the template. The result is createTemplate's own,
// which lets a test see a failed save.
bool tst_TemplatesOnline::saveTemplate(const QString& name)
{
    // The request's working lines: the template keeps one line per line, whatever its quantity.
    QList<ActiveOrder> lines;
    for (const QString& product : {m_product, u"no-such-product"_s}) {
        ActiveOrder line(context().insertNewObject(ActiveOrder::entityName()));
        line.setValue(u"productid"_s, product);
        line.setValue(u"productname"_s, QString(u"Product "_s + product));
        line.setValue(u"user_input"_s, qint64(100000));
        lines.append(line);
    }
    const HealthCareProfessional hcp(
        context().executeFetchRequest(FetchRequest(HealthCareProfessional::entityName())).first());
    const QMap<QString, QString> values{
        {u"ShipToId"_s, hcp.value(u"identitymanagerid"_s).toString()},
        {u"ShippingFirstName"_s, hcp.value(u"firstname"_s).toString()},
        {u"ShippingLastName"_s, hcp.value(u"lastname"_s).toString()},
        {u"Shipping_PostalCode"_s, m_postal},
        {u"ShippingAddressId"_s, hcp.value(u"shiptoaddressid"_s).toString()}};
    const bool saved = TemplateCreation::createTemplate(
        context(), name, values, {u""_s, u"Ground"_s, m_territory, QDateTime::currentDateTime()},
        lines);
    // Done whether the template was saved or not; a failed save would otherwise leave its lines to
    // be counted as working lines.
    context().deleteObjects(context().executeFetchRequest(FetchRequest(ActiveOrder::entityName())));
    context().save();
    return saved;
}

// Follows the form's segue and returns null if it is refused or presents something else. The view
// is loaded here because tests use the search bar and the label directly.
TemplateSelection* tst_TemplatesOnline::openList()
{
    if (!m_form->performSegueWithIdentifier(OrderScenes::useOrderTemplateSegue, nullptr))
        return nullptr;
    QCoreApplication::processEvents();
    auto* list = qobject_cast<TemplateSelection*>(m_form->presentedViewController());
    if (list != nullptr)
        list->loadViewIfNeeded();
    return list;
}

void tst_TemplatesOnline::savedSearchedAndDeleted()
{
    QVERIFY(saveTemplate(u"Monthly samples"_s));
    QVERIFY(saveTemplate(u"Quarterly kit"_s));
    QCOMPARE(TemplateCreation::checkName(context(), u"Monthly samples"_s),
             TemplateCreation::NameCheck::InUse);
    TemplateSelection* list = openList();
    QVERIFY(list != nullptr);
    QCOMPARE(list->numberOfRows(), 2);
    list->topSearchBar->beginEditing();
    list->topSearchBar->textField()->insert(u"KIT"_s);
    // Typing alone does not filter; both rows stay until the search button is pressed. "KIT" then
    // finds "Quarterly kit", so case is ignored.
    QCOMPARE(list->numberOfRows(), 2);
    emit list->topSearchBar->searchButtonClicked();
    QCOMPARE(list->numberOfRows(), 1);
    QCOMPARE(list->rowTexts(0).title, u"Quarterly kit"_s);
    // Index 0 refers to the filtered rows, so this deletes the kit. The filtered list is then
    // empty, and cancelling the search brings back the one template that is left.
    list->commitDelete(0);
    QCOMPARE(list->numberOfRows(), 0);
    emit list->topSearchBar->cancelButtonClicked();
    QCOMPARE(list->numberOfRows(), 1);
    QCOMPARE(list->used_templates->text(), u"1"_s);
}

void tst_TemplatesOnline::failedSaveAndDelete()
{
    // The first commit after this line is made to fail. saveTemplate only inserts lines before it
    // calls createTemplate, so the fault hits the template's own save, which must report it and
    // leave no template.
    StoreFaultInjection::failNthCommit(1);
    QVERIFY(!saveTemplate(u"Half"_s));
    StoreFaultInjection::reset();
    QCOMPARE(context().countForFetchRequest(FetchRequest(OrderTemplate::entityName())), qint64(0));
    QVERIFY(saveTemplate(u"Whole"_s));
    TemplateSelection* list = openList();
    QVERIFY(list != nullptr);
    // This time the fault hits the delete: the row must still be listed, and the second alert text
    // tells the user why.
    StoreFaultInjection::failNthCommit(1);
    list->commitDelete(0);
    StoreFaultInjection::reset();
    QCOMPARE(list->numberOfRows(), 1);
    QCOMPARE(ApplicationHarness::alertTexts().value(1), u"The local data could not be saved."_s);
}

void tst_TemplatesOnline::loadedOnline()
{
    QVERIFY(saveTemplate(u"Monthly samples"_s));
    TemplateSelection* list = openList();
    QVERIFY(list != nullptr);
    list->didSelectRow(0);
    // Taken after the row is selected, so the one call expected below belongs to Done.
    const int before = allocationCalls();
    StatusOverlay::clearHistory();
    list->doneButtonClicked();
    QCOMPARE(allocationCalls(), before + 1);
    QVERIFY(StatusOverlay::history().contains(u"Updating allocation, please wait"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!StatusOverlay::isVisible(), 3000);
    QCOMPARE(ApplicationHarness::alertTexts(), QStringList());
    QVERIFY(qobject_cast<NavigationController*>(list->presentedViewController()) != nullptr);
    QCOMPARE(m_harness.app()->globalMode, u"TEMPLATE"_s);
    QCOMPARE(UserDefaultKeys::territoryId.read(), m_territory);
    // One line: the unknown product has no allocation; the quantity is capped.
    FetchRequest request(ActiveOrder::entityName());
    const QList<ManagedObject> lines = context().executeFetchRequest(request);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().value(u"productid"_s).toString(), m_product);
    QVERIFY(lines.first().value(u"user_input"_s).toLongLong() <= 100000);
    // The quantity asked for is 100000. With 40 left the line must hold 40, and with a remainder
    // below zero, say -3, it must hold 0.
    QCOMPARE(lines.first().value(u"user_input"_s).toLongLong(),
             qMax<qint64>(0, lines.first().value(u"avail_allocation"_s).toLongLong()));
}

// Offline, Done must make the lines from the stored allocations without a call. One of the two
// template lines survives, since the other product has no allocation.
void tst_TemplatesOnline::loadedOffline()
{
    QVERIFY(saveTemplate(u"Monthly samples"_s));
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    TemplateSelection* list = openList();
    QVERIFY(list != nullptr);
    list->didSelectRow(0);
    const int before = allocationCalls();
    list->doneButtonClicked();
    QCOMPARE(allocationCalls(), before);
    QCOMPARE(allocations(), m_loaded);
    QCOMPARE(workingLines(), 1);
    QCOMPARE(m_harness.app()->globalMode, u"TEMPLATE"_s);
}

// The expected alerts partly differ from those the Orders list gives for the same replies: "[]" is
// silent here and an ended session there. "Territories empty" differs in the rows too: here the
// store stays empty, there the data file restores it.
void tst_TemplatesOnline::failingRefreshKeepsTheRows_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("alert"); // empty: none
    QTest::addColumn<int>("lines");     // the working lines made from what is stored then
    QTest::newRow("500") << u"status:500"_s << QString() << 1;
    QTest::newRow("HTML at 200") << u"html"_s << u"Ended Session"_s << 1;
    QTest::newRow("[]") << u"empty-array"_s << QString() << 1;
    QTest::newRow("{}") << u"empty-object"_s << QString() << 1;
    QTest::newRow("null") << u"null"_s << u"Ended Session"_s << 1;
    QTest::newRow("truncated") << u"truncated"_s << u"Ended Session"_s << 1;
    QTest::newRow("Territories null")
        << uR"(body:{"Territories":null})"_s << u"Ended Session"_s << 1;
    QTest::newRow("Territories not a list")
        << uR"(body:{"Territories":{"T01":[]}})"_s << QString() << 1;
    // The one usable reply that leaves nothing: the rows are replaced by none.
    QTest::newRow("Territories empty") << uR"(body:{"Territories":[]})"_s << QString() << 0;
    QTest::newRow("a time-out") << u"hang"_s << QString() << 1;
}

void tst_TemplatesOnline::failingRefreshKeepsTheRows()
{
    QFETCH(QString, fault);
    QFETCH(QString, alert);
    QFETCH(int, lines);
    QVERIFY(saveTemplate(u"Monthly samples"_s));
    TemplateSelection* list = openList();
    QVERIFY(list != nullptr);
    list->didSelectRow(0);
    // Set only now, so that the refresh started by Done is the one that gets the faulty reply.
    QVERIFY(m_server->setFault(u"Services/GetAllocationByRepId"_s, fault));
    list->doneButtonClicked();
    QCOMPARE(ApplicationHarness::alertTexts().value(0), alert);
    // A line needs an allocation: kept rows give 1 line from the two in the template, and an
    // emptied store gives 0. In that last case init fetches the rows again before the next test.
    if (lines > 0)
        QCOMPARE(allocations(), m_loaded);
    else
        QVERIFY(allocations().isEmpty());
    QCOMPARE(workingLines(), lines);
    AlertPresenter::instance().reset();
}

QTEST_MAIN(tst_TemplatesOnline)
#include "tst_TemplatesOnline.moc"
