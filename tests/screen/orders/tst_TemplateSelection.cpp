/*
 * Drives a list of order templates inside a running application and checks what it shows, filters,
 * deletes and loads. init starts the harness in a sandbox, fills the store and walks from the HCP
 * tab through a request form to the list, so each test begins with the list presented over m_form.
 * Tests then act on m_list and look at its rows, the alerts, the store and the app's globals.
 * Fault injection, clock zone and language outlive a test, so cleanup puts them back.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "orders/OrderScenes.h"
#include "orders/TemplateSelection.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/OrderTemplate.h"
#include "store/OrderTemplateLine.h"
#include "support/ApplicationHarness.h"
#include "support/HcpSession.h"
#include "support/SampleHcps.h"
#include "support/TestSandbox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// The template list through its widgets, offline: rows and their texts, the count, search on
// Search only, the check and Done, swipe delete (and its failure), Cancel, and Done loading a
// template into a new form.
class tst_TemplateSelection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsAndLabels();
    void searchFiltersOnSearchOnly_data();
    void searchFiltersOnSearchOnly();
    void searchEditingTakesTheCheckAway();
    void doneWithoutATemplate();
    void deleteDisablesDone();
    void failedDeleteKeepsTheRow();
    void cancelLoadsNothing_data();
    void cancelLoadsNothing();
    void doneOpensANewForm();
    void failedLoadOpensNothing();
    void failedListFetch();

private:
    ManagedObjectContext& context() { return *m_harness->app()->managedObjectContext(); }
    OrderTemplate addTemplate(const QString& name, const QString& first, const QString& last);
    QStringList titles();
    void search(const QString& text);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
    // The fixture does not delete these screens; a QPointer turns null if the application destroys
    // one.
    QPointer<ViewController> m_form;
    QPointer<TemplateSelection> m_list;
};

void tst_TemplateSelection::init()
{
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    // These settings go in after the sandbox exists and before the harness starts, so that the
    // application starts with them.
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    Localization::setPreferredLanguages({u"en"_s});
    // A fixed UTC-5, independent of the machine. A template created at 03:00 UTC on the 19th then
    // falls at 22:00 on the 18th, which the subtitles must show.
    Clock::setTimeZone(QTimeZone(-5 * 3600));
    m_harness = std::make_unique<ApplicationHarness>();
    m_harness->start();
    // A check that fails in init keeps the test function from running, so the tests can rely on
    // m_form and m_list being set.
    QVERIFY(SampleHcps::insertAll(context(), 6));
    OrderTemplate monthly = addTemplate(u"Monthly Bélanger"_s, u"Hélène"_s, u"Bélanger"_s);
    monthly.setShipping_postalcode(u"H2X 1Y4"_s);
    monthly.setTerritoryid(u"T01"_s);
    monthly.setShipping_type(u"Ground"_s);
    FetchRequest allocations(Allocation::entityName());
    for (const ManagedObject& allocation : context().executeFetchRequest(allocations)) {
        // Only this template gets lines, one for each allocation of its own territory, T01.
        if (allocation.value(u"territoryid"_s).toString() != u"T01"_s)
            continue;
        OrderTemplateLine line(context().insertNewObject(OrderTemplateLine::entityName()));
        line.setValue(u"productid"_s, allocation.value(u"productid"_s));
        // Set high so that the cap applied on loading shows: doneOpensANewForm expects less than
        // 100000 in each line.
        line.setQuantityordered(qint64(100000));
        line.setToOrdTempHdr(monthly);
    }
    addTemplate(u"<b>bold</b> name"_s, u"Noah"_s, u"O'Brien"_s);
    addTemplate(u"zz quarterly"_s, QString(), QString());
    // Saved before the list opens, so its fetch finds the templates and the context has no pending
    // changes to blur later checks.
    QVERIFY(context().save());
    QVERIFY(HcpSession::showHcpTab(*m_harness) != nullptr);
    m_form = HcpSession::pushRequestForm(*m_harness);
    QVERIFY(m_form != nullptr);
    QVERIFY(m_form->performSegueWithIdentifier(OrderScenes::useOrderTemplateSegue, nullptr));
    QCoreApplication::processEvents();
    m_list = qobject_cast<TemplateSelection*>(m_form->presentedViewController());
    QVERIFY(m_list != nullptr);
    m_list->loadViewIfNeeded();
}

void tst_TemplateSelection::cleanup()
{
    StoreFaultInjection::reset();
    m_list = nullptr;
    m_form = nullptr;
    // The harness goes before the sandbox, in reverse order of init, because the application was
    // started inside it.
    m_harness.reset();
    m_sandbox.reset();
    Clock::useSystemTime();
    Clock::useSystemTimeZone();
    Localization::setPreferredLanguages({});
}

OrderTemplate tst_TemplateSelection::addTemplate(const QString& name, const QString& first,
                                                 const QString& last)
{
    OrderTemplate row(context().insertNewObject(OrderTemplate::entityName()));
    row.setTemplatename(name);
    row.setShipping_firstname(first);
    row.setShipping_lastname(last);
    row.setShipping_addressid(u"1001"_s);
    row.setDatecreated(QDateTime(QDate(2026, 12, 19), QTime(3, 0), QTimeZone::utc()));
    return row;
}

QStringList tst_TemplateSelection::titles()
{
    QStringList shown;
    for (int row = 0; row < m_list->numberOfRows(); ++row)
        shown.append(m_list->rowTexts(row).title);
    return shown;
}

void tst_TemplateSelection::search(const QString& text)
{
    // Starting to edit also clears the check, so a test must select its row after searching.
    m_list->topSearchBar->beginEditing();
    // As typed or pasted: the field's own editing, not a code change.
    m_list->topSearchBar->textField()->insert(text);
}

void tst_TemplateSelection::rowsAndLabels()
{
    QCOMPARE(m_list->odNavBarTitle->text(), u"Order Templates"_s);
    QCOMPARE(m_list->of_label->text(), u"of"_s);
    QCOMPARE(m_list->templates_label->text(), u"Templates"_s);
    QCOMPARE(m_list->cancelButton->text(), u"Cancel"_s);
    QCOMPARE(m_list->doneButton->text(), u"Done"_s);
    QVERIFY(!m_list->doneButton->isEnabled());
    QCOMPARE(m_list->used_templates->text(), u"3"_s);
    // The rows do not follow the order of insertion: Monthly, added first, is row 1. The other
    // tests rely on rows 0, 1 and 2 being these.
    QCOMPARE(titles(),
             (QStringList{u"<b>bold</b> name"_s, u"Monthly Bélanger"_s, u"zz quarterly"_s}));
    // The day in the device's zone (UTC-5: the 18th); names as stored, no blank after the comma.
    QCOMPARE(m_list->rowTexts(1).subtitle, u"created on Fri, Dec 18, 2026 for Hélène,Bélanger"_s);
    QCOMPARE(m_list->rowTexts(2).subtitle, u"created on Fri, Dec 18, 2026 for ,"_s);
    // Markup in a name shows as typed.
    auto* first = m_list->cellForRow(0);
    QVERIFY(first != nullptr);
    // Stays false if no label carries the exact text, so a missing label fails as well as one that
    // renders markup.
    bool plain = false;
    for (QLabel* label : first->findChildren<QLabel*>()) {
        if (label->text() == u"<b>bold</b> name"_s)
            plain = label->textFormat() == Qt::PlainText;
    }
    QVERIFY(plain);
}

void tst_TemplateSelection::searchFiltersOnSearchOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("diacritics and case ignored")
        << u"BELANGER"_s << QStringList{u"Monthly Bélanger"_s};
    QTest::newRow("markup is text") << u"<b>"_s << QStringList{u"<b>bold</b> name"_s};
    // Matches across the gap in "Monthly Bélanger", so a search text is one piece and not split
    // into words.
    QTest::newRow("blank inside") << u"y B"_s << QStringList{u"Monthly Bélanger"_s};
    // As a wildcard this would match all three names; an empty result shows that it is taken
    // literally. The same goes for % and _, which SQL's LIKE treats as wildcards.
    QTest::newRow("star") << u"*"_s << QStringList();
    QTest::newRow("percent") << u"%"_s << QStringList();
    QTest::newRow("underscore") << u"_"_s << QStringList();
    // One template ships to O'Brien, so finding nothing shows that the last name is not searched.
    QTest::newRow("quote") << u"'"_s << QStringList();
    QTest::newRow("emoji") << u"\U0001F600"_s << QStringList();
}

void tst_TemplateSelection::searchFiltersOnSearchOnly()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    search(text);
    // Typing alone filters nothing.
    QCOMPARE(m_list->numberOfRows(), 3);
    QVERIFY(m_list->topSearchBar->showsCancelButton());
    emit m_list->topSearchBar->searchButtonClicked();
    QCOMPARE(titles(), found);
    QCOMPARE(m_list->used_templates->text(), QString::number(found.size()));
    emit m_list->topSearchBar->cancelButtonClicked();
    QCOMPARE(m_list->topSearchBar->text(), QString());
    QCOMPARE(m_list->numberOfRows(), 3);
}

void tst_TemplateSelection::searchEditingTakesTheCheckAway()
{
    m_list->didSelectRow(1);
    QVERIFY(m_list->rowTexts(1).checked);
    QVERIFY(m_list->doneButton->isEnabled());
    m_list->topSearchBar->beginEditing();
    // -1 stands for no checked row.
    QCOMPARE(m_list->checkedCell, -1);
    QVERIFY(!m_list->rowTexts(1).checked);
    QVERIFY(!m_list->doneButton->isEnabled());
}

void tst_TemplateSelection::doneWithoutATemplate()
{
    // Calls the handler directly, since the disabled button would not pass on a click.
    m_list->doneButtonClicked();
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"No Template Selected"_s, u"You Must Select a Template"_s}));
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    QCOMPARE(m_list->presentedViewController(), nullptr);
}

void tst_TemplateSelection::deleteDisablesDone()
{
    m_list->didSelectRow(0);
    // The deleted row is not the checked one, yet Done is off afterwards, so the user has to
    // choose again after a delete.
    m_list->commitDelete(2);
    QCOMPARE(titles(), (QStringList{u"<b>bold</b> name"_s, u"Monthly Bélanger"_s}));
    QVERIFY(!m_list->doneButton->isEnabled());
    QCOMPARE(m_list->used_templates->text(), u"2"_s);
    // The deleted template's lines went with it.
    m_list->commitDelete(1);
    // Row 1 was still Monthly Bélanger, the only template with lines, so none may be left.
    QCOMPARE(context().countForFetchRequest(FetchRequest(OrderTemplateLine::entityName())),
             qint64(0));
    QVERIFY(!context().hasChanges());
}

void tst_TemplateSelection::failedDeleteKeepsTheRow()
{
    // Armed after init's own saves, so the first commit to fail is the delete's.
    StoreFaultInjection::failNthCommit(1);
    m_list->commitDelete(1);
    StoreFaultInjection::reset();
    QCOMPARE(titles().size(), 3);
    // The texts hold the title, then the message. value(1) gives an empty string when there is no
    // alert, so the check fails without an out-of-range access.
    QCOMPARE(ApplicationHarness::alertTexts().value(1), u"The local data could not be saved."_s);
    // The lines are still counted too, so the failed delete did not take them.
    QVERIFY(context().countForFetchRequest(FetchRequest(OrderTemplateLine::entityName())) > 0);
}

void tst_TemplateSelection::cancelLoadsNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel tapped") << false;
    QTest::newRow("Escape pressed") << true;
}

void tst_TemplateSelection::cancelLoadsNothing()
{
    QFETCH(bool, escape);
    // Loading the template would turn this into "ground", as doneOpensANewForm shows, so "air"
    // afterwards proves that nothing was loaded.
    m_harness->app()->globalShipType = u"air"_s;
    m_list->didSelectRow(1);
    if (escape) {
        QVERIFY(m_harness->pressKey(Qt::Key_Escape));
    } else {
        m_list->cancelButton->click();
    }
    QCoreApplication::processEvents();
    QCOMPARE(m_form->presentedViewController(), nullptr);
    QCOMPARE(m_harness->app()->globalShipType, u"air"_s);
    QVERIFY(!m_harness->app()->globalMode);
}

void tst_TemplateSelection::doneOpensANewForm()
{
    m_list->didSelectRow(1);
    m_list->doneButtonClicked();
    QCoreApplication::processEvents();
    auto* navigation = qobject_cast<NavigationController*>(m_list->presentedViewController());
    QVERIFY(navigation != nullptr);
    QVERIFY(navigation->topViewController() != nullptr);
    QCOMPARE(navigation->topViewController()->storyboardIdentifier(), AppScenes::requestForm);
    AppDelegate* app = m_harness->app();
    QCOMPARE(app->globalMode, u"TEMPLATE"_s);
    QCOMPARE(app->globalHcpDictionary.value(u"firstname"_s), u"Hélène"_s);
    QCOMPARE(UserDefaultKeys::templateName.read(), u"Monthly Bélanger"_s);
    QCOMPARE(UserDefaultKeys::territoryId.read(), u"T01"_s);
    // Stored as "Ground" in init; loading lowers the case.
    QCOMPARE(app->globalShipType, u"ground"_s);
    // Offline: the stored allocations give the lines, each capped.
    FetchRequest request(ActiveOrder::entityName());
    const QList<ManagedObject> lines = context().executeFetchRequest(request);
    // Without this check an empty result would pass the loop below unseen.
    QVERIFY(!lines.isEmpty());
    for (const ManagedObject& line : lines) {
        QCOMPARE(line.value(u"territoryid"_s).toString(), u"T01"_s);
        QVERIFY(line.value(u"user_input"_s).toLongLong() < 100000);
    }
}

void tst_TemplateSelection::failedLoadOpensNothing()
{
    // A saved line from before, so that the test can tell whether a failed load leaves the old
    // lines in place.
    ActiveOrder stale(context().insertNewObject(ActiveOrder::entityName()));
    stale.setProductid(u"STALE"_s);
    QVERIFY(context().save());
    QWidget* row = m_list->cellForRow(1);
    QVERIFY(row != nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    QVERIFY(m_list->doneButton->isEnabled());
    // Offline the first commit is the removal of the old lines.
    StoreFaultInjection::failNthCommit(1);
    QTest::mouseClick(m_list->doneButton, Qt::LeftButton);
    // Reset at once, so the second Done below meets a working store.
    StoreFaultInjection::reset();
    QCoreApplication::processEvents();
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"Error!"_s, u"The local data could not be saved."_s}));
    // No form opened; the list stays over the form it came from, the lines as they were.
    QCOMPARE(m_list->presentedViewController(), nullptr);
    QCOMPARE(m_form->presentedViewController(), m_list);
    QVERIFY(m_harness->app()->globalMode != u"TEMPLATE"_s);
    const QList<ManagedObject> lines =
        context().executeFetchRequest(FetchRequest(ActiveOrder::entityName()));
    // Checks both the object held since before the load and a fresh fetch, so a delete that was
    // only left pending would show.
    QVERIFY(!stale.isDeleted());
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const ManagedObject& line) {
        return line.value(u"productid"_s).toString() == u"STALE"_s;
    }));

    // Once the store takes it, Done loads the template.
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    // The row was checked before the failure and stays checked, so Done works again without
    // another choice.
    QTest::mouseClick(m_list->doneButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(qobject_cast<NavigationController*>(m_list->presentedViewController()) != nullptr);
    QCOMPARE(m_harness->app()->globalMode, u"TEMPLATE"_s);
}

void tst_TemplateSelection::failedListFetch()
{
    // Fails the very next read, the fetch that rebuildResultSet makes.
    StoreFaultInjection::failNthRead(1);
    m_list->rebuildResultSet();
    StoreFaultInjection::reset();
    // A failed fetch empties the list instead of leaving the three old rows up.
    QCOMPARE(m_list->numberOfRows(), 0);
    QCOMPARE(ApplicationHarness::alertTexts().value(1), u"The local data could not be read."_s);
    // The screen stays; the next rebuild lists them again.
    QCOMPARE(m_form->presentedViewController(), m_list);
    QVERIFY(AlertPresenter::instance().tapIndex(0));
    m_list->rebuildResultSet();
    QCOMPARE(m_list->numberOfRows(), 3);
}

QTEST_MAIN(tst_TemplateSelection)
#include "tst_TemplateSelection.moc"
