/*
 * Runs the HCP detail screen in a started application with three sample HCPs, a fixed clock and no
 * server. A test opens the screen from the HCP list through open(), acts on its cells, its request
 * button or the sheet, and compares the outcome with the delegate's globals, the stored defaults,
 * the alerts and the working lines read back from the store. History rows are handed to
 * historyLoaded() directly, as no server answers. Client options are set before the step that
 * reads them: the POL option before the screen opens, the disbursement option before the request
 * is tapped.
 */
#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpAdditionalDetails.h"
#include "hcp/HcpDetailCell.h"
#include "hcp/HcpDetailController.h"
#include "hcp/HcpListViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"
#include "store/ActiveOrder.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/HcpSession.h"
#include "support/SampleHcps.h"
#include "support/TestSandbox.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(std::optional<QString>)

// The HCP detail screen without a server: its sections and texts, the offline refusal of the
// histories, and the request started from it (the gate, the request-type sheet, and what the
// preparation leaves for the form from the stored allocations and stock).
class tst_HcpDetailController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sections_data();
    void sections();
    void texts();
    void localisedValues();
    void historiesNeedTheServer();
    void historyRowsReplaceThePlaceholder();
    void rowsReadAsTheyShow();
    void placeholdersLoadAsATapDoes_data();
    void placeholdersLoadAsATapDoes();
    void draftRefusesTheRequest();
    void requestWithoutTheSheet();
    void requestTypeSheet_data();
    void requestTypeSheet();
    void requestTypeSheetStaysCentredAfterATurn_data();
    void requestTypeSheetStaysCentredAfterATurn();
    void noPostalAreaLeavesNoTerritory();
    void failedRemovalOpensNothing();
    void additionalDetails();

private:
    ManagedObjectContext& context() { return *m_harness->app()->managedObjectContext(); }
    HcpDetailController* open(const QString& shipToAddressId);
    QStringList workingLines();

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
    // Not owned and not guarded: it points into the running application, so cleanup() clears it
    // before the harness goes.
    HcpListViewController* m_list = nullptr;
};

// Clock, settings and language are set before the application starts, so that it does not start
// with the real date. The histories in the tests fit this date: 03-04-2025 lies ten days before 14
// March. A failed QVERIFY here keeps the test function from running, so the tests use m_list
// unchecked.
void tst_HcpDetailController::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"net/reachabilityStatus"_s, u"0"_s);
    settings.setValue(u"keychain/backend"_s, u"file"_s);
    Localization::setPreferredLanguages({u"en"_s});
    Clock::setNow(QDateTime(QDate(2025, 3, 14), QTime(9, 0), Clock::timeZone()));
    m_harness = std::make_unique<ApplicationHarness>();
    m_harness->start();
    QVERIFY(SampleHcps::insertAll(context(), 3));
    m_list = HcpSession::showHcpTab(*m_harness);
    QVERIFY(m_list != nullptr);
}

// A failing QVERIFY leaves its test function at once, so what a test switched on is undone here
// and not left to its last lines. Fault injection, clock, languages and the status overlay are
// static and would carry over into the next test. The application goes before the sandbox it ran
// in.
void tst_HcpDetailController::cleanup()
{
    StoreFaultInjection::reset();
    m_list = nullptr;
    m_harness.reset();
    m_sandbox.reset();
    Clock::useSystemTime();
    Localization::setPreferredLanguages({});
    StatusOverlay::dismiss();
}

// A null from the list is passed on for the caller's QVERIFY. Otherwise the view is loaded here,
// so that its cells can be asked for at once.
HcpDetailController* tst_HcpDetailController::open(const QString& shipToAddressId)
{
    HcpDetailController* detail = HcpSession::openDetail(m_list, shipToAddressId);
    if (detail != nullptr)
        detail->loadViewIfNeeded();
    return detail;
}

QStringList tst_HcpDetailController::workingLines()
{
    FetchRequest request(ActiveOrder::entityName());
    request.setSortDescriptors({SortDescriptor(u"productname"_s), SortDescriptor(u"territoryid"_s),
                                SortDescriptor(u"productlotnumber"_s)});
    QStringList lines;
    for (const ManagedObject& line : context().executeFetchRequest(request))
        lines.append(line.value(u"productid"_s).toString() + u'/' +
                     line.value(u"territoryid"_s).toString() +
                     line.value(u"productlotnumber"_s).toString());
    return lines;
}

// Only the exact text YES adds the fifth section. The comparison is case-sensitive, so yes gives
// four, as do an empty text and no value.
void tst_HcpDetailController::sections_data()
{
    QTest::addColumn<std::optional<QString>>("option");
    QTest::addColumn<int>("sections");
    QTest::newRow("YES") << std::optional<QString>(u"YES"_s) << 5;
    QTest::newRow("NO") << std::optional<QString>(u"NO"_s) << 4;
    QTest::newRow("lower-case yes") << std::optional<QString>(u"yes"_s) << 4;
    QTest::newRow("empty") << std::optional<QString>(u""_s) << 4;
    QTest::newRow("none") << std::optional<QString>() << 4;
}

void tst_HcpDetailController::sections()
{
    QFETCH(std::optional<QString>, option);
    QFETCH(int, sections);
    m_harness->app()->clientOptionShowPolOrders = option;
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    QCOMPARE(detail->numberOfSections(), sections);
    QCOMPARE(detail->numberOfRowsInSection(0), 7);
    QCOMPARE(detail->numberOfRowsInSection(1), 3);
    QCOMPARE(detail->numberOfRowsInSection(2), 1);
    QCOMPARE(detail->numberOfRowsInSection(3), 1);
    // With four sections, asking for the fifth still gets an answer: the row count is 0, and
    // cellAt() below returns null.
    QCOMPARE(detail->numberOfRowsInSection(4), sections == 5 ? 1 : 0);
    HcpDetailCell* orders = detail->cellAt(3, 0);
    QVERIFY(orders != nullptr);
    QCOMPARE(orders->reuseIdentifier(), u"_typeD"_s);
    QCOMPARE(qobject_cast<QLabel*>(ViewTags::viewWithTag(orders, 111))->text(),
             u"Show Previous Orders"_s);
    HcpDetailCell* pol = detail->cellAt(4, 0);
    QCOMPARE(pol != nullptr, sections == 5);
    if (pol != nullptr)
        QCOMPARE(qobject_cast<QLabel*>(ViewTags::viewWithTag(pol, 121))->text(),
                 u"Show Previous POL Orders"_s);
    // The tab bar is hidden while the screen shows.
    QVERIFY(m_harness->tabs()->isTabBarHidden());
}

void tst_HcpDetailController::texts()
{
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    // Joins caption and value with an equals sign, so that an empty value shows up in the
    // comparison: Specialty2:= has nothing after the sign.
    const auto row = [detail](int section, int index) -> QString {
        HcpDetailCell* cell = detail->cellAt(section, index);
        return cell->textLabel()->text() + u'=' + cell->detailTextLabel()->text();
    };
    QCOMPARE(row(0, 0), u"First Name:=Hélène"_s);
    QCOMPARE(row(0, 1), u"Last Name:=Bélanger"_s);
    QCOMPARE(row(0, 6), u"Specialty2:="_s);
    QCOMPARE(row(1, 0), u"Email:=h.belanger@example.org"_s);
    QCOMPARE(row(1, 2), u"Fax:=514-555-0148"_s);
    const QLabel* address = detail->cellAt(2, 0)->findChild<QLabel*>();
    QCOMPARE(address->text(), u"Clinique du Plateau 4200 rue Saint-Denis Montréal QC H2X 3K8"_s);

    // An HCP with no values: empty texts throughout, never a placeholder word.
    m_harness->tabs()->setSelectedIndex(m_harness->tabs()->indexOfTag(TabBarController::HcpsTag));
    // Goes back to the list before the second screen is opened from it. From here on detail, and
    // the row lambda that captured it, must not be used, as the popped screen may be gone.
    detail->navigationController()->popViewControllerAnimated(false);
    HcpDetailController* bare = open(u"3003"_s);
    QVERIFY(bare != nullptr);
    for (int section = 0; section < 2; ++section) {
        for (int r = 0; r < bare->numberOfRowsInSection(section); ++r)
            QCOMPARE(bare->cellAt(section, r)->detailTextLabel()->text(), QString());
    }
    // Five address parts joined by single spaces leave just the four separators when the parts are
    // empty.
    QCOMPARE(bare->cellAt(2, 0)->findChild<QLabel*>()->text(), u"    "_s);
}

void tst_HcpDetailController::localisedValues()
{
    // The application was started in English by init(), so the screen has to pick up the language
    // when it is opened, for captions as well as values.
    Localization::setPreferredLanguages({u"fr-CA"_s});
    HcpDetailController* detail = open(u"2002"_s);
    QVERIFY(detail != nullptr);
    // The stored language is a key of the table; a code without an entry shows as stored.
    QCOMPARE(detail->cellAt(0, 4)->detailTextLabel()->text(), u"Anglais"_s);
    QCOMPARE(detail->cellAt(0, 3)->detailTextLabel()->text(), u"M"_s);
    QCOMPARE(detail->cellAt(0, 3)->textLabel()->text(), u"Sexe :"_s);
}

void tst_HcpDetailController::historiesNeedTheServer()
{
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    // The tap is refused before a load begins: nothing is marked as loading, and the retrieved
    // count stays without a value.
    detail->cellAt(3, 0)->tap();
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"No internet connection"_s,
                          u"Internet connection is required to view reporting"_s}));
    QVERIFY(!detail->isLoading(OrderHistory::Kind::Orders));
    QVERIFY(!detail->previousOrdersRetrieved);
    // Other rows do nothing.
    AlertPresenter::instance().reset();
    detail->cellAt(0, 0)->tap();
    QVERIFY(AlertPresenter::instance().current() == nullptr);
}

void tst_HcpDetailController::historyRowsReplaceThePlaceholder()
{
    m_harness->app()->clientOptionShowPolOrders = u"YES"_s;
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    OrderHistory::Result result;
    result.outcome = OrderHistory::Outcome::Rows;
    // The first field picks the cell: TYPE1 rows become order headers, TYPE2 rows the product
    // lines under them. In a header the second and third fields are joined, so DIR and 12345 show
    // as DIR12345, and the last field is the figure shown before Days Ago.
    result.rows = {{u"TYPE1"_s, u"DIR"_s, u"12345"_s, u"Shipped"_s, u"03-04-2025"_s, u"10"_s},
                   {u"TYPE2"_s, u"Arvelia"_s, u"10 mg"_s, u"4"_s},
                   {u"TYPE2"_s, u"Bexitrol"_s, u"2 mg"_s, u"2"_s},
                   {u"TYPE1"_s, u"SR"_s, u"7"_s, u"OnHold"_s, u"03-13-2025"_s, u"1"_s}};
    // The overlay's history is static, so it is cleared to make sure that the messages checked
    // below come from this test's loads.
    StatusOverlay::clearHistory();
    detail->historyLoaded(OrderHistory::Kind::Orders, result);
    QCOMPARE(detail->previousOrdersRetrieved, std::optional<int>(4));
    QCOMPARE(detail->numberOfRowsInSection(3), 4);
    const auto label = [detail](int row, int tag) {
        return qobject_cast<QLabel*>(ViewTags::viewWithTag(detail->cellAt(3, row), tag))->text();
    };
    QCOMPARE(detail->cellAt(3, 0)->reuseIdentifier(), u"_showOrdHeader"_s);
    QCOMPARE(label(0, 101), u"03-04-2025"_s);
    QCOMPARE(label(0, 102), u"DIR12345"_s);
    QCOMPARE(label(0, 103), u"Shipped"_s);
    QCOMPARE(label(0, 104), u"10"_s);
    QCOMPARE(label(0, 105), u"Days Ago"_s);
    QCOMPARE(detail->cellAt(3, 1)->reuseIdentifier(), u"_showOrdDetail"_s);
    // Row 2 is the Bexitrol line, and tag 202 holds its fourth field, the 2, not the strength of 2
    // mg.
    QCOMPARE(label(2, 202), u"2"_s);
    QCOMPARE(detail->cellAt(3, 3)->reuseIdentifier(), u"_showOrdHeader"_s);
    // The POL section keeps its placeholder; a tap on a loaded row does nothing.
    QCOMPARE(detail->cellAt(4, 0)->reuseIdentifier(), u"_typeE"_s);
    QVERIFY(!detail->previousPolOrdersRetrieved);
    detail->cellAt(3, 0)->tap();
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    // The overlay ends without "No Orders Found!".
    QTest::qWait(500);
    // That a message does not appear cannot be polled for, so the test waited a fixed time; the
    // message that must appear further down is polled with QTRY_VERIFY.
    QVERIFY(!StatusOverlay::history().contains(u"No Orders Found!"_s));
    // A load that adds nothing ends with it.
    detail->historyLoaded(OrderHistory::Kind::PolOrders, {});
    QTRY_VERIFY(StatusOverlay::history().contains(u"No Orders Found!"_s));
    QCOMPARE(detail->cellAt(4, 0)->reuseIdentifier(), u"_typeE"_s);
}

void tst_HcpDetailController::rowsReadAsTheyShow()
{
    m_harness->app()->clientOptionShowPolOrders = u"YES"_s;
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    OrderHistory::Result result;
    result.outcome = OrderHistory::Outcome::Rows;
    result.rows = {{u"TYPE1"_s, u"DIR"_s, u"12345"_s, u"Shipped"_s, u"03-04-2025"_s, u"10"_s},
                   {u"TYPE2"_s, u"Arvelia"_s, u"10 mg"_s, u"4"_s},
                   {u"TYPE1"_s, u"DIR"_s, u"12346"_s, QString(), u"05-04-2025"_s, QString()},
                   {u"TYPE2"_s, u"Bexitrol"_s, u"2 mg"_s, QString()}};
    detail->historyLoaded(OrderHistory::Kind::Orders, result);
    const auto row = [detail](int section, int index) {
        return AccessibleTree::of(detail->cellAt(section, index));
    };
    // Each row reads its labels in the order they show, without the indent of a history line.
    QCOMPARE(AccessibleTree::name(row(0, 0)), u"First Name: Hélène"_s);
    QCOMPARE(AccessibleTree::name(row(1, 0)), u"Email: h.belanger@example.org"_s);
    QCOMPARE(AccessibleTree::name(row(2, 0)),
             u"Clinique du Plateau 4200 rue Saint-Denis Montréal QC H2X 3K8"_s);
    // The labels of a history row are joined by commas, with the figure and Days Ago taken
    // together, while a caption and its value above are joined by a space.
    QCOMPARE(AccessibleTree::name(row(3, 0)), u"03-04-2025, DIR12345, Shipped, 10 Days Ago"_s);
    QCOMPARE(AccessibleTree::name(row(3, 1)), u"Arvelia, 4"_s);
    // History rows are laid out in columns: each value read pairs with its column, also where
    // a cell is empty (a figure and its unit are one value).
    QCOMPARE(AccessibleTree::columnsRead(row(3, 0)),
             (QStringList{u"Date: 03-04-2025"_s, u"Order: DIR12345"_s, u"Status: Shipped"_s,
                          u"Days Ago: 10 Days Ago"_s}));
    // The empty status is left out and the later value keeps its own column, instead of moving up
    // under Status. The unit label still shows without a figure, which gives Days Ago: Days Ago.
    QCOMPARE(AccessibleTree::columnsRead(row(3, 2)),
             (QStringList{u"Date: 05-04-2025"_s, u"Order: DIR12346"_s, u"Days Ago: Days Ago"_s}));
    QCOMPARE(AccessibleTree::columnsRead(row(3, 3)), QStringList{u"Product: Bexitrol"_s});
    QCOMPARE(AccessibleTree::name(row(4, 0)), u"Show Previous POL Orders"_s);
    // The sections' captions head their rows, as they show.
    QStringList headings;
    for (QAccessibleInterface* heading :
         AccessibleTree::shownWithRole(AccessibleTree::of(detail), QAccessible::Heading))
        headings.append(AccessibleTree::name(heading));
    QCOMPARE(headings, (QStringList{u"NAME"_s, u"COMMUNICATION"_s, u"ADDRESS"_s, u"ORDER HISTORY"_s,
                                    u"POL ORDER HISTORY"_s}));
    // Only the placeholder, which loads on a tap, can be pressed; the labels are read in the
    // row's name, not again as children.
    for (int section = 0; section < detail->numberOfSections(); ++section) {
        for (int index = 0; index < detail->numberOfRowsInSection(section); ++index) {
            QAccessibleInterface* cell = row(section, index);
            QVERIFY(cell != nullptr);
            QCOMPARE(cell->role(), QAccessible::ListItem);
            QVERIFY(!cell->text(QAccessible::Name).isEmpty());
            QCOMPARE(cell->childCount(), 0);
            // Section 3 has lost its placeholder to the loaded rows, so section 4 alone still
            // holds a row that can be pressed.
            QCOMPARE(AccessibleTree::canPress(cell), section == 4);
            // A row that does nothing on a tap offers no actions at all.
            QCOMPARE(cell->actionInterface() != nullptr, section == 4);
        }
    }
    // One element at a time has the focus: the table, not its viewport as well.
    m_harness->window()->activateWindow();
    // The application has no focus widget unless one of its windows is active, so the test waits
    // for that before it sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_harness->window()));
    auto* table = detail->findChild<QScrollArea*>();
    QVERIFY(table != nullptr);
    table->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), table);
    const QList<QAccessibleInterface*> focused =
        AccessibleTree::focused(AccessibleTree::of(m_harness->window()));
    QCOMPARE(focused.size(), 1);
    QCOMPARE(focused.first(), AccessibleTree::of(table));
}

// Tab lands on the orders placeholder without an arrow press, and one Down reaches the POL one,
// though eleven rows (7 + 3 + 1) stand above them: the keyboard passes over rows that do nothing
// on a tap.
void tst_HcpDetailController::placeholdersLoadAsATapDoes_data()
{
    QTest::addColumn<int>("key");   // 0: the press action
    QTest::addColumn<int>("downs"); // arrow presses after tabbing into the table
    QTest::addColumn<int>("section");
    QTest::newRow("press on the orders") << 0 << 0 << 3;
    QTest::newRow("press on the POL orders") << 0 << 0 << 4;
    QTest::newRow("Return on the orders") << int(Qt::Key_Return) << 0 << 3;
    QTest::newRow("Enter on the POL orders") << int(Qt::Key_Enter) << 1 << 4;
}

void tst_HcpDetailController::placeholdersLoadAsATapDoes()
{
    QFETCH(int, key);
    QFETCH(int, downs);
    QFETCH(int, section);
    m_harness->app()->clientOptionShowPolOrders = u"YES"_s;
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    QAccessibleInterface* placeholder = AccessibleTree::of(detail->cellAt(section, 0));
    if (key == 0) {
        QVERIFY(AccessibleTree::press(placeholder));
    } else {
        // The keyboard alone: into the table, down to the row.
        m_harness->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_harness->window()));
        auto* table = detail->findChild<QScrollArea*>();
        table->setFocus(Qt::OtherFocusReason);
        // Each key goes to whatever has the focus at that moment, as the key before may have moved
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (int step = 0; step < downs; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Both placeholders answer with the same alert, so the final check cannot tell which row
        // was pressed. This one makes sure that the key goes to the intended row.
        QVERIFY(placeholder->state().focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    }
    // What a tap does offline: the load refuses with its message.
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"No internet connection"_s,
                          u"Internet connection is required to view reporting"_s}));
}

void tst_HcpDetailController::draftRefusesTheRequest()
{
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    // Saved after the screen has opened, so the draft has to be noticed at the tap and not at
    // loading. A-1001 contains the id 1001 without being equal to it, and is still taken as this
    // HCP's draft.
    ManagedObject draft = context().insertNewObject(u"Order"_s);
    draft.setValue(u"projectcode"_s, u"DRAFT"_s);
    draft.setValue(u"shipping_addressid"_s, u"A-1001"_s);
    QVERIFY(context().save());
    QVERIFY(!detail->requestTapped());
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"HCP Cannot Be Selected"_s,
                          u"A Current Draft Is In Progress for this HCP."_s}));
    QCOMPARE(HcpSession::topOfHcpTab(*m_harness), detail);
    QVERIFY(!m_harness->app()->globalHcpChosen);
}

// With the disbursement option at NO there is no type to choose, so requestTapped() opens the form
// itself and returns true. With YES it returns false, since the form has to wait for the sheet.
void tst_HcpDetailController::requestWithoutTheSheet()
{
    AppDelegate* app = m_harness->app();
    app->globalClientOptionCanDisburse = u"NO"_s;
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    QVERIFY(detail->requestTapped());
    QCoreApplication::processEvents();
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    ViewController* form = HcpSession::topOfHcpTab(*m_harness);
    QCOMPARE(form->storyboardIdentifier(), AppScenes::requestForm);
    QCOMPARE(app->globalHcpChosen, OptionalText(u"FROMHCP"_s));
    QCOMPARE(app->globalSuppressTemplateMenu, OptionalText(u"TRUE"_s));
    QCOMPARE(app->globalHcpDictionary.value(u"shiptoaddressid"_s), u"1001"_s);
    QCOMPARE(app->globalHcpDictionary.value(u"suite"_s), u"12"_s);
    // Pins the size of the handover: a key added or left out fails here even if no other check
    // names it.
    QCOMPARE(app->globalHcpDictionary.size(), 16);
}

void tst_HcpDetailController::requestTypeSheet_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<std::optional<QString>>("mode");
    QTest::addColumn<QStringList>("lines");
    // Offline: the lines come from the stored allocations (every territory) or the stock.
    QTest::newRow("Delivery, after a stale disbursement mode")
        << u"Delivery"_s << std::optional<QString>()
        << QStringList{u"501/T01"_s, u"501/T02"_s, u"502/T01"_s, u"503/T01"_s, u"504/T02"_s};
    // Disbursement lines are listed by lot, not by territory: product 501 has two lots and so two
    // lines.
    QTest::newRow("Disbursement") << u"Disbursement"_s << std::optional<QString>(u"DISBURSEMENT"_s)
                                  << QStringList{u"501/L2025-0001"_s, u"501/L2025-0002"_s,
                                                 u"504/L2025-0107"_s};
    // Cancel leaves things as they were: the left-over mode and the old working line both stay.
    QTest::newRow("Cancel") << u"Cancel"_s << std::optional<QString>(u"DISBURSEMENT"_s)
                            << QStringList{u"OLD/"_s};
}

// The choice on the sheet, not the tap on the request button, starts the preparation. An old line
// and a left-over mode are set up first, so the results show what each choice clears: Delivery
// removes both, Disbursement replaces the line and ends with its mode set, Cancel touches neither.
void tst_HcpDetailController::requestTypeSheet()
{
    QFETCH(QString, choice);
    QFETCH(std::optional<QString>, mode);
    QFETCH(QStringList, lines);
    AppDelegate* app = m_harness->app();
    app->globalClientOptionCanDisburse = u"YES"_s;
    app->EstimatedDeliveryHour = u"00:00:00"_s;
    ManagedObject old = context().insertNewObject(ActiveOrder::entityName());
    old.setValue(u"productid"_s, u"OLD"_s);
    QVERIFY(context().save());
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    // A mode left over from an earlier disbursement.
    app->globalMode = u"DISBURSEMENT"_s;

    QVERIFY(!detail->requestTapped());
    AlertController* sheet = AlertPresenter::instance().current();
    QVERIFY(sheet != nullptr);
    QCOMPARE(sheet->style(), AlertController::Style::ActionSheet);
    QCOMPARE(sheet->title(), u"Select Request Type:"_s);
    QCOMPARE(sheet->message(), u"Please click to select request type."_s);
    QCOMPARE(sheet->actionTitles(), (QStringList{u"Delivery"_s, u"Disbursement"_s, u"Cancel"_s}));
    // The screen holds the sheet only while it shows; after the tap the pointer is null again.
    QVERIFY(detail->alertController != nullptr);
    QVERIFY(AlertPresenter::instance().tap(choice));
    QCoreApplication::processEvents();
    QVERIFY(detail->alertController == nullptr);

    QCOMPARE(app->globalMode, mode);
    QCOMPARE(workingLines(), lines);
    if (choice == u"Cancel"_s) {
        QCOMPARE(HcpSession::topOfHcpTab(*m_harness), detail);
        QVERIFY(!app->globalHcpChosen);
        QVERIFY(!UserDefaultKeys::territoryId.exists());
        return;
    }
    QCOMPARE(HcpSession::topOfHcpTab(*m_harness)->storyboardIdentifier(), AppScenes::requestForm);
    QCOMPARE(app->globalHcpChosen, OptionalText(u"FROMHCP"_s));
    QCOMPARE(app->globalHcpDictionary.value(u"lastname"_s), u"Bélanger"_s);
    // H2X is territory T01 with two ground days.
    QCOMPARE(UserDefaultKeys::territoryId.read(), std::optional<QString>(u"T01"_s));
    QCOMPARE(UserDefaultKeys::fsaGroundShipDays.read(), std::optional<QString>(u"2"_s));
    QCOMPARE(UserDefaultKeys::fsaAirShipDays.read(), std::optional<QString>(u"1"_s));
    // Ground is the type selected here, so the text is made from the ground days: 2 becomes " 2
    // day(s)" with its leading space, and the 1 day by air is not used.
    QCOMPARE(app->globalShipType, OptionalText(u"ground"_s));
    QCOMPARE(app->globalShipTypeSelected, OptionalText(u"Ground"_s));
    QCOMPARE(app->globalShipDays, OptionalText(u" 2 day(s)"_s));
    QVERIFY(AlertPresenter::instance().current() == nullptr);
}

void tst_HcpDetailController::requestTypeSheetStaysCentredAfterATurn_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::newRow("landscape to portrait") << QSize(1024, 768) << QSize(768, 1024);
    QTest::newRow("portrait to landscape") << QSize(768, 1024) << QSize(1024, 768);
}

void tst_HcpDetailController::requestTypeSheetStaysCentredAfterATurn()
{
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    m_harness->app()->globalClientOptionCanDisburse = u"YES"_s;
    Window* window = m_harness->window();
    window->resize(from);
    QCoreApplication::processEvents();
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    QTest::qWait(10);
    QVERIFY(!detail->requestTapped());
    auto* view = window->findChild<AlertView*>();
    QVERIFY(view != nullptr);
    // The sheet stands in the middle of the screen's view: its centre less half the view's
    // offset in its parent.
    const auto anchor = [detail, window] {
        // Take a view 960 high at y 64, its parent at the top of the window: 480 - 32 gives 448,
        // and mapping to the window adds the 64 again. That makes 512, half of a window 1024 high,
        // so the point is the middle of the window and not of the view alone.
        const QPoint middle(detail->width() / 2 - detail->x() / 2,
                            detail->height() / 2 - detail->y() / 2);
        return detail->mapTo(window, middle);
    };
    const auto sheetCentre = [view, window] {
        return view->mapTo(window, view->cardGeometry().center());
    };
    const auto describe = [&] {
        return u"sheet %1,%2, anchor %3,%4"_s.arg(sheetCentre().x())
            .arg(sheetCentre().y())
            .arg(anchor().x())
            .arg(anchor().y());
    };
    // The two pixels leave room for the halves that integer division drops, one in each direction.
    QVERIFY2((sheetCentre() - anchor()).manhattanLength() <= 2, qPrintable(describe()));

    // The device turns while the sheet shows.
    window->resize(to);
    QTest::qWait(10);
    // The same sheet must still be the current alert: it moves with the turn and is neither closed
    // nor raised anew.
    QVERIFY(AlertPresenter::instance().current() == detail->alertController.get());
    QVERIFY2((sheetCentre() - anchor()).manhattanLength() <= 2, qPrintable(describe()));
    QVERIFY(AlertPresenter::instance().tap(u"Cancel"_s));
}

// The stored territory is cleared and an alert raised, but the form opens all the same and
// requestTapped() returns true. The picker, given the same HCP, keeps the stored territory and
// stays silent.
void tst_HcpDetailController::noPostalAreaLeavesNoTerritory()
{
    AppDelegate* app = m_harness->app();
    HcpDetailController* detail = open(u"3003"_s);
    QVERIFY(detail != nullptr);
    // A territory of an earlier request.
    UserDefaultKeys::territoryId.write(u"T02"_s);
    app->globalShipDays = u" 3 day(s)"_s;
    QVERIFY(detail->requestTapped());
    QCoreApplication::processEvents();
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"Invalid HCP Selection"_s,
                          u"This HCP is not available in your territory."_s}));
    QVERIFY(!UserDefaultKeys::territoryId.exists());
    QVERIFY(!UserDefaultKeys::fsaGroundShipDays.exists());
    QVERIFY(!app->globalShipDays);
    // The alert stands over the form that opened, which lists every working line.
    ViewController* form = HcpSession::topOfHcpTab(*m_harness);
    QCOMPARE(form->storyboardIdentifier(), AppScenes::requestForm);
    QCOMPARE(workingLines().size(), 5);
    QCOMPARE(app->globalHcpDictionary.value(u"postal"_s), QString());
}

// The removal of the old lines is made to fail at its commit. Nothing may be half done afterwards:
// the old line is still stored, the screen stays, and the same button works again once saving
// does.
void tst_HcpDetailController::failedRemovalOpensNothing()
{
    m_harness->app()->globalClientOptionCanDisburse = u"NO"_s;
    ManagedObject old = context().insertNewObject(ActiveOrder::entityName());
    old.setValue(u"productid"_s, u"OLD"_s);
    QVERIFY(context().save());
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    // The bar's "New Request", as the representative presses it.
    const auto newRequest = [detail] {
        // Looked up anew for each press by its accessible name; hidden buttons with that name are
        // passed over.
        for (QToolButton* button : detail->navigationController()->findChildren<QToolButton*>()) {
            if (button->accessibleName() == u"New Request"_s && !button->isHidden())
                return button;
        }
        // The cast gives both returns of the lambda the same type; a bare nullptr would clash with
        // QToolButton* and not compile.
        return static_cast<QToolButton*>(nullptr);
    };
    QVERIFY(newRequest() != nullptr);

    // Offline the first commit is the removal of the old lines.
    StoreFaultInjection::failNthCommit(1);
    // The fault was armed after the test's own save of the old line, which would otherwise have
    // been the first commit. It is lifted right after the click, before a failing check can leave
    // the function.
    QTest::mouseClick(newRequest(), Qt::LeftButton);
    StoreFaultInjection::reset();
    QCoreApplication::processEvents();
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"Error!"_s, u"The local data could not be saved."_s}));
    QCOMPARE(HcpSession::topOfHcpTab(*m_harness), detail);
    QCOMPARE(workingLines(), QStringList{u"OLD/"_s});

    // The next press opens the form with this HCP's lines.
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    QTest::mouseClick(newRequest(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(HcpSession::topOfHcpTab(*m_harness)->storyboardIdentifier(), AppScenes::requestForm);
    QVERIFY(!workingLines().contains(u"OLD/"_s));
    QCOMPARE(workingLines().size(), 5);
}

// Shows which request values the step to the additional details clears and which it keeps:
// shipping info, shipping text and air days go, while the HCP mark and the territory stay.
void tst_HcpDetailController::additionalDetails()
{
    AppDelegate* app = m_harness->app();
    HcpDetailController* detail = open(u"1001"_s);
    QVERIFY(detail != nullptr);
    app->globalShipInfo = u"Back door"_s;
    app->globalShipDays = u" 2 day(s)"_s;
    app->globalHcpChosen = u"NEW"_s;
    UserDefaultKeys::territoryId.write(u"T01"_s);
    UserDefaultKeys::fsaAirShipDays.write(u"1"_s);
    QVERIFY(detail->additionalDetailsTapped());
    QCoreApplication::processEvents();
    auto* details = qobject_cast<HcpAdditionalDetails*>(HcpSession::topOfHcpTab(*m_harness));
    QVERIFY(details != nullptr);
    QCOMPARE(details->currentHCPINFOEXT, detail->currentHCPINFO);
    // The detail screen's own set of request values is reset.
    QVERIFY(!app->globalShipInfo);
    QVERIFY(!app->globalShipDays);
    QVERIFY(!UserDefaultKeys::fsaAirShipDays.exists());
    QCOMPARE(app->globalHcpChosen, OptionalText(u"NEW"_s));
    QCOMPARE(UserDefaultKeys::territoryId.read(), std::optional<QString>(u"T01"_s));
    QVERIFY(m_harness->tabs()->isTabBarHidden());
}

// Both test sources get their own main() from QTEST_MAIN, so each has to be built as a program of
// its own.
QTEST_MAIN(tst_HcpDetailController)
#include "tst_HcpDetailController.moc"
