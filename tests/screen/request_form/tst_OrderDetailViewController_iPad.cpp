/*
 * Drives the request form inside a started application and checks its widgets, the shared
 * application state and the stored objects against expected values. Tests seed what the form
 * reads, namely the globals on AppDelegate, the user defaults and stored orders or lines, and then
 * open it through RequestFormSession, so seeding that should shape the opened form comes before
 * that call. They act by triggering actions, starting segues, choosing in pickers or resizing the
 * window. The application and its sandbox are rebuilt around each test, while values held outside
 * them are reset in cleanup().
 */
#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/CarrierSite.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpChoice.h"
#include "hcp/HcpDetailController.h"
#include "hcp/HcpScenes.h"
#include "hcp/ProductChoice.h"
#include "hcp/ProductListModel.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/OrderScenes.h"
#include "orders/OrderViewController.h"
#include "orders/SignatureControl.h"
#include "orders/SignatureValue.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormCells.h"
#include "request_form/RequestFormLineCell.h"
#include "request_form/RequestFormTable.h"
#include "request_form/RequestFormUpperRows.h"
#include "store/ActiveOrder.h"
#include "store/Order.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/FakeUrlOpener.h"
#include "support/HcpSession.h"
#include "support/RequestFormSession.h"
#include "support/SampleHcps.h"
#include "support/SampleOrders.h"
#include "support/TestSandbox.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The request form through its widgets: how it opens in each mode (title, bar buttons, bar
// colour), the segue gate, the request kept across pickers and ended by Cancel.
class tst_OrderDetailViewController_iPad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs a slot ending in _data with the slot of the same name without the suffix, so
    // the two have to be renamed together. The test then runs once per row.
    void modes_data();
    void modes();
    void qaBarInAnyCase_data();
    void qaBarInAnyCase();
    void gate_data();
    void gate();
    void cancelKeepsTheDraft();
    void secondPickerTripKeepsTheDraft();
    void pickerReturnLeavesOneForm();
    void productPickerDoneReloadsTheTable();
    void writeBackDoesNotReload();
    void rowsBelowManyLinesMadeWhenReached();
    void negativeCapShowsAndStoresZero_data();
    void negativeCapShowsAndStoresZero();
    void turnClosesTheMenuAndScrollsInLandscape();
    void newRequestThroughTheHcpPicker();
    void requestFromHcpDetailReturnsThere();
    void trackingPage();
    void viewedOrderReadsAsItShows();
    void viewSignature_data();
    void viewSignature();
    void disclaimers_data();
    void disclaimers();

private:
    // Goes through m_harness, so it may be called only between init() and cleanup(). The context
    // belongs to the application of the current test; a reference kept longer would dangle.
    ManagedObjectContext& context() { return *m_harness->app()->managedObjectContext(); }
    Order storedOrder(const QString& status, const QString& projectcode);
    // The default quantity is an invalid QVariant, which means that user_input is not set at all.
    // That is a different case from a stored 0.
    ManagedObject workingLine(const QString& name, const QString& territory,
                              const QVariant& quantity = QVariant());
    // The texts of the product-line rows, "product|quantity".
    static QStringList lineRows(OrderDetailViewController_iPad* form);

    // The harness is declared after the sandbox so that, if cleanup() has not run, it is still
    // destroyed first. The application then never outlives the sandbox it was started in.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
};

// Qt Test calls this before each test function, and for data-driven tests before each row, so rows
// do not inherit one another's application. The settings and the language are in place before
// start(), so that the application comes up with them. English is fixed because the tests compare
// captions such as "Sample Request" and "Cancel" literally.
void tst_OrderDetailViewController_iPad::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_harness = std::make_unique<ApplicationHarness>();
    m_harness->start();
}

// Runs even when a failed check has left the test early, so it must cope with a form or a menu
// still open. The alert presenter goes first because it is a shared instance that may still show a
// menu of the dying application. Then the harness goes before the sandbox, the reverse of init().
// The class values live outside any form: without resetAll() the "YES" that gate() sets could
// reach the next test, and modes() expects an empty preventEdit.
void tst_OrderDetailViewController_iPad::cleanup()
{
    AlertPresenter::instance().reset();
    m_harness.reset();
    m_sandbox.reset();
    OrderDetailClassValues::resetAll();
    Localization::setPreferredLanguages({});
}

// Inserts an order with a fixed reference and name and saves it. The returned Order refers to the
// stored object, so tests add fields such as trackingnumbers or signature through it afterwards.
// The reference is the same on each call, which is enough because no test here stores two orders
// this way.
Order tst_OrderDetailViewController_iPad::storedOrder(const QString& status,
                                                      const QString& projectcode)
{
    Order order(context().insertNewObject(Order::entityName()));
    order.setValue(u"status"_s, status);
    order.setValue(u"projectcode"_s, projectcode);
    order.setValue(u"reference"_s, u"400731"_s);
    order.setValue(u"shipping_lastname"_s, u"Bélanger"_s);
    order.setValue(u"shipping_firstname"_s, u"Élise"_s);
    context().save();
    return order;
}

void tst_OrderDetailViewController_iPad::modes_data()
{
    QTest::addColumn<OptionalText>("mode");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("buttons"); // Save Draft, Template: "shown/enabled" each
    QTest::addColumn<QString>("bar");

    // Data functions run before init(), so no harness exists here and only static calls are
    // possible. The expected colour is computed from the environment in force instead of being
    // written out, so these rows do not depend on which environment that is.
    const QString production =
        AppDelegate::barColourForEnvironment(BundleInfo::environment()).name();
    QTest::newRow("new request") << OptionalText() << QString() << u"demo"_s << u"Sample Request"_s
                                 << u"11 11"_s << production;
    // "00 00" means that neither Save Draft nor the template button is shown or enabled. In each
    // pair the first digit is visibility and the second is the enabled state.
    QTest::newRow("disbursement") << OptionalText(u"DISBURSEMENT"_s) << QString() << u"demo"_s
                                  << u"Disbursement Request"_s << u"00 00"_s << production;
    QTest::newRow("draft") << OptionalText(u"DRAFT"_s) << QString() << u"demo"_s
                           << u"Sample Request {Draft Mode}"_s << u"11 11"_s << production;
    QTest::newRow("stored order") << OptionalText(u"VIEW"_s) << u"Shipped"_s << u"demo"_s
                                  << u"Order Details"_s << u"00 00"_s << production;
    QTest::newRow("stored disbursement")
        << OptionalText(u"VIEW"_s) << u"Disbursement"_s << u"demo"_s << u"Disbursement Details"_s
        << u"00 00"_s << production;
    // The name in the braces is the one modes() writes to UserDefaultKeys::templateName, so the
    // two literals must stay equal. "10 10" stands for two buttons that are visible but cannot be
    // triggered. The bar has its own colour here, whatever the environment.
    QTest::newRow("template") << OptionalText(u"TEMPLATE"_s) << QString() << u"demo"_s
                              << u"Template - {Monthly clinic}"_s << u"10 10"_s
                              << Theme::rgb(0.6, 0.4, 0.2).name();
    // Has the same mode and title as the "new request" row. Only the client name differs, which
    // shows that the client alone can take both buttons away.
    QTest::newRow("client without drafts") << OptionalText() << QString() << u"HALVERN"_s
                                           << u"Sample Request"_s << u"00 00"_s << production;
}

// Opens the form once per row and reads back its title, buttons and bar colour. Mode, client and
// template name are written first because the form's appearance is checked right after opening,
// with no later refresh.
void tst_OrderDetailViewController_iPad::modes()
{
    QFETCH(OptionalText, mode);
    QFETCH(QString, status);
    QFETCH(QString, client);
    QFETCH(QString, title);
    QFETCH(QString, buttons);
    QFETCH(QString, bar);

    AppDelegate* app = m_harness->app();
    app->globalMode = mode;
    app->globalClientName = client;
    UserDefaultKeys::templateName.write(u"Monthly clinic"_s);
    // An empty status stands for a form without a stored order, so a null Order is passed on. The
    // "VIEW" rows carry a status, and "Disbursement" also sets the last argument of openForm().
    const Order order = status.isEmpty() ? Order() : storedOrder(status, u"TEMP"_s);
    OrderDetailViewController_iPad* form =
        RequestFormSession::openForm(*m_harness, order, status == u"Disbursement"_s);
    QVERIFY(form != nullptr);
    QCOMPARE(form->navigationItem()->title(), title);
    QCOMPARE(form->state().storeBefore, title);
    // Gives two digits for an action, visible then enabled: a shown but disabled button reads
    // "10". Joining both buttons into one string lets a single comparison report the whole state
    // of the bar on failure.
    const auto state = [](QAction* action) -> QString {
        return QString::number(int(action->isVisible())) +
               QString::number(int(action->isEnabled()));
    };
    QCOMPARE(state(form->SaveDraftButton) + u' ' + state(form->TemplateMenuButton), buttons);
    // Done waits for an accepted signature, in every mode.
    QVERIFY(!form->doneButton->isEnabled());
    QCOMPARE(form->cancelButton->text(), u"Cancel"_s);
    QCOMPARE(Theme::appearance().navigationBarTint.name(), bar);
    // These two values are static and outlive the form, so they are empty here only as long as
    // cleanup() resets them and opening a form leaves them alone. The acceptance flag is text,
    // "YES" or "NO", and not a bool.
    QCOMPARE(OrderDetailViewController_iPad::preventEdit(), QString());
    QCOMPARE(OrderDetailViewController_iPad::activeSignature(), QString());
    QCOMPARE(form->state().isSignatureAcepted, u"NO"_s);
}

ManagedObject tst_OrderDetailViewController_iPad::workingLine(const QString& name,
                                                              const QString& territory,
                                                              const QVariant& quantity)
{
    ManagedObject line = context().insertNewObject(ActiveOrder::entityName());
    line.setValue(u"productid"_s, name.left(3));
    line.setValue(u"productname"_s, name);
    line.setValue(u"productdescription"_s, u"10 mg"_s);
    line.setValue(u"territoryid"_s, territory);
    // These limits decide which quantity the form accepts. With allocation 20, inventory 30 and
    // order maximum 10 the smallest is 10, so a quantity of 25 is cut to 10. Tests that count on a
    // cap rely on these numbers.
    line.setValue(u"max_computed"_s, qint64(10));
    line.setValue(u"avail_allocation"_s, qint64(20));
    line.setValue(u"avail_inventory"_s, qint64(30));
    line.setValue(u"lowlevelquantity"_s, qint64(2));
    line.setValue(u"ordermax"_s, qint64(10));
    if (quantity.isValid())
        line.setValue(u"user_input"_s, quantity);
    context().save();
    return line;
}

// Reads the lines from the cells and not from the store, so tests can tell what is shown from what
// is saved. A row whose cell is not a RequestFormLineCell is left out, so the list can be shorter
// than the section. The section number is looked up by role because the sections present depend on
// the state of the request.
QStringList tst_OrderDetailViewController_iPad::lineRows(OrderDetailViewController_iPad* form)
{
    QStringList rows;
    const int section = form->table().section(RequestFormTable::Role::Lines);
    for (int row = 0; row < form->myTableView->numberOfRows(section); ++row) {
        auto* cell =
            qobject_cast<RequestFormLineCell*>(form->myTableView->cellForRow({section, row}));
        if (cell != nullptr)
            rows.append(cell->productText() + u'|' + cell->quantityText());
    }
    return rows;
}

void tst_OrderDetailViewController_iPad::qaBarInAnyCase_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<OptionalText>("mode");
    QTest::addColumn<QColor>("bar");
    QTest::newRow("QA") << u"QA"_s << OptionalText() << Theme::rgb(0.15, 0.45, 0.13);
    QTest::newRow("qa") << u"qa"_s << OptionalText(u"DRAFT"_s) << Theme::rgb(0.15, 0.45, 0.13);
    // Template mode wins over the environment: the same brown is expected in modes_data() under
    // the environment in force there.
    QTest::newRow("Qa, template: brown")
        << u"Qa"_s << OptionalText(u"TEMPLATE"_s) << Theme::rgb(0.6, 0.4, 0.2);
    QTest::newRow("production") << u"www"_s << OptionalText() << Theme::rgb(0, 0.25, 0.31);
}

// The environment is changed after the application has started, so the bar method is called once
// more and must pick up the current setting. The colour is checked both in the shared theme and in
// the style sheet of the bar itself, since a change to the theme alone would not prove that this
// bar was repainted.
void tst_OrderDetailViewController_iPad::qaBarInAnyCase()
{
    QFETCH(QString, environment);
    QFETCH(OptionalText, mode);
    QFETCH(QColor, bar);
    InstallationSettings::instance().setValue(u"bundle/PXREnvironment"_s, environment);
    m_harness->app()->globalMode = mode;
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness);
    QVERIFY(form != nullptr);
    form->setNavigationBarBackgroundCustomColor();
    QCOMPARE(Theme::appearance().navigationBarTint, bar);
    auto* navigation = form->navigationController();
    QVERIFY(navigation != nullptr);
    QVERIFY(navigation->navigationBar()->styleSheet().contains(bar.name()));
}

// The HCP picker is refused in "VIEW" mode and while preventEdit is "YES". An empty value and "NO"
// both leave it open, so the lock can be lifted again. The product picker opens even when locked.
void tst_OrderDetailViewController_iPad::gate_data()
{
    QTest::addColumn<OptionalText>("mode");
    QTest::addColumn<QString>("preventEdit");
    QTest::addColumn<QString>("segue");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("HCP picker, new request")
        << OptionalText() << QString() << HcpScenes::chooseHcp << true;
    QTest::newRow("HCP picker, view")
        << OptionalText(u"VIEW"_s) << QString() << HcpScenes::chooseHcp << false;
    QTest::newRow("HCP picker, locked")
        << OptionalText() << u"YES"_s << HcpScenes::chooseHcp << false;
    QTest::newRow("HCP picker, unlocked again")
        << OptionalText() << u"NO"_s << HcpScenes::chooseHcp << true;
    QTest::newRow("product picker, locked: not gated")
        << OptionalText() << u"YES"_s << HcpScenes::chooseProduct << true;
}

// Uses two texts to see whether the segue writes back. The form opens while globalShipInfo is
// "kept before", and the global is then changed behind its back. An allowed trip puts the form's
// own text back into the global, while a refused one leaves "changed since". The view row is not
// checked for this.
void tst_OrderDetailViewController_iPad::gate()
{
    QFETCH(OptionalText, mode);
    QFETCH(QString, preventEdit);
    QFETCH(QString, segue);
    QFETCH(bool, allowed);
    AppDelegate* app = m_harness->app();
    app->globalMode = mode;
    app->globalHcpChosen = u"EXISTING"_s;
    app->globalShipInfo = u"kept before"_s;
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness);
    QVERIFY(form != nullptr);
    // Set after the form is open, so the gate has to read the value at the moment of the segue. A
    // form that only looked at it while opening would fail the locked row.
    OrderDetailClassValues::setPreventEdit(preventEdit);
    app->globalShipInfo = u"changed since"_s;
    QCOMPARE(form->triggerSegueFromControl(segue, nullptr), allowed);
    QCoreApplication::processEvents();
    QCOMPARE(form->presentedViewController() != nullptr, allowed);
    // An allowed picker trip keeps the instruction row's text; a refusal changes nothing.
    if (mode != u"VIEW"_s)
        QCOMPARE(app->globalShipInfo,
                 OptionalText(allowed ? u"kept before"_s : u"changed since"_s));
}

// Cancel ends the request but must not touch the order it was opened from. The test therefore
// fills the state that belongs to the request, namely the mode, the order reference and the
// territory, and checks that it is gone while the order remains.
void tst_OrderDetailViewController_iPad::cancelKeepsTheDraft()
{
    AppDelegate* app = m_harness->app();
    const Order draft = storedOrder(u"DRAFT"_s, u"DRAFT"_s);
    app->globalMode = u"DRAFT"_s;
    app->globalHcpChosen = u"EXISTING"_s;
    app->globalOrderMO = draft;
    UserDefaultKeys::territoryId.write(u"T01"_s);
    // A QPointer turns null when the form is destroyed, which is how the test sees that Cancel
    // really removed it. A plain pointer would dangle and could not tell.
    QPointer<OrderDetailViewController_iPad> form = RequestFormSession::openForm(*m_harness, draft);
    QVERIFY(form != nullptr);
    form->cancelButton->trigger();
    QCoreApplication::processEvents();
    // Polls instead of checking once, because the form may be deleted later from the event loop
    // and not within trigger().
    QTRY_VERIFY(form.isNull());
    QVERIFY(m_harness->window()->presentedControllers().isEmpty());
    // The stored draft stays as it was; the request in progress ended.
    QVERIFY(!draft.isDeleted());
    // One order was stored, so a count of 1 shows that Cancel neither deleted the draft nor saved
    // a copy of it.
    QCOMPARE(context().countForFetchRequest(FetchRequest(Order::entityName())), qint64(1));
    QCOMPARE(app->globalMode, OptionalText());
    QVERIFY(app->globalOrderMO.isNull());
    QVERIFY(!UserDefaultKeys::territoryId.exists());
}

// Guards the draft reference across two picker trips. The first segue stores the form's order in
// globalOrderMO. Cancelling the picker opens a new form whose moDATA is null, so if the second
// segue copied that value without looking, the draft would be lost and a later save could no
// longer find it.
void tst_OrderDetailViewController_iPad::secondPickerTripKeepsTheDraft()
{
    AppDelegate* app = m_harness->app();
    QVERIFY(SampleHcps::insertAll(context(), 3));
    const Order draft = storedOrder(u"DRAFT"_s, u"DRAFT"_s);
    app->globalMode = u"DRAFT"_s;
    app->globalHcpChosen = u"EXISTING"_s;
    app->globalProductChosen = u"NEW"_s;
    UserDefaultKeys::territoryId.write(u"T01"_s);
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness, draft);
    QVERIFY(form != nullptr);
    // First trip: the HCP picker, cancelled.
    QVERIFY(form->triggerSegueFromControl(HcpScenes::chooseHcp, nullptr));
    // The test never sets globalOrderMO itself, so the value found here comes from the form or
    // from opening it.
    QCOMPARE(app->globalOrderMO, ManagedObject(draft));
    auto* hcpPicker = qobject_cast<HcpChoice*>(form->presentedViewController());
    QVERIFY(hcpPicker != nullptr);
    hcpPicker->loadViewIfNeeded();
    QVERIFY(hcpPicker->cancelTapped());
    QCoreApplication::processEvents();
    OrderDetailViewController_iPad* second = RequestFormSession::currentForm(*m_harness);
    QVERIFY(second != nullptr && second != form);
    QVERIFY(second->moDATA.isNull());
    // Second trip from the new form: the draft reference survives it.
    QVERIFY(second->triggerSegueFromControl(HcpScenes::chooseProduct, nullptr));
    QCOMPARE(app->globalOrderMO, ManagedObject(draft));
}

// Returning from the HCP picker replaces the form with a new one. The old form has to be destroyed
// as well, because a leftover would keep its notification observers and react to the same
// signature a second time.
void tst_OrderDetailViewController_iPad::pickerReturnLeavesOneForm()
{
    QVERIFY(SampleHcps::insertAll(context(), 3));
    QPointer<OrderDetailViewController_iPad> form = RequestFormSession::openForm(*m_harness);
    QVERIFY(form != nullptr);
    QVERIFY(form->triggerSegueFromControl(HcpScenes::chooseHcp, nullptr));
    auto* picker = qobject_cast<HcpChoice*>(form->presentedViewController());
    QVERIFY(picker != nullptr);
    picker->loadViewIfNeeded();
    QVERIFY(picker->cancelTapped());
    QTRY_VERIFY(form.isNull());
    OrderDetailViewController_iPad* fresh = RequestFormSession::currentForm(*m_harness);
    QVERIFY(fresh != nullptr);
    // A stack of one shows that the new form was not pushed on top of another controller.
    QCOMPARE(fresh->navigationController()->viewControllers().size(), 1);
    // Only the new form hears the pad and the connectivity.
    QCOMPARE(NotificationCenter::defaultCenter().observerCount(
                 SignatureControl::steadySignatureNotification),
             1);
}

// Unlike the HCP picker, Done in the product picker returns to the form that opened it. That form
// has to reload its own table, so the test checks both that the object is the same and that the
// line count goes from 0 to 1.
void tst_OrderDetailViewController_iPad::productPickerDoneReloadsTheTable()
{
    QVERIFY(SampleHcps::insertAll(context(), 3));
    AppDelegate* app = m_harness->app();
    UserDefaultKeys::territoryId.write(u"T01"_s);
    app->globalHcpChosen = u"EXISTING"_s;
    app->globalProductChosen = u"EXISTING"_s;
    QPointer<OrderDetailViewController_iPad> form = RequestFormSession::openForm(*m_harness);
    QVERIFY(form != nullptr);
    QCOMPARE(lineRows(form).size(), 0);
    QVERIFY(form->triggerSegueFromControl(HcpScenes::chooseProduct, nullptr));
    auto* picker = qobject_cast<ProductChoice*>(form->presentedViewController());
    QVERIFY(picker != nullptr);
    picker->loadViewIfNeeded();
    QVERIFY(picker->model()->rowCount() > 0);
    picker->didSelectRow(0);
    QVERIFY(picker->btn_done());
    QCoreApplication::processEvents();
    // The same form, its table showing the new line.
    QVERIFY(!form.isNull());
    QCOMPARE(RequestFormSession::currentForm(*m_harness), form.data());
    QCOMPARE(lineRows(form).size(), 1);
    // The picker adds a line without a quantity having been typed, and the form shows it as 0.
    QVERIFY(lineRows(form).first().endsWith(u"|0"_s));
}

// Typing a quantity saves the line, and that save must not rebuild the table. To make a reload
// visible, the first product is renamed without telling the table: a reload would show "Renamed"
// in row 0. The line of territory T02 is there to show that it is filtered out.
void tst_OrderDetailViewController_iPad::writeBackDoesNotReload()
{
    AppDelegate* app = m_harness->app();
    UserDefaultKeys::territoryId.write(u"T01"_s);
    app->globalHcpChosen = u"EXISTING"_s;
    app->globalProductChosen = u"EXISTING"_s;
    ManagedObject first = workingLine(u"Aprexa"_s, u"T01"_s, qint64(3));
    workingLine(u"Bexitrol"_s, u"T01"_s, qint64(4));
    workingLine(u"Other territory"_s, u"T02"_s, qint64(4));
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness);
    QVERIFY(form != nullptr);
    QCOMPARE(lineRows(form), (QStringList{u"Aprexa 10 mg|3"_s, u"Bexitrol 10 mg|4"_s}));
    // A change the table has not been told of; the next save writes it.
    first.setValue(u"productname"_s, u"Renamed"_s);
    const int section = form->table().section(RequestFormTable::Role::Lines);
    // Stores 7 in the second line. The cell still reads 4 afterwards because nothing has filled it
    // again, while the working line already holds 7. Processing events gives a queued reload the
    // chance to show itself before the rows are compared.
    form->UpdateAOValue(7, {section, 1});
    QCoreApplication::processEvents();
    QCOMPARE(lineRows(form), (QStringList{u"Aprexa 10 mg|3"_s, u"Bexitrol 10 mg|4"_s}));
    QCOMPARE(form->workingLines().at(1).value(u"user_input"_s).toLongLong(), 7);
    // Filling the row again shows the stored quantity.
    form->reloadRow({section, 1});
    QCOMPARE(lineRows(form).at(1), u"Bexitrol 10 mg|7"_s);
}

// Checks that work on the request does not depend on cells having been made. With 80 lines the
// rows further down are out of reach when the form opens, yet their data must already be applied.
// Otherwise a request sent without scrolling would carry the wrong carrier or quantities above the
// cap.
void tst_OrderDetailViewController_iPad::rowsBelowManyLinesMadeWhenReached()
{
    AppDelegate* app = m_harness->app();
    Order order = storedOrder(u"Shipped"_s, u"SR"_s);
    order.setValue(u"shipping_type"_s, u"AIR"_s);
    context().save();
    // A new request started from an order in the HCP's history: it takes the order's carrier.
    app->globalHcpChosen = u"FROMHCP"_s;
    app->globalProductChosen = u"EXISTING"_s;
    app->globalOrderMO = order;
    // Starts with a different carrier so that the change is visible: the order's "AIR" must
    // replace "ground", and it is kept in lower case as "air".
    app->globalShipType = u"ground"_s;
    UserDefaultKeys::territoryId.write(u"T01"_s);
    // Each line asks for 25, and the limits set in workingLine() allow min(20, 30, 10) = 10, which
    // is the value expected below for all 80. Padding the number to two digits keeps the names in
    // numeric order when sorted as text.
    for (int i = 0; i < 80; ++i)
        workingLine(u"Line %1"_s.arg(i, 2, 10, QLatin1Char('0')), u"T01"_s, qint64(25));
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness);
    QVERIFY(form != nullptr);
    RequestFormTableView* table = form->myTableView;
    // Far below the lines the carrier and signature rows have no cells yet; the order's carrier
    // is the request's all the same, and every line's capped quantity is stored.
    QVERIFY(table->madeCellWithIdentifier(RequestFormTable::carrierCell) == nullptr);
    QVERIFY(table->madeCellWithIdentifier(RequestFormTable::signatureCell) == nullptr);
    QCOMPARE(app->globalShipType, OptionalText(u"air"_s));
    for (const ManagedObject& line : form->workingLines())
        QCOMPARE(line.value(u"user_input"_s).toLongLong(), 10);
    // Scrolled to, they are made and filled.
    table->scrollToContentOffset(table->contentHeight());
    RequestFormCell* carrier = table->madeCellWithIdentifier(RequestFormTable::carrierCell);
    QVERIFY(carrier != nullptr);
    auto* name =
        qobject_cast<QLabel*>(ViewTags::viewWithTag(carrier, RequestFormCells::carrierNameTag));
    QVERIFY(name != nullptr);
    QCOMPARE(name->text(), u"Air"_s);
    RequestFormCell* signature = table->madeCellWithIdentifier(RequestFormTable::signatureCell);
    QVERIFY(signature != nullptr);
    QWidget* draw = ViewTags::viewWithTag(signature, RequestFormCells::drawButtonTag);
    QVERIFY(draw != nullptr && draw->isVisibleTo(form) && draw->isEnabled());
}

// In each row one limit is negative and the other two keep their values from workingLine(). The
// first row gives min(-3, 30, 10) = -3, the second min(20, -12, 10) = -12 and the third min(20,
// 30, -1) = -1. All three must end as 0, because a negative quantity cannot be ordered.
void tst_OrderDetailViewController_iPad::negativeCapShowsAndStoresZero_data()
{
    QTest::addColumn<OptionalText>("mode");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<qint64>("value");
    // Offline, without back orders: the smallest of allocation, inventory and order maximum.
    QTest::newRow("template, overdrawn allocation")
        << OptionalText(u"TEMPLATE"_s) << u"avail_allocation"_s << qint64(-3);
    QTest::newRow("draft, negative inventory")
        << OptionalText(u"DRAFT"_s) << u"avail_inventory"_s << qint64(-12);
    QTest::newRow("new request, negative order maximum")
        << OptionalText() << u"ordermax"_s << qint64(-1);
}

// The line starts with a quantity of 5, and merely opening the form must bring it down to 0, on
// screen and in the data. The limit column holds the name of the attribute to overwrite.
void tst_OrderDetailViewController_iPad::negativeCapShowsAndStoresZero()
{
    QFETCH(OptionalText, mode);
    QFETCH(QString, limit);
    QFETCH(qint64, value);
    AppDelegate* app = m_harness->app();
    app->globalMode = mode;
    app->globalHcpChosen = u"EXISTING"_s;
    app->globalProductChosen = u"EXISTING"_s;
    UserDefaultKeys::territoryId.write(u"T01"_s);
    ManagedObject line = workingLine(u"Aprexa"_s, u"T01"_s, qint64(5));
    line.setValue(limit, value);
    QVERIFY(context().save());
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness);
    QVERIFY(form != nullptr);
    QCOMPARE(lineRows(form), QStringList{u"Aprexa 10 mg|0"_s});
    // Fetched through the context and not taken from the form, so the check covers the stored
    // object and also shows that no second line was created.
    const QList<ManagedObject> stored =
        context().executeFetchRequest(FetchRequest(ActiveOrder::entityName()));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().value(u"user_input"_s).toLongLong(), qint64(0));
}

// Turning is simulated by resizing the window, with width against height deciding the orientation.
// The 30 lines make the table longer than the window, since without a scroll range the positions
// checked below would mean nothing.
void tst_OrderDetailViewController_iPad::turnClosesTheMenuAndScrollsInLandscape()
{
    AppDelegate* app = m_harness->app();
    app->globalHcpChosen = u"EXISTING"_s;
    app->globalProductChosen = u"EXISTING"_s;
    UserDefaultKeys::territoryId.write(u"T01"_s);
    for (int i = 0; i < 30; ++i)
        workingLine(u"Line %1"_s.arg(i, 2, 10, QLatin1Char('0')), u"T01"_s, qint64(1));
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness);
    QVERIFY(form != nullptr);
    Window* window = m_harness->window();
    QCOMPARE(window->size(), QSize(1024, 768));
    QScrollBar* scroll = form->myTableView->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), 0);
    // The bar's template button opens the menu.
    QToolButton* templates = nullptr;
    // Finds the tool button by the action it carries. Hidden buttons are skipped because a mouse
    // click needs one that is on screen.
    for (QToolButton* button : form->navigationController()->findChildren<QToolButton*>()) {
        if (button->defaultAction() == form->TemplateMenuButton && !button->isHidden())
            templates = button;
    }
    QVERIFY(templates != nullptr);
    QTest::mouseClick(templates, Qt::LeftButton);
    QVERIFY(AlertPresenter::instance().current() != nullptr);
    QCOMPARE(AlertPresenter::instance().current()->title(), u"Template:"_s);

    // Turned to portrait: the menu closes; the form stays where it was.
    window->resize(768, 1024);
    QCoreApplication::processEvents();
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    QCOMPARE(scroll->value(), 0);
    // Back to landscape: the form scrolls to its end.
    window->resize(1024, 768);
    QCoreApplication::processEvents();
    // Without this check the next comparison could pass with both values at 0.
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), scroll->maximum());
    // A resize that keeps the orientation is no turn.
    scroll->setValue(0);
    window->resize(1100, 760);
    QCoreApplication::processEvents();
    QCOMPARE(scroll->value(), 0);
}

// Follows a new request from the empty form through the HCP picker. The two lines are stored from
// the start, but the form has only two sections until an HCP is chosen; the new form that replaces
// it then shows six.
void tst_OrderDetailViewController_iPad::newRequestThroughTheHcpPicker()
{
    QVERIFY(SampleHcps::insertAll(context(), 3));
    AppDelegate* app = m_harness->app();
    UserDefaultKeys::territoryId.write(u"T01"_s);
    workingLine(u"Aprexa"_s, u"T01"_s);
    workingLine(u"Bexitrol"_s, u"T01"_s);
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness);
    QVERIFY(form != nullptr);
    // Nothing chosen: the header and the HCP only.
    QCOMPARE(form->myTableView->numberOfSections(), 2);
    QVERIFY(form->triggerSegueFromControl(HcpScenes::chooseHcp, nullptr));
    auto* picker = qobject_cast<HcpChoice*>(form->presentedViewController());
    QVERIFY(picker != nullptr);
    picker->loadViewIfNeeded();
    picker->didSelectRow(0);
    QVERIFY(picker->doneTapped());
    QCoreApplication::processEvents();
    OrderDetailViewController_iPad* fresh = RequestFormSession::currentForm(*m_harness);
    QVERIFY(fresh != nullptr);
    QCOMPARE(fresh->myTableView->numberOfSections(), 6);
    QCOMPARE(app->globalHcpChosen, OptionalText(u"EXISTING"_s));
    RequestFormCell* name = fresh->cellWithIdentifier(RequestFormTable::shipToCell);
    QVERIFY(name != nullptr);
    const QString shown =
        qobject_cast<QLabel*>(ViewTags::viewWithTag(name, RequestFormCells::nameTag))->text();
    // The label is compared with the dictionary the picker filled, as last name, comma, first
    // name, so the test does not depend on which sample HCP is in row 0.
    QCOMPARE(shown, app->globalHcpDictionary.value(u"lastname"_s) + u", "_s +
                        app->globalHcpDictionary.value(u"firstname"_s));
    // Lines without a quantity show 0, ready to be typed into.
    const QStringList rows = lineRows(fresh);
    QCOMPARE(rows.size(), 2);
    for (const QString& row : rows)
        QVERIFY2(row.endsWith(u"|0"_s), qPrintable(row));
}

// Here the form is pushed onto the stack of the HCP tab. The controller on top is remembered
// before the push, and Cancel must uncover that same object and not a new page.
void tst_OrderDetailViewController_iPad::requestFromHcpDetailReturnsThere()
{
    QVERIFY(SampleHcps::insertAll(context(), 3));
    QVERIFY(HcpSession::showHcpTab(*m_harness) != nullptr);
    ViewController* below = HcpSession::topOfHcpTab(*m_harness);
    QPointer<ViewController> form = HcpSession::pushRequestForm(*m_harness);
    QVERIFY(form != nullptr);
    auto* requestForm = qobject_cast<OrderDetailViewController_iPad*>(form.data());
    QVERIFY(requestForm != nullptr);
    requestForm->cancelButton->trigger();
    QTRY_VERIFY(form.isNull());
    QCOMPARE(HcpSession::topOfHcpTab(*m_harness), below);
}

// Follows a tracking number from the stored text to the opened address. The braces and the "-1"
// are dropped, so "{1Z&99,-1}" shows as "1Z&99,". In the address "&" becomes %26 and the comma
// %2C; a bare "&" would end the ship parameter after "1Z". The opener is created first so that the
// click is recorded and not passed to a browser.
void tst_OrderDetailViewController_iPad::trackingPage()
{
    FakeUrlOpener opener;
    InstallationSettings::instance().setValue(QLatin1String(CarrierSite::settingKey),
                                              u"https://track.example.test"_s);
    m_harness->app()->globalMode = u"VIEW"_s;
    Order order = storedOrder(u"Shipped"_s, u"TEMP"_s);
    order.setValue(u"trackingnumbers"_s, u"{1Z&99,-1}"_s);
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness, order);
    QVERIFY(form != nullptr);
    RequestFormCell* header = form->cellWithIdentifier(RequestFormTable::headerCell);
    auto* button = qobject_cast<QPushButton*>(
        ViewTags::viewWithTag(header, RequestFormUpperRows::trackingButtonTag));
    QVERIFY(button != nullptr && button->isVisibleTo(header));
    QCOMPARE(button->text(), u"1Z&99,"_s);
    button->click();
    QCOMPARE(
        opener.opened(),
        QList<QUrl>{QUrl(u"https://track.example.test/quickTrackResult.aspx?ship=1Z%2699%2C"_s)});
}

// Reads the form as a screen reader would. The lines are inserted as Zenavir, Altoprex but read in
// name order, and a quantity may be stored as a number or as text. A line without a description
// reads just its name and quantity, "Altoprex, 4".
void tst_OrderDetailViewController_iPad::viewedOrderReadsAsItShows()
{
    FakeUrlOpener opener;
    InstallationSettings::instance().setValue(QLatin1String(CarrierSite::settingKey),
                                              u"https://track.example.test"_s);
    m_harness->app()->globalMode = u"VIEW"_s;
    Order order = SampleOrders::insert(
        context(), {.reference = u"400731"_s,
                    .status = u"Shipped"_s,
                    .refprefix = u"SR"_s,
                    .firstName = u"Élise"_s,
                    .lastName = u"Bélanger"_s,
                    .lines = {{u"Zenavir"_s, qint64(2), u"10 mg"_s}, {u"Altoprex"_s, u"4"_s}}});
    order.setValue(u"trackingnumbers"_s, u"{1Z99,-1}"_s);
    QVERIFY(context().save());
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness, order);
    QVERIFY(form != nullptr);
    const int section = form->table().section(RequestFormTable::Role::Lines);
    QStringList lines;
    for (int row = 0; row < form->myTableView->numberOfRows(section); ++row) {
        QAccessibleInterface* line =
            AccessibleTree::of(form->myTableView->cellForRow({section, row}));
        lines.append(AccessibleTree::name(line));
        // A viewed order's line takes no quantity: a tap does nothing, so it has no action.
        QVERIFY(!AccessibleTree::canPress(line));
    }
    QCOMPARE(lines, (QStringList{u"Altoprex, 4"_s, u"Zenavir 10 mg, 2"_s}));
    // The header reads its captions and values; its tracking number is a push button whose
    // press opens the carrier's page as a click does.
    QAccessibleInterface* header =
        AccessibleTree::of(form->cellWithIdentifier(RequestFormTable::headerCell));
    QVERIFY(AccessibleTree::name(header).contains(u"400731"_s));
    QAccessibleInterface* tracking = AccessibleTree::shownChild(header, u"1Z99"_s);
    QVERIFY(tracking != nullptr);
    QCOMPARE(tracking->role(), QAccessible::Button);
    // Each value is labelled by its caption, and read right after it.
    QVERIFY2(AccessibleTree::name(header).startsWith(u"Ref.#, 400731, Status, Shipped, "_s),
             qPrintable(AccessibleTree::name(header)));
    RequestFormCell* cell = form->cellWithIdentifier(RequestFormTable::headerCell);
    // Returns the caption that labels a value, or an empty string unless there is exactly one. A
    // missing label and a doubled one therefore both fail the comparisons below.
    const auto captionOf = [](QAccessibleInterface* value) {
        const auto labels = value->relations(QAccessible::Label);
        return labels.size() == 1 ? AccessibleTree::name(labels.first().first) : QString();
    };
    QCOMPARE(captionOf(AccessibleTree::of(
                 ViewTags::viewWithTag(cell, RequestFormUpperRows::referenceTag))),
             u"Ref.#"_s);
    QCOMPARE(
        captionOf(AccessibleTree::of(ViewTags::viewWithTag(cell, RequestFormUpperRows::statusTag))),
        u"Status"_s);
    QCOMPARE(captionOf(tracking), u"Tracking #:"_s);
    QVERIFY(AccessibleTree::press(tracking));
    QTRY_COMPARE(
        opener.opened(),
        QList<QUrl>{QUrl(u"https://track.example.test/quickTrackResult.aspx?ship=1Z99%2C"_s)});
}

// Only a drawn signature without a form number is expected to fill globsig. The first and last
// rows differ in nothing but the signature value, so the form has to tell a drawing from a photo
// by its content.
void tst_OrderDetailViewController_iPad::viewSignature_data()
{
    QTest::addColumn<bool>("photo");
    QTest::addColumn<QString>("formnumber");
    QTest::addColumn<bool>("globsig");
    QTest::newRow("drawn") << false << QString() << true;
    QTest::newRow("drawn, on file") << false << u"F-7"_s << false;
    QTest::newRow("photographed") << true << QString() << false;
}

void tst_OrderDetailViewController_iPad::viewSignature()
{
    QFETCH(bool, photo);
    QFETCH(QString, formnumber);
    QFETCH(bool, globsig);
    m_harness->app()->globalMode = u"VIEW"_s;
    Order order = storedOrder(u"Shipped"_s, u"TEMP"_s);
    QImage image(300, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A short stroke of two points closed by the pen-up marker. The drawing and the photo are both
    // stored as text in the same signature attribute.
    const QString drawn = SignatureValue::SignatureConvertBase64(
        {u"{10, 20}"_s, u"{60, 40}"_s, SignatureValue::penUpMarker});
    order.setValue(u"signature"_s, photo ? SignatureValue::ImageConvertBase64(image) : drawn);
    order.setValue(u"datesigned"_s, QDateTime(QDate(2025, 3, 7), QTime(9, 0), QTimeZone::utc()));
    if (!formnumber.isEmpty())
        order.setValue(u"formnumber"_s, formnumber);
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness, order);
    QVERIFY(form != nullptr);
    RequestFormCell* cell = form->signatureCell();
    QVERIFY(cell != nullptr);
    // An unset value counts as empty here. Both sides are negated, so the row's globsig says
    // whether a value must be present.
    QCOMPARE(OrderDetailViewController_iPad::globsig().value_or(QString()).isEmpty(), !globsig);
    // Either the photo view or the pad is shown, never both. The photo view is looked up from the
    // form, the pad inside the signature cell.
    QWidget* photoView = form->viewWithTag(RequestFormCells::photoSignatureTag);
    QCOMPARE(photoView->isVisibleTo(form), photo);
    QCOMPARE(ViewTags::viewWithTag(cell, RequestFormCells::signaturePadTag)->isVisibleTo(cell),
             !photo);
    auto* date =
        qobject_cast<QLabel*>(ViewTags::viewWithTag(cell, RequestFormCells::signedDateTag));
    QVERIFY(date->isVisibleTo(cell));
    // The "Signature on File" text at the start of the date label depends on the form number
    // alone.
    QCOMPARE(date->text().startsWith(u"Signature on File"_s), !formnumber.isEmpty());
    for (int tag : {RequestFormCells::drawButtonTag, RequestFormCells::acceptButtonTag,
                    RequestFormCells::discardButtonTag})
        QVERIFY(!ViewTags::viewWithTag(cell, tag)->isVisibleTo(cell));
    // A viewed order takes no signature: its pad reads, but offers no press.
    if (!photo) {
        QAccessibleInterface* pad =
            AccessibleTree::of(ViewTags::viewWithTag(cell, RequestFormCells::signaturePadTag));
        QCOMPARE(pad->role(), QAccessible::Canvas);
        QCOMPARE(AccessibleTree::name(pad), u"Signature"_s);
        QVERIFY(!AccessibleTree::canPress(pad));
    }
}

void tst_OrderDetailViewController_iPad::disclaimers_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("first");
    QTest::newRow("English") << u"en-CA"_s << u"For professional use."_s;
    QTest::newRow("French") << u"fr-CA"_s << u"Usage professionnel."_s;
}

// Both texts are set in each run, so the language has to choose between them. It is changed before
// the form opens, replacing the English that init() set.
void tst_OrderDetailViewController_iPad::disclaimers()
{
    QFETCH(QString, language);
    QFETCH(QString, first);
    Localization::setPreferredLanguages({language});
    AppDelegate* app = m_harness->app();
    app->globalMode = u"DRAFT"_s;
    app->globalDisclaimerDisplay = u"1"_s;
    app->globalLegalDisclaimerEng = u"For professional use."_s;
    app->globalLegalDisclaimerFre = u"Usage professionnel."_s;
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness);
    QVERIFY(form != nullptr);
    // Footers belong to sections: the first disclaimer is under section 4 and the second under
    // section 5. No second text is set here, so for section 5 both a missing label and an empty,
    // hidden one are accepted.
    QCOMPARE(form->myTableView->footerLabel(4)->text(), first);
    QVERIFY(form->myTableView->footerLabel(4)->isVisibleTo(form));
    // Absent second texts: no footer text.
    QLabel* second = form->myTableView->footerLabel(5);
    QVERIFY(second == nullptr || (second->text().isEmpty() && !second->isVisibleTo(form)));
}

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_OrderDetailViewController_iPad)
#include "tst_OrderDetailViewController_iPad.moc"
