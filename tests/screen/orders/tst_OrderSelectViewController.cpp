/*
 * Drives the related-order picker the way a user reaches it: a signed-in application, the request
 * form, then the form's button. Each test starts with five stored orders, of which three are
 * listed, and one picker already open. Taps, presses and keys go to heading rows, and the results
 * are compared in three places that must agree: the check marks, the count label and the stored
 * records. Check marks belong to one visit to the picker, while records outlast it, and several
 * tests rest on that difference. Store failures are injected around single taps to show that
 * screen and store stay in step.
 */
#include "app/AppDelegate.h"
#include "orders/OrderListModel.h"
#include "orders/OrderScenes.h"
#include "orders/OrderSelectViewController.h"
#include "orders/OrderTableView.h"
#include "orders/RelatedOrders.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/HcpSession.h"
#include "support/SampleOrders.h"
#include "support/TestSandbox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The related-order picker through its widgets: the sections and their rows, search on Search
// only, checking, the "Order Already Added" alert, unchecking, re-entering, failed saves, Done.
class tst_OrderSelectViewController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sectionsAndRows();
    void searchFiltersOnSearchOnly();
    void checkUncheckAndCheckAgain();
    void rowsReadAsTheyShow();
    void headingsCheckAsATapDoes_data();
    void headingsCheckAsATapDoes();
    void reenteringShowsNoCheckMarks();
    void failedSaveLeavesNoCheckMark();
    void failedRemovalKeepsTheCheckMark();
    void doneReturnsToTheForm();
    void noButtonOnAViewedOrder();

private:
    // Asks the application each time instead of keeping a reference, because the harness, and the
    // context with it, is rebuilt for each test.
    ManagedObjectContext& context() { return *m_harness->app()->managedObjectContext(); }
    OrderSelectViewController* openPicker();
    int headingRow(int section) const;
    QString label(int row, int tag) const;
    qint64 records();

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
    // Guarded pointers: closing a screen may delete it while the test still runs, and these then
    // become null instead of dangling.
    QPointer<ViewController> m_form;
    QPointer<OrderSelectViewController> m_picker;
};

// Runs before each test. The sandbox and the settings come before the harness starts, and the
// orders are saved before the picker opens. A failed check here makes Qt Test skip the test body.
void tst_OrderSelectViewController::init()
{
    // A failed check returns from its test at once, which can skip the reset written there.
    // Clearing at both ends keeps an armed fault from reaching the next test.
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_harness = std::make_unique<ApplicationHarness>();
    m_harness->start();
    // Noon in the system's own zone, so the formatted day is 05/03/2026 wherever the tests run.
    const QDateTime created(QDate(2026, 3, 5), QTime(12, 0), QTimeZone::systemTimeZone());
    // One quantity is a number and the other a text, and the lines are stored in the reverse of
    // their alphabetical order. The rows must show both quantities alike, with Altoprex first.
    SampleOrders::insert(
        context(), {.reference = u"400103"_s,
                    .status = u"Shipped"_s,
                    .refprefix = u"SR"_s,
                    .firstName = u"Hélène"_s,
                    .lastName = u"Bélanger"_s,
                    .postalCode = u"H2X 1Y4"_s,
                    .created = created,
                    .lines = {{u"Zenavir 10 mg"_s, qint64(2)}, {u"Altoprex 5 mg"_s, u"4"_s}}});
    SampleOrders::insert(context(), {.reference = u"400102"_s,
                                     .status = u"Disbursement"_s,
                                     .refprefix = u"DB"_s,
                                     .firstName = u"Noah"_s,
                                     .lastName = u"<i>O'Brien</i>"_s,
                                     .created = created,
                                     .lines = {{u"Lotrix"_s, qint64(1), u"Boîte"_s, u"LOT-9"_s}}});
    // This draft and the call report after it must not become sections: five orders are stored and
    // three are expected in the list.
    SampleOrders::insert(context(), {.reference = u"400101"_s,
                                     .status = u"DRAFT"_s,
                                     .projectcode = u"DRAFT"_s,
                                     .firstName = u"Draft"_s});
    SampleOrders::insert(context(), {.reference = u"400100"_s, .status = u"CallReport"_s});
    SampleOrders::insert(context(), {.reference = u"400099"_s,
                                     .status = u"New"_s,
                                     .projectcode = u"OFFLINE"_s,
                                     .refprefix = u"SR"_s,
                                     .created = created});
    QVERIFY(context().save());
    QVERIFY(HcpSession::showHcpTab(*m_harness) != nullptr);
    m_form = HcpSession::pushRequestForm(*m_harness);
    QVERIFY(m_form != nullptr);
    m_picker = openPicker();
    QVERIFY(m_picker != nullptr);
}

void tst_OrderSelectViewController::cleanup()
{
    StoreFaultInjection::reset();
    // Takes things down in the reverse order of init(): the screens' pointers, then the
    // application, then the sandbox the application ran in.
    m_picker = nullptr;
    m_form = nullptr;
    m_harness.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// Opens the picker through the form's own action and returns nullptr if the form, its button or
// the pushed screen is not the expected one. Callers verify the result before using it.
OrderSelectViewController* tst_OrderSelectViewController::openPicker()
{
    // The form's "Related orders" bar button pushes the picker.
    auto* form = qobject_cast<OrderDetailViewController_iPad*>(m_form.data());
    if (form == nullptr ||
        !form->navigationItem()->rightActions().contains(form->RelatedOrdersButton))
        return nullptr;
    form->RelatedOrdersButton->trigger();
    // Lets the push finish before the top of the navigation stack is read.
    QCoreApplication::processEvents();
    auto* picker = qobject_cast<OrderSelectViewController*>(
        m_form->navigationController()->topViewController());
    if (picker != nullptr)
        picker->loadViewIfNeeded();
    return picker;
}

// Turns a section number into the table's flat row number for its heading. With the starting
// sections of 3, 2 and 1 rows, the headings are rows 0, 3 and 5.
int tst_OrderSelectViewController::headingRow(int section) const
{
    return m_picker->listModel()->rowForIndexPath(section, 0);
}

QString tst_OrderSelectViewController::label(int row, int tag) const
{
    m_picker->tableView->scrollToRow(row);
    QWidget* cell = m_picker->tableView->cellForRow(row);
    auto* shown =
        cell != nullptr ? qobject_cast<QLabel*>(ViewTags::viewWithTag(cell, tag)) : nullptr;
    return shown != nullptr ? shown->text() : u"<none>"_s;
}

// A failed count becomes -1, which no expected count equals, so a store error cannot pass for "no
// records".
qint64 tst_OrderSelectViewController::records()
{
    return RelatedOrders::count(context()).value_or(-1);
}

void tst_OrderSelectViewController::sectionsAndRows()
{
    QCOMPARE(m_picker->title(), u"Select orders"_s);
    QCOMPARE(m_picker->navigationItem()->rightActions().value(0)->text(), u"Done"_s);
    OrderListModel* model = m_picker->listModel();
    QCOMPARE(model->numberOfSections(), 3);
    // A section's rows include its heading: the first order has one heading and two lines, which
    // makes 3. The waiting order has no lines and so a single row.
    QCOMPARE(model->numberOfRowsInSection(0), 3);
    QCOMPARE(model->numberOfRowsInSection(1), 2);
    QCOMPARE(model->numberOfRowsInSection(2), 1);
    QCOMPARE(model->reuseIdentifier(model->kindOfRow(headingRow(0))), OrderScenes::topHeaderCell);
    QCOMPARE(model->reuseIdentifier(model->kindOfRow(headingRow(0) + 2)),
             OrderScenes::lineItemCell);
    QCOMPARE(label(headingRow(0), OrderSelectViewController::headerDateTag),
             u"05/03/2026 [SR400103]"_s);
    QCOMPARE(label(headingRow(0), OrderSelectViewController::headerNameTag), u"Hélène, Bélanger"_s);
    QCOMPARE(label(headingRow(0), OrderSelectViewController::headerStatusTag), u"Shipped"_s);
    QCOMPARE(label(headingRow(0) + 1, OrderSelectViewController::lineProductTag),
             u"Altoprex 5 mg"_s);
    QCOMPARE(label(headingRow(0) + 1, OrderSelectViewController::lineQuantityTag), u"4"_s);
    // Product name, package and lot are joined by blanks into one label.
    QCOMPARE(label(headingRow(1) + 1, OrderSelectViewController::lineProductTag),
             u"Lotrix Boîte LOT-9"_s);
    // An order waiting for upload: the date alone.
    QCOMPARE(label(headingRow(2), OrderSelectViewController::headerDateTag), u"05/03/2026"_s);
    QCOMPARE(m_picker->lbl_total_orders_count->text(), u"0"_s);
}

void tst_OrderSelectViewController::searchFiltersOnSearchOnly()
{
    m_picker->searchBar->beginEditing();
    QVERIFY(m_picker->searchBar->showsCancelButton());
    // Typing must not filter yet: the three sections stay until the search signal below. That
    // signal is emitted directly, so the check covers the controller's reaction and not the search
    // bar's own key handling.
    QTest::keyClicks(m_picker->searchBar->textField(), u"o'brien"_s);
    QCOMPARE(m_picker->listModel()->numberOfSections(), 3);
    emit m_picker->searchBar->searchButtonClicked();
    QCOMPARE(m_picker->listModel()->numberOfSections(), 1);
    // The markup stored in the last name must arrive in the label as it stands, neither stripped
    // nor escaped.
    QCOMPARE(label(headingRow(0), OrderSelectViewController::headerNameTag),
             u"Noah, <i>O'Brien</i>"_s);
    emit m_picker->searchBar->cancelButtonClicked();
    QCOMPARE(m_picker->searchBar->text(), QString());
    QCOMPARE(m_picker->listModel()->numberOfSections(), 3);
}

void tst_OrderSelectViewController::checkUncheckAndCheckAgain()
{
    m_picker->didSelectRow(headingRow(1));
    // The check list holds prefix and reference together, so DB and 400102 become "DB400102".
    QCOMPARE(m_picker->checkedCell, QStringList{u"DB400102"_s});
    QCOMPARE(m_picker->lbl_total_orders_count->text(), u"1"_s);
    QCOMPARE(records(), 1);
    // A line row does nothing.
    m_picker->didSelectRow(headingRow(0) + 1);
    QCOMPARE(records(), 1);
    m_picker->didSelectRow(headingRow(1));
    QVERIFY(m_picker->checkedCell.isEmpty());
    QCOMPARE(m_picker->lbl_total_orders_count->text(), u"0"_s);
    // The second tap removed the record along with the check mark, so this third one is an
    // ordinary first check again and raises no "Order Already Added".
    m_picker->didSelectRow(headingRow(1));
    QCOMPARE(records(), 1);
    QVERIFY(AlertPresenter::instance().current() == nullptr);
}

// Walks the accessible rows and compares their names with the visible texts. The waiting order has
// neither reference nor name, and its row must read just date and status, without empty pieces
// between commas.
void tst_OrderSelectViewController::rowsReadAsTheyShow()
{
    QAccessibleInterface* list = AccessibleTree::of(m_picker->tableView);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(AccessibleTree::name(list), u"Select orders"_s);
    QStringList read;
    for (QAccessibleInterface* row : AccessibleTree::shownChildren(list)) {
        read.append(AccessibleTree::name(row));
        QCOMPARE(row->role(), QAccessible::ListItem);
        // A heading, whose tap checks its order, can be pressed and checked; a line neither.
        const bool heading = row->state().checkable;
        QCOMPARE(AccessibleTree::canPress(row), heading);
        QVERIFY(!row->state().checked);
    }
    // Each row as its cell shows it: a heading's date and reference, name and status, a line's
    // product and quantity.
    QCOMPARE(read, (QStringList{u"05/03/2026 [SR400103], Hélène, Bélanger, Shipped"_s,
                                u"Altoprex 5 mg, 4"_s, u"Zenavir 10 mg, 2"_s,
                                u"05/03/2026 [DB400102], Noah, <i>O'Brien</i>, Disbursement"_s,
                                u"Lotrix Boîte LOT-9, 1"_s, u"05/03/2026, New"_s}));
}

void tst_OrderSelectViewController::headingsCheckAsATapDoes_data()
{
    QTest::addColumn<int>("key");     // 0: the press action
    QTest::addColumn<int>("earlier"); // orders stored before the fixture's, shown above them
    QTest::newRow("press") << 0 << 0;
    QTest::newRow("press on an order scrolled away") << 0 << 20;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 0;
}

void tst_OrderSelectViewController::headingsCheckAsATapDoes()
{
    QFETCH(int, key);
    QFETCH(int, earlier);
    // A day later than the fixture's orders and with higher references, so these are listed first.
    // Twenty of them push the tested heading out of view.
    const QDateTime created(QDate(2026, 3, 6), QTime(12, 0), QTimeZone::systemTimeZone());
    for (int i = 0; i < earlier; ++i)
        SampleOrders::insert(context(), {.reference = QString::number(410000 + i),
                                         .status = u"Shipped"_s,
                                         .refprefix = u"SR"_s,
                                         .lastName = u"Other"_s,
                                         .created = created,
                                         .lines = {{u"Zenavir 10 mg"_s, qint64(1)}}});
    QVERIFY(context().save());
    // The picker built its list in init(), before these orders existed, so it has to be told to
    // read the store again.
    m_picker->rebuildResultSet();
    QAccessibleInterface* list = AccessibleTree::of(m_picker->tableView);
    // The text given is just the beginning of the row's name, and the lookup must also find a row
    // that is scrolled away.
    QAccessibleInterface* heading = AccessibleTree::anyChild(list, u"05/03/2026 [DB400102]"_s);
    QVERIFY(heading != nullptr);
    QCOMPARE(heading->state().offscreen, earlier > 0);
    // Used once to check and once to uncheck. A failed QVERIFY in here leaves the lambda and not
    // the test, so the state checks after each call still run.
    const auto check = [&] {
        if (key == 0) {
            QVERIFY(AccessibleTree::press(heading));
            return;
        }
        // The keyboard alone: into the list, down to the heading.
        QVERIFY(m_harness->keyToRow(m_picker->tableView, heading, key));
    };
    // Checked as a tap checks it: recorded at once and counted; the other headings stay.
    check();
    QVERIFY(heading->state().checked);
    QCOMPARE(m_picker->checkedCell, QStringList{u"DB400102"_s});
    QCOMPARE(records(), 1);
    QCOMPARE(m_picker->lbl_total_orders_count->text(), u"1"_s);
    QVERIFY(!AccessibleTree::anyChild(list, u"05/03/2026 [SR400103]"_s)->state().checked);
    // And unchecked the same way.
    check();
    QVERIFY(!heading->state().checked);
    // Unchecking must delete the record too, not just clear the mark.
    QCOMPARE(records(), 0);
}

void tst_OrderSelectViewController::reenteringShowsNoCheckMarks()
{
    m_picker->didSelectRow(headingRow(0));
    // Finishes this visit as Done does. The picker opened next starts with no marks, yet its count
    // label shows 1, because the count comes from the stored records.
    m_picker->completeORDER();
    QCoreApplication::processEvents();
    m_picker = openPicker();
    QVERIFY(m_picker != nullptr);
    QVERIFY(m_picker->checkedCell.isEmpty());
    QCOMPARE(m_picker->lbl_total_orders_count->text(), u"1"_s);
    // Checking it again: "Order Already Added", the heading selected, no second row.
    m_picker->didSelectRow(headingRow(0));
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"Order Found"_s, u"Order Already Added"_s}));
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    // After the alert the heading is selected but not checked. That selection is what makes the
    // next tap count as a removal rather than another attempt to add.
    QVERIFY(m_picker->isRowSelected(headingRow(0)));
    QVERIFY(m_picker->checkedCell.isEmpty());
    QCOMPARE(records(), 1);
    // Tapping it again deselects it and deletes the earlier record.
    m_picker->didSelectRow(headingRow(0));
    QCOMPARE(records(), 0);
    QCOMPARE(m_picker->lbl_total_orders_count->text(), u"0"_s);
}

void tst_OrderSelectViewController::failedSaveLeavesNoCheckMark()
{
    // Armed just before the tap, so the first commit it causes is the one that fails. The tap must
    // then leave no trace in the marks, the records or the count.
    StoreFaultInjection::failNthCommit(1);
    m_picker->didSelectRow(headingRow(0));
    StoreFaultInjection::reset();
    QVERIFY(m_picker->checkedCell.isEmpty());
    QCOMPARE(records(), 0);
    QCOMPARE(m_picker->lbl_total_orders_count->text(), u"0"_s);
    // Index 1 is the message below the title. value() yields an empty text when no alert is up, so
    // a missing alert fails the comparison instead of stopping the program.
    QCOMPARE(ApplicationHarness::alertTexts().value(1), u"The local data could not be saved."_s);
}

void tst_OrderSelectViewController::failedRemovalKeepsTheCheckMark()
{
    m_picker->didSelectRow(headingRow(0));
    // Armed after the first tap, whose commit has to succeed; the failing one is the removal. The
    // order is still stored, so its mark and the count of 1 must stay.
    StoreFaultInjection::failNthCommit(1);
    m_picker->didSelectRow(headingRow(0));
    StoreFaultInjection::reset();
    QCOMPARE(m_picker->checkedCell, QStringList{u"SR400103"_s});
    QCOMPARE(records(), 1);
    QCOMPARE(m_picker->lbl_total_orders_count->text(), u"1"_s);
}

void tst_OrderSelectViewController::doneReturnsToTheForm()
{
    m_picker->didSelectRow(headingRow(0));
    m_picker->navigationItem()->rightActions().value(0)->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(m_form->navigationController()->topViewController(), m_form.data());
    // Leaving with Done keeps the records, which were already saved when the heading was tapped.
    QCOMPARE(records(), 1);
}

void tst_OrderSelectViewController::noButtonOnAViewedOrder()
{
    m_picker->completeORDER();
    QCoreApplication::processEvents();
    // Set before the form is pushed, so the form finds the viewing mode when it sets up its bar
    // buttons.
    m_harness->app()->globalMode = u"VIEW"_s;
    ViewController* viewed = HcpSession::pushRequestForm(*m_harness);
    auto* form = qobject_cast<OrderDetailViewController_iPad*>(viewed);
    QVERIFY(form != nullptr);
    QVERIFY(!form->navigationItem()->rightActions().contains(form->RelatedOrdersButton));
    m_harness->app()->globalMode.reset();
}

QTEST_MAIN(tst_OrderSelectViewController)
#include "tst_OrderSelectViewController.moc"
