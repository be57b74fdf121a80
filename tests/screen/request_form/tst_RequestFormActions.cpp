/*
 * These tests open the form on two stored lines, one with an allocation of 20 and one with none,
 * and follow a request from the typed quantity over the signature to Done or a draft. Keys are
 * sent straight to the keypad's field or an address field, signatures are fed to the pad point by
 * point, and results are read from the widgets, the form's state, the accessibility tree and the
 * store. Starting a signature locks the form; accepting needs a quantity and a signature and keeps
 * the lock, and discarding lifts it. StoreFaultInjection makes chosen commits fail, both to test
 * refused saves and as a tripwire for commits that should not happen. The lock, the signature,
 * alerts and injected faults are shared by the process, so cleanup resets them after each test.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/SignatureControl.h"
#include "orders/SignatureValue.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormCells.h"
#include "request_form/RequestFormLineCell.h"
#include "request_form/RequestFormTable.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "support/AccessibleEvents.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/FakeImagePicker.h"
#include "support/RequestFormSession.h"
#include "support/TestSandbox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using Cells = RequestFormCells;

// The request form's entry, signature and submission through its widgets: typing on a line,
// signature entry, acceptance and discard with their titles and bar colours, photo signatures
// through the picker seam, Done offline, the delete swipe, and a store that refuses.
class TestRequestFormActions : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests; when its check fails, Qt Test runs none of them, so missing
    // accessibility is reported once and not as many unrelated failures.
    void initTestCase();
    void init();
    void cleanup();
    void typingOnALine();
    void rowsReadAsTheyShow();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row, with init and cleanup around each run.
    void lineTakesTheQuantityAsATapDoes_data();
    void lineTakesTheQuantityAsATapDoes();
    void notificationSwitchReadsAndActsAsATapDoes_data();
    void notificationSwitchReadsAndActsAsATapDoes();
    void carrierIsOneOfTwo();
    void repeatPickersReadTheirValues();
    void fieldIconsAreNoControls();
    void padPressStartsSignatureEntry_data();
    void padPressStartsSignatureEntry();
    void acceptAndDiscard();
    void refillKeepsTheSignatureButtons();
    void photoSignatureGoesOutScaled();
    void cancelledPickerAndNoCamera();
    void doneOfflineStoresAndCloses();
    void keystrokeStoresOnceAndChecked();
    void swipeRemovesALine();
    void refusedRemovalKeepsTheLine();
    void notificationFieldsAndTheirSwipe();
    void addressFromTheAccessibilityInterface_data();
    void addressFromTheAccessibilityInterface();
    void lockedAddressesTakeNoInput_data();
    void lockedAddressesTakeNoInput();
    void manyAddressesEachTheirOwn_data();
    void manyAddressesEachTheirOwn();
    void refusedSaveKeepsTheForm_data();
    void refusedSaveKeepsTheForm();

private:
    // Goes through the running application, so it is usable only between init and cleanup. Tests
    // read the store through the same context the application works with.
    ManagedObjectContext& context() { return *m_harness->app()->managedObjectContext(); }
    OrderDetailViewController_iPad* openNewRequest();
    // Sends the keys to the form's hidden keypad field, which serves the selected line; typeInto
    // does the same for a field of the caller's choice.
    void type(OrderDetailViewController_iPad* form, const QString& keys);
    void typeInto(QWidget* field, const QString& keys);
    // Feeds the pad that many points. Ten recorded entries are enough for an acceptance and nine
    // are not; fewer serve to start signature entry alone.
    void sign(OrderDetailViewController_iPad* form, int points);
    // Gives nullptr when the form has no signature cell or the cell has no view with that tag.
    QWidget* signatureControl(OrderDetailViewController_iPad* form, int tag);
    QString lineQuantity(OrderDetailViewController_iPad* form, int row);
    QString alertTitle() const;
    // The cell at a row of the section with that role, or nullptr when the form has no such
    // section.
    RequestFormCell* row(OrderDetailViewController_iPad* form, RequestFormTable::Role role, int r);
    // A leftward drag across the row, as a finger or the mouse makes it.
    void swipe(QWidget* row);
    void rightClick(QWidget* row);
    QList<ActiveOrder> storedLines();
    // The row's interface, for the first row of that identifier (made when needed).
    QAccessibleInterface* rowElement(OrderDetailViewController_iPad* form,
                                     const QString& identifier);

    // The sandbox is declared first and so destroyed last, after the application that runs in it.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
};

void TestRequestFormActions::initTestCase()
{
    QVERIFY2(AccessibleEvents::active(), "accessibility is not active: run on the bus");
}

void TestRequestFormActions::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // Written before the harness starts, so the application meets these settings and English texts
    // from the beginning; the tests compare captions and messages word for word.
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_harness = std::make_unique<ApplicationHarness>();
    m_harness->start();
}

void TestRequestFormActions::cleanup()
{
    // A failed check leaves a test at once and skips its own reset, so an armed commit failure is
    // disarmed here before anything else and cannot reach the teardown or the next test.
    StoreFaultInjection::reset();
    AlertPresenter::instance().reset();
    MessageBar::dismiss();
    // The application ends before its sandbox is removed, and the static values are cleared once
    // no form is left to use them.
    m_harness.reset();
    m_sandbox.reset();
    OrderDetailClassValues::resetAll();
    SignatureControl::clearSignature();
    Localization::setPreferredLanguages({});
}

OrderDetailViewController_iPad* TestRequestFormActions::openNewRequest()
{
    // Only the globals common to these tests are set here. A test sets further client options
    // before calling this, as the form takes them up when it opens.
    AppDelegate* app = m_harness->app();
    app->globalHcpChosen = u"NEW"_s;
    app->globalProductChosen = u"NEW"_s;
    app->globalClientOptionBO = u"0"_s;
    // The dictionary has no e-mail, so a form with notifications on starts with an empty address
    // list. Tests that need an address insert it after opening and switch the notification off and
    // on.
    app->globalHcpDictionary = {{u"firstname"_s, u"Élise"_s},
                                {u"lastname"_s, u"Roy"_s},
                                {u"identitymanagerid"_s, u"IM-7"_s},
                                {u"shiptoaddressid"_s, u"SA-9"_s},
                                {u"postal"_s, u"H2X 1Y4"_s}};
    UserDefaultKeys::territoryId.write(u"T01"_s);
    // The two lines differ in name, product id and allocation: Aprexa can take a quantity, while
    // Bexitrol has an allocation of 0 and turns any digit into 0.
    for (const auto& [name, allocation] : {std::pair{"Aprexa", 20}, std::pair{"Bexitrol", 0}}) {
        ActiveOrder line(context().insertNewObject(ActiveOrder::entityName()));
        // The product id is the first three letters of the name, "Apr" and "Bex";
        // refusedSaveKeepsTheForm stores an allocation under "Apr" to match the first line.
        line.setProductid(QLatin1String(name).left(3));
        line.setProductname(QLatin1String(name));
        line.setTerritoryid(u"T01"_s);
        line.setMax_computed(qint64(10));
        line.setAvail_allocation(qint64(allocation));
        line.setAvail_inventory(qint64(30));
        line.setLowlevelquantity(qint64(2));
        line.setOrdermax(qint64(12));
    }
    // Commits the whole context, so objects a test inserted before this call are stored with the
    // lines.
    context().save();
    return RequestFormSession::openForm(*m_harness);
}

void TestRequestFormActions::type(OrderDetailViewController_iPad* form, const QString& keys)
{
    typeInto(form->hiddenTextField, keys);
}

void TestRequestFormActions::typeInto(QWidget* field, const QString& keys)
{
    // One key press for each character, carrying just its text. sendEvent delivers at once and to
    // the given widget, whatever has the focus, so the effect can be checked on the next line.
    for (const QChar key : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        QApplication::sendEvent(field, &press);
    }
}

void TestRequestFormActions::sign(OrderDetailViewController_iPad* form, int points)
{
    // The pad is found by its tag in the signature cell; the cast also confirms that the view is a
    // SignatureControl before points are fed to it.
    auto* pad = qobject_cast<SignatureControl*>(signatureControl(form, Cells::signaturePadTag));
    QVERIFY(pad != nullptr);
    form->scrollToBottom(); // the pad's touch-down
    // The points lie on a slanted line, (10, 20), (17, 23), (24, 26) and so on, so no two are
    // equal.
    for (int i = 0; i < points; ++i)
        pad->processPoint(QPointF(10 + 7 * i, 20 + 3 * i));
}

QWidget* TestRequestFormActions::signatureControl(OrderDetailViewController_iPad* form, int tag)
{
    // Looks the cell up on each call, so a test gets the present button even after a reload.
    RequestFormCell* cell = form->signatureCell();
    return cell != nullptr ? ViewTags::viewWithTag(cell, tag) : nullptr;
}

QString TestRequestFormActions::lineQuantity(OrderDetailViewController_iPad* form, int row)
{
    // The section is asked for by role, because its index depends on the sections the form shows.
    const int section = form->table().section(RequestFormTable::Role::Lines);
    auto* cell = qobject_cast<RequestFormLineCell*>(form->myTableView->cellForRow({section, row}));
    // A line without input reads "0", so an empty text means that there is no line cell at that
    // row; the cast gives nullptr for a missing cell and for one of another type.
    return cell != nullptr ? cell->quantityText() : QString();
}

RequestFormCell* TestRequestFormActions::row(OrderDetailViewController_iPad* form,
                                             RequestFormTable::Role role, int r)
{
    const int section = form->table().section(role);
    // A role the form does not show has a negative section, which must not reach the table as an
    // index.
    return section >= 0 ? form->myTableView->cellForRow({section, r}) : nullptr;
}

void TestRequestFormActions::swipe(QWidget* row)
{
    QVERIFY(row != nullptr);
    // Both checks for the delete button, shown or not shown, use the same gesture, so a missing
    // button is the form's answer and not a different swipe.
    RequestFormSession::swipeLeft(row);
}

void TestRequestFormActions::rightClick(QWidget* row)
{
    const QPoint at(row->width() / 2, row->height() / 2);
    // The event is built for the middle of the row, with the matching screen position, and sent
    // directly, so no real pointer has to be moved.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, row->mapToGlobal(at));
    QApplication::sendEvent(row, &menu);
}

QList<ActiveOrder> TestRequestFormActions::storedLines()
{
    // Fetches without a condition, so lines are counted as the store has them and can be compared
    // with the form's working lines.
    return ManagedObject::listAs<ActiveOrder>(
        context().executeFetchRequest(FetchRequest(ActiveOrder::entityName())));
}

QAccessibleInterface* TestRequestFormActions::rowElement(OrderDetailViewController_iPad* form,
                                                         const QString& identifier)
{
    return AccessibleTree::of(form->cellWithIdentifier(identifier));
}

QString TestRequestFormActions::alertTitle() const
{
    // No alert gives an empty text, so comparing with QString() checks that nothing is being asked
    // or reported.
    AlertController* alert = AlertPresenter::instance().current();
    return alert != nullptr ? alert->title() : QString();
}

// Digits are appended to what the line holds, then limited: 7 stays, 75 becomes the maximum of 12.
// The limit is applied at each key, so the line never keeps a quantity over it.
void TestRequestFormActions::typingOnALine()
{
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    const int section = form->table().section(RequestFormTable::Role::Lines);
    // Selects the line by calling the table's selection handler, which points the keypad at it;
    // the tests of taps and keys cover the ways a user gets there.
    form->tableViewDidSelectRow({section, 0});
    type(form, u"7"_s);
    QCOMPARE(lineQuantity(form, 0), u"7"_s);
    type(form, u"5"_s); // 75 over the offline cap: the order maximum of 12 (no back orders)
    QCOMPARE(lineQuantity(form, 0), u"12"_s);
    QCOMPARE(MessageBar::subtitle(),
             u"The requested quantity has been replaced with the maximum allowed value"_s);
    // The replaced value is what the line holds too, so the 12 that shows is the 12 that would be
    // ordered.
    QCOMPARE(ActiveOrder(form->workingLines().at(0)).user_input().toInt(), 12);
    // A character that is no digit is dropped and leaves the 12 alone.
    type(form, u"a"_s);
    QCOMPARE(lineQuantity(form, 0), u"12"_s);
    // A line without allocation turns every digit into 0.
    form->tableViewDidSelectRow({section, 1});
    type(form, u"4"_s);
    QCOMPARE(lineQuantity(form, 1), u"0"_s);
    // The digit is not just ignored: the message tells why the line stays at 0.
    QCOMPARE(MessageBar::subtitle(), u"There is no allocation available"_s);
}

// Walks over the visible rows and compares what a screen reader gets with what the row shows: its
// name, its role, its controls and whether it can be pressed.
void TestRequestFormActions::rowsReadAsTheyShow()
{
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    QStringList lineNames;
    for (RequestFormCell* cell : form->myTableView->visibleCells()) {
        QAccessibleInterface* row = AccessibleTree::of(cell);
        QVERIFY(row != nullptr);
        // Cells the table lists but whose element is invisible are passed over, as nothing is read
        // from them.
        if (row->state().invisible)
            continue;
        const QString name = AccessibleTree::name(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QVERIFY2(!name.isEmpty(), qPrintable(cell->reuseIdentifier()));
        // Told by the reuse identifier, so the "New Product" row of the same section does not
        // count as a line; the list of names at the end must hold exactly the two products.
        const bool line = cell->reuseIdentifier() == RequestFormTable::lineItemCell;
        if (line)
            lineNames.append(name);
        // Only a line acts on a tap: it alone has a press action.
        QCOMPARE(AccessibleTree::canPress(row), line);
        // Every control the row shows is a child with a role and a name; a button is a push
        // button whose press is a click, or, keeping a state, a check box or one of a choice
        // with that state.
        for (QAccessibleInterface* control : AccessibleTree::shownChildren(row)) {
            QVERIFY2(!AccessibleTree::name(control).isEmpty(), qPrintable(name));
            QVERIFY(control->role() != QAccessible::NoRole);
            // A control hangs directly under its row, so moving up from a button leads to the row
            // it belongs to.
            QCOMPARE(control->parent(), row);
            if (qobject_cast<QAbstractButton*>(control->object()) != nullptr) {
                const QAccessible::Role role = control->role();
                QVERIFY2(role == QAccessible::Button || role == QAccessible::CheckBox ||
                             role == QAccessible::RadioButton,
                         qPrintable(AccessibleTree::name(control)));
                // A plain push button has no state to read, so it must not be checkable, while a
                // check box or radio button must be.
                QCOMPARE(bool(control->state().checkable), role != QAccessible::Button);
                // The press is offered exactly while the button is enabled. The property is read
                // by name because the interface hands out a plain QObject.
                QCOMPARE(AccessibleTree::canPress(control),
                         control->object()->property("enabled").toBool());
            }
        }
    }
    // A line reads as it shows: the product, then the quantity.
    QCOMPARE(lineNames, (QStringList{u"Aprexa, 0"_s, u"Bexitrol, 0"_s}));
    // The HCP row reads the chosen HCP, with its button to choose another.
    QAccessibleInterface* hcp = AccessibleTree::of(
        form->myTableView->firstCellWithIdentifier(RequestFormTable::shipToCell));
    // The name is read as the row shows it, last name first, from the dictionary set in
    // openNewRequest.
    QCOMPARE(AccessibleTree::name(hcp), u"Roy, Élise"_s);
    // value(0) gives nullptr for an empty list instead of reading past its end.
    QCOMPARE(AccessibleTree::name(AccessibleTree::shownChildren(hcp).value(0)), u"Select HCP"_s);
    // The sections' captions head their rows.
    QStringList headings;
    for (QAccessibleInterface* heading :
         AccessibleTree::shownWithRole(AccessibleTree::of(form), QAccessible::Heading))
        headings.append(AccessibleTree::name(heading));
    // Checks that these captions are among the headings, not that they are the only ones, so a
    // further section does not break the test.
    QVERIFY2(headings.contains(u"REQUESTED PHYSICIAN"_s), qPrintable(headings.join(u'|')));
    QVERIFY2(headings.contains(u"TO BE DELIVERED TO PHYSICIAN"_s), qPrintable(headings.join(u'|')));
}

void TestRequestFormActions::lineTakesTheQuantityAsATapDoes_data()
{
    QTest::addColumn<int>("key"); // 0: the press action
    QTest::newRow("press") << 0;
    // The two keys have different codes in Qt, Return on the main block and Enter on the keypad,
    // so each gets its own run.
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

// Three ways to start an entry, the press action, Return and Enter, must lead to the same place:
// the keypad has the focus and serves the pressed line.
void TestRequestFormActions::lineTakesTheQuantityAsATapDoes()
{
    QFETCH(int, key);
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    const int section = form->table().section(RequestFormTable::Role::Lines);
    // Both interfaces are kept for the whole test, so the names and the focus read later belong to
    // the same two rows.
    QAccessibleInterface* aprexa = AccessibleTree::of(form->myTableView->cellForRow({section, 0}));
    QAccessibleInterface* bexitrol =
        AccessibleTree::of(form->myTableView->cellForRow({section, 1}));
    m_harness->window()->activateWindow();
    // Focus and key presses need the active window, so the test waits for it before it presses
    // anything.
    QVERIFY(QTest::qWaitForWindowActive(m_harness->window()));
    // The press needs no focus beforehand. The keys do, so that branch first walks to the line and
    // checks the focus at each stop.
    if (key == 0) {
        QVERIFY(AccessibleTree::press(aprexa));
    } else {
        // The keyboard alone: from the HCP row's button into the lines, down and back up.
        RequestFormSession::control(form, RequestFormTable::shipToCell, Cells::chooseHcpButtonTag)
            ->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(aprexa->state().focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(bexitrol->state().focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(aprexa->state().focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    }
    // The keypad that takes the digits says which line they go to.
    QAccessibleInterface* keypad = AccessibleTree::of(QApplication::focusWidget());
    // From here on both branches are alike: whichever way was taken, the focus widget is the
    // keypad.
    QVERIFY(keypad != nullptr);
    QCOMPARE(keypad->role(), QAccessible::EditableText);
    // The name includes the product, because the field itself is hidden and a listener could not
    // tell otherwise which line the digits change.
    QCOMPARE(AccessibleTree::name(keypad), u"Quantity, Aprexa"_s);
    // Selected as a tap selects it: the digits typed next are its quantity, and the line's
    // new reading is announced once; a key it refuses announces nothing.
    AccessibleEvents events;
    // take hands over the events gathered since the last call, so each check hears only its own
    // key. Focus events are removed, as they tell where the user is and not what changed.
    const auto heard = [&events] {
        QStringList lines = events.take({QAccessible::ListItem});
        lines.removeIf([](const QString& line) { return line.startsWith(u"focus "_s); });
        return lines;
    };
    QTest::keyClicks(QApplication::focusWidget(), u"7"_s);
    QCOMPARE(AccessibleTree::name(aprexa), u"Aprexa, 7"_s);
    // Exactly one announcement: a second would be read out twice, and none would leave the new
    // quantity unheard.
    QCOMPARE(heard(), QStringList{u"name Aprexa, 7"_s});
    QTest::keyClicks(QApplication::focusWidget(), u"x"_s);
    QCOMPARE(heard(), QStringList());
    // The digit reached the line itself and not just its text, and the other line was not touched.
    QCOMPARE(ActiveOrder(form->workingLines().at(0)).user_input().toInt(), 7);
    QCOMPARE(AccessibleTree::name(bexitrol), u"Bexitrol, 0"_s);
    // Laid out in two columns: the product and the quantity.
    QCOMPARE(AccessibleTree::columnsRead(aprexa),
             (QStringList{u"Product: Aprexa"_s, u"Quantity: 7"_s}));
    // Return ends the entry and gives the keyboard back to the line; the next line takes the
    // next quantity the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Had the focus stayed in the keypad, the Down key that follows would not move to the next
    // line.
    QVERIFY(aprexa->state().focused);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(AccessibleTree::name(AccessibleTree::of(QApplication::focusWidget())),
             u"Quantity, Bexitrol"_s);
    // The keypad starts empty for the new line: the 7 typed for Aprexa is not carried over to
    // Bexitrol.
    QCOMPARE(AccessibleTree::of(QApplication::focusWidget())->text(QAccessible::Value), QString());
    QTest::keyClicks(QApplication::focusWidget(), u"4"_s);
    // (It has no allocation: any digit becomes 0.)
    QCOMPARE(MessageBar::subtitle(), u"There is no allocation available"_s);
    // The digit typed for the second line leaves the first at 7, so the selection really moved.
    QCOMPARE(AccessibleTree::name(aprexa), u"Aprexa, 7"_s);
}

// The actions are passed by name, because a check box can be worked through press or toggle and
// both have to do what a tap does.
void TestRequestFormActions::notificationSwitchReadsAndActsAsATapDoes_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("press") << QAccessibleActionInterface::pressAction();
    QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
}

void TestRequestFormActions::notificationSwitchReadsAndActsAsATapDoes()
{
    QFETCH(QString, action);
    AppDelegate* app = m_harness->app();
    // Set before the form opens, as this option brings in the notification row and starts it
    // switched on.
    app->clientOptionShipAcknowlegement = u"YES"_s;
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    // Inserted after the form opened, so the address is not in the first list; it comes in when
    // the notification is switched on again.
    app->globalHcpDictionary.insert(u"email"_s, u"a@b.ca"_s);
    const int section = form->table().section(RequestFormTable::Role::Carrier);
    QAccessibleInterface* toggle = AccessibleTree::shownWithRoleNamed(
        rowElement(form, RequestFormTable::shippingNotificationCell), QAccessible::CheckBox,
        u"Shipping notification"_s);
    QVERIFY(toggle != nullptr);
    // This client starts with the notification on.
    QVERIFY(toggle->state().checkable);
    QVERIFY(toggle->state().checked);
    // Taken while the notification is on, to show below that switching off removes rows from the
    // section.
    const int rowsOn = form->myTableView->numberOfRows(section);
    QVERIFY(toggle->actionInterface()->actionNames().contains(action));

    // Off as a tap turns it off: its address rows go.
    toggle->actionInterface()->doAction(action);
    QVERIFY(!form->state().isShippingNotificationEnabled);
    QVERIFY(!toggle->state().checked);
    // Compared as fewer and not as a fixed number, since the check is about the address rows
    // leaving and not about how the rest of the section is made up.
    QVERIFY(form->myTableView->numberOfRows(section) < rowsOn);
    // On again: the section lists the HCP's address.
    toggle->actionInterface()->doAction(action);
    QVERIFY(form->state().isShippingNotificationEnabled);
    QVERIFY(toggle->state().checked);
    QCOMPARE(form->state().targetNotificationList, QStringList{u"a@b.ca"_s});
    // Rows 0 and 1 of the section come before the addresses, so the first address is at row 2.
    auto* address = form->myTableView->cellForRow({section, 2})->findChild<QLineEdit*>();
    QVERIFY(address != nullptr);
    QCOMPARE(address->text(), u"a@b.ca"_s);

    // The state follows a reload and the lock of signature entry, under which it takes no
    // action.
    form->reloadData();
    QVERIFY(toggle->state().checked);
    // Three points are enough to begin signature entry, and with it the lock.
    sign(form, 3);
    QCOMPARE(OrderDetailViewController_iPad::preventEdit(), u"YES"_s);
    // The lock disables the switch but keeps its state, so the reader still learns that the
    // notification is on.
    QVERIFY(toggle->state().checked);
    QVERIFY(toggle->state().disabled);
    // A disabled switch offers no action, where an action that did nothing would be reported as a
    // success.
    QVERIFY(toggle->actionInterface()->actionNames().isEmpty());
}

void TestRequestFormActions::carrierIsOneOfTwo()
{
    AppDelegate* app = m_harness->app();
    // Without this option set before opening, the test could not count on a choice of carriers in
    // the row.
    app->globalClientOptionDspMultCarrier = u"YES"_s;
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    QAccessibleInterface* row = rowElement(form, RequestFormTable::carrierCell);
    QVERIFY(row != nullptr);
    // Collects the checked buttons into a list and not into a single name, so two checked at once,
    // or none, fail the comparison.
    const auto chosen = [row] {
        QStringList names;
        for (QAccessibleInterface* choice :
             AccessibleTree::shownWithRole(row, QAccessible::RadioButton)) {
            if (choice->state().checked)
                names.append(AccessibleTree::name(choice));
        }
        return names;
    };
    QCOMPARE(AccessibleTree::shownWithRole(row, QAccessible::RadioButton).size(), 2);
    // Ground is chosen before anything is pressed, so the press on air below is a real change.
    QCOMPARE(chosen(), QStringList{u"ATS Ground"_s});

    // Air as a tap chooses it: the request goes by air, the row says so, the warning shows.
    QVERIFY(AccessibleTree::press(
        AccessibleTree::shownWithRoleNamed(row, QAccessible::RadioButton, u"ATS Air"_s)));
    QCOMPARE(chosen(), QStringList{u"ATS Air"_s});
    // globalShipType is optional; an unset value reads as an empty text and fails the comparison
    // instead of throwing.
    QCOMPARE(app->globalShipType.value_or(QString()), u"air"_s);
    QCOMPARE(alertTitle(), u"Warning"_s);
    QCOMPARE(AlertPresenter::instance().current()->message(),
             u"This shipment will be sent by ATS Air"_s);
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    QVERIFY2(AccessibleTree::name(row).contains(u"Air"_s), qPrintable(AccessibleTree::name(row)));
    form->reloadData();
    // After the reload the choice comes back from the stored ship type and not from the buttons.
    QCOMPARE(chosen(), QStringList{u"ATS Air"_s});

    // And back: ground, without a warning.
    QVERIFY(AccessibleTree::press(
        AccessibleTree::shownWithRoleNamed(row, QAccessible::RadioButton, u"ATS Ground"_s)));
    QCOMPARE(chosen(), QStringList{u"ATS Ground"_s});
    QCOMPARE(app->globalShipType.value_or(QString()), u"ground"_s);
    // The earlier warning was answered with OK, so an alert here could only come from the change
    // back to ground.
    QVERIFY(AlertPresenter::instance().current() == nullptr);
}

void TestRequestFormActions::repeatPickersReadTheirValues()
{
    // Set before the form opens, so that the repeat row is there to be found.
    m_harness->app()->clientOptionCanScheduleOrders = u"YES"_s;
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    QAccessibleInterface* row = rowElement(form, RequestFormTable::repeatOrderCell);
    QVERIFY(row != nullptr);
    // Looked up by caption on each use, because the full name ends in the value and changes with
    // it, from "every, 0" to "every, 2".
    const auto months = [row] {
        return AccessibleTree::shownChild(row, u"Repeat: additional orders every"_s);
    };
    const auto times = [row] { return AccessibleTree::shownChild(row, u"months for the next"_s); };
    // Both pickers start at 0, which stands for no repetition chosen yet.
    QCOMPARE(AccessibleTree::name(months()), u"Repeat: additional orders every, 0"_s);
    QCOMPARE(AccessibleTree::name(times()), u"months for the next, 0"_s);

    // Each press opens its picker as a tap does (a push button's press is an animated click);
    // the choice is what the picker reads next.
    QVERIFY(AccessibleTree::press(months()));
    QTRY_VERIFY(AlertPresenter::instance().current() != nullptr);
    QVERIFY(AlertPresenter::instance().tap(u"2 months"_s));
    QCOMPARE(AccessibleTree::name(months()), u"Repeat: additional orders every, 2"_s);
    // Choosing 2 months in the first picker moves the second from 0 to 2 without opening it. The
    // second can then be set on its own, as the 6 below shows.
    QCOMPARE(AccessibleTree::name(times()), u"months for the next, 2"_s);
    QVERIFY(AccessibleTree::press(times()));
    QTRY_VERIFY(AlertPresenter::instance().current() != nullptr);
    QVERIFY(AlertPresenter::instance().tap(u"6 months"_s));
    QCOMPARE(AccessibleTree::name(times()), u"months for the next, 6"_s);
    // The state holds the number 6 and not the caption "6 months" that was tapped.
    QCOMPARE(form->state().timesToRepeat, qint64(6));
}

// The icons inside the address and channel fields are decoration. The test puts both kinds of
// field on the form and checks that a reader finds the fields but nothing to press in them.
void TestRequestFormActions::fieldIconsAreNoControls()
{
    AppDelegate* app = m_harness->app();
    app->clientOptionShipAcknowlegement = u"YES"_s;
    app->clientOptionShowPhoneToSendSMS = u"YES"_s;
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    // Inserted once the form is open; the two clicks below then bring the address in as a row of
    // its own.
    app->globalHcpDictionary.insert(u"email"_s, u"a@b.ca"_s);
    // An address row (off and on again, with the HCP's address) and the request's channels.
    for (int i = 0; i < 2; ++i)
        QVERIFY(RequestFormSession::click(form, RequestFormTable::shippingNotificationCell,
                                          Cells::notificationSwitchTag));
    // Switched on last: it starts signature entry, after which the notification switch would no
    // longer answer a click.
    QVERIFY(RequestFormSession::click(form, RequestFormTable::signatureRequestHeaderCell,
                                      Cells::requestSwitchTag));
    // Searched from the form itself, so that fields from different sections come into one list.
    QAccessibleInterface* whole = AccessibleTree::of(form);
    QStringList fields;
    for (QAccessibleInterface* field :
         AccessibleTree::shownWithRole(whole, QAccessible::EditableText)) {
        fields.append(AccessibleTree::name(field));
        // The icon in a field only marks it: nothing in it to press.
        QVERIFY2(AccessibleTree::shownChildren(field).isEmpty(),
                 qPrintable(AccessibleTree::name(field)));
    }
    // "Email" must occur at least twice, once for the address row and once for the request's
    // channel; SMS and Fax exist as channels only, so once is enough.
    for (const QString& name : {u"Email"_s, u"SMS"_s, u"Fax"_s})
        QVERIFY2(fields.count(name) >= (name == u"Email"_s ? 2 : 1), qPrintable(name));
    // The whole form is searched for a button, so an icon that became one anywhere near an "Email"
    // field would be found.
    QVERIFY(AccessibleTree::shownWithRoleNamed(whole, QAccessible::Button, u"Email"_s) == nullptr);
}

void TestRequestFormActions::padPressStartsSignatureEntry_data()
{
    QTest::addColumn<bool>("screenReader");
    QTest::newRow("a touch on the pad") << false;
    QTest::newRow("the pad's press") << true;
}

// Touching the pad and pressing it through accessibility must both begin signature entry without
// leaving a mark, since a press has no position to draw.
void TestRequestFormActions::padPressStartsSignatureEntry()
{
    QFETCH(bool, screenReader);
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    QAccessibleInterface* row = rowElement(form, RequestFormTable::signatureCell);
    QAccessibleInterface* pad =
        AccessibleTree::shownWithRoleNamed(row, QAccessible::Canvas, u"Signature"_s);
    QVERIFY(pad != nullptr);
    // Accept is not offered before the entry begins, so finding it below is the effect of the
    // press.
    QVERIFY(AccessibleTree::shownChild(row, u"Accept"_s) == nullptr);
    auto* padWidget = qobject_cast<QWidget*>(pad->object());
    QVERIFY(padWidget != nullptr);
    // The mouse button is pressed and not released yet: the entry has to begin when the pad is
    // touched, not when the finger leaves it.
    if (screenReader)
        QVERIFY(AccessibleTree::press(pad));
    else
        QTest::mousePress(padWidget, Qt::LeftButton, {}, QPoint(20, 20));

    // Signature entry, as a touch begins it, and nothing drawn.
    QCOMPARE(form->title(), u"Signature Entry Mode"_s);
    QCOMPARE(OrderDetailViewController_iPad::preventEdit(), u"YES"_s);
    QVERIFY(AccessibleTree::canPress(AccessibleTree::shownChild(row, u"Accept"_s)));
    QVERIFY(AccessibleTree::canPress(AccessibleTree::shownChild(row, u"Discard"_s)));
    // The list of coordinates exists but is empty: the entry has begun, and the press itself does
    // not count as a stroke.
    QVERIFY(SignatureControl::globsigCoordinates().has_value());
    QVERIFY(SignatureControl::globsigCoordinates()->isEmpty());
    // Ends the gesture begun above, so the points fed in afterwards do not fall into an open mouse
    // press.
    if (!screenReader)
        QTest::mouseRelease(padWidget, Qt::LeftButton, {}, QPoint(20, 20));

    // Accepted, the pad lets touches by: it offers no press.
    ActiveOrder(form->workingLines().at(0)).setUser_input(qint64(2));
    // Ten points make a signature that is accepted, and the 2 on the first line meets the quantity
    // check.
    sign(form, 10);
    form->accept_sig(signatureControl(form, Cells::acceptButtonTag));
    QCOMPARE(form->state().isSignatureAcepted, u"YES"_s);
    // The same pad element is asked again: after the acceptance it must not offer to start another
    // signature.
    QVERIFY(!AccessibleTree::canPress(pad));
}

// The course of a drawn signature: refused without a quantity, refused when too short, accepted,
// then discarded after a question. Each refusal leaves signature entry open for the next attempt.
void TestRequestFormActions::acceptAndDiscard()
{
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    // Read before the pad is touched; both the acceptance and the discard have to bring this title
    // back.
    const QString title = form->title();
    auto* accept = qobject_cast<QWidget*>(signatureControl(form, Cells::acceptButtonTag));
    QVERIFY(accept != nullptr);
    // Without a quantity: refused whatever the signature.
    sign(form, 12);
    QCOMPARE(form->title(), u"Signature Entry Mode"_s);
    QCOMPARE(Theme::appearance().navigationBarTint, QColor(255, 59, 48));
    QCOMPARE(OrderDetailViewController_iPad::preventEdit(), u"YES"_s);
    // The twelve points would be enough for a signature, so the refusal shows that the quantity is
    // checked first.
    form->accept_sig(accept);
    QCOMPARE(alertTitle(), u"Not valid quantity"_s);
    AlertPresenter::instance().tap(u"OK"_s);
    // The keypad does nothing while the form is locked.
    const int section = form->table().section(RequestFormTable::Role::Lines);
    form->tableViewDidSelectRow({section, 0});
    type(form, u"3"_s);
    // The 3 typed on the selected line must not arrive; the line still reads 0, so the quantity
    // has to be set directly below.
    QCOMPARE(lineQuantity(form, 0), u"0"_s);

    ActiveOrder(form->workingLines().at(0)).setUser_input(qint64(3));
    // Removes the twelve entries drawn before, so the count starts at zero. Nine entries are then
    // refused, and one more makes ten, which is accepted: the limit is tested from both sides.
    SignatureControl::clearSignature();
    sign(form, 9);
    form->accept_sig(accept);
    QCOMPARE(alertTitle(), u"Signature Invalid"_s);
    AlertPresenter::instance().tap(u"OK"_s);
    sign(form, 1); // the tenth entry
    form->accept_sig(accept);
    // An acceptance asks and reports nothing; an alert here would be one more refusal.
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    QCOMPARE(form->state().isSignatureAcepted, u"YES"_s);
    QCOMPARE(Theme::appearance().navigationBarTint, QColor(6, 122, 181));
    QCOMPARE(form->title(), title);
    QVERIFY(form->doneButton->isEnabled());
    // While the signature stands, the request can be finished or the signature discarded, but not
    // saved as a draft or filled from a template.
    QVERIFY(!form->SaveDraftButton->isEnabled());
    QVERIFY(!form->TemplateMenuButton->isEnabled());
    // The date of signing appears with the acceptance.
    QVERIFY(!signatureControl(form, Cells::signedDateTag)->isHidden());

    // Discarding asks first; YES unlocks and takes Done back.
    form->delete_sig(nullptr);
    QCOMPARE(alertTitle(), u"Please confirm"_s);
    QCOMPARE(AlertPresenter::instance().current()->message(),
             u"Are you sure you want to discard the last signature?"_s);
    // Nothing is discarded before this answer, so the checks that follow show the effect of "YES".
    QVERIFY(AlertPresenter::instance().tap(u"YES"_s));
    QCOMPARE(OrderDetailViewController_iPad::preventEdit(), u"NO"_s);
    // The kept signature goes together with the lock; otherwise a form open for changes would
    // still carry the signature given for its former content.
    QCOMPARE(OrderDetailViewController_iPad::activeSignature(), QString());
    QCOMPARE(form->state().isSignatureAcepted, u"NO"_s);
    QVERIFY(!form->doneButton->isEnabled());
    QCOMPARE(form->title(), title);
    // The coordinates may be absent or an empty list after a discard; value_or treats both as
    // nothing drawn.
    QVERIFY(SignatureControl::globsigCoordinates().value_or(QStringList()).isEmpty());
    // Discarding nothing asks nothing.
    form->delete_sig(nullptr);
    // With no signature left there is nothing to lose, so the second discard passes without a
    // question.
    QVERIFY(AlertPresenter::instance().current() == nullptr);
}

void TestRequestFormActions::refillKeepsTheSignatureButtons()
{
    // Set before opening, so that the cell offers the camera and library buttons beside Draw.
    m_harness->app()->clientOptionShowFullSignatureOptionsOnOrders = u"YES"_s;
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    // Draw, Camera, Library: "1" shown and enabled, "0" shown and disabled, "h" hidden.
    const auto buttons = [this, form] {
        QString states;
        for (int tag : {Cells::drawButtonTag, Cells::cameraButtonTag, Cells::libraryButtonTag}) {
            QWidget* button = signatureControl(form, tag);
            // isVisibleTo asks whether the button would show if the cell did, so a signature cell
            // scrolled out of the window does not read as hidden buttons.
            if (button == nullptr || !button->isVisibleTo(form->signatureCell()))
                states += u'h';
            else
                states += button->isEnabled() ? u'1' : u'0';
        }
        return states;
    };
    QCOMPARE(buttons(), u"111"_s);
    // During signature entry a refilled cell keeps what the entry left.
    sign(form, 3);
    QCOMPARE(form->title(), u"Signature Entry Mode"_s);
    QCOMPARE(buttons(), u"111"_s);
    // The reload runs the code that fills the cell, which must not reset the buttons to a state
    // that does not fit the entry in progress.
    form->reloadData();
    QCOMPARE(buttons(), u"111"_s);
    // After the acceptance no new signature is offered, refilled or not.
    ActiveOrder(form->workingLines().at(0)).setUser_input(qint64(2));
    sign(form, 10);
    form->accept_sig(signatureControl(form, Cells::acceptButtonTag));
    QCOMPARE(form->state().isSignatureAcepted, u"YES"_s);
    // The buttons stay in their place but are disabled, so the cell keeps its layout while no new
    // signature can be started.
    QCOMPARE(buttons(), u"000"_s);
    // Filling the cell once more must not enable them again while the accepted signature stands.
    form->reloadData();
    QCOMPARE(buttons(), u"000"_s);
}

void TestRequestFormActions::photoSignatureGoesOutScaled()
{
    // Stands in for the system's picker while it is in scope, so it is created before the form can
    // ask for a photo.
    FakeImagePicker picker;
    picker.setCameraAvailable(true);
    // Wider than the picture that is sent and with a ratio of 4 to 3, so the result shows both the
    // scaling and the kept proportions.
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(Qt::darkBlue);
    picker.setPhoto(photo);
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    ActiveOrder(form->workingLines().at(0)).setUser_input(qint64(2));
    form->takePhoto(nullptr);
    // Recorded by the fake: exactly one request, and for the camera and not the library.
    QCOMPARE(picker.presented(), QList<ImagePicker::Source>{ImagePicker::Source::Camera});
    QVERIFY(picker.lastAllowedEditing());
    // Mode 2 marks a signature taken as a photo; the drawn mode, checked in the next test, is 1.
    QCOMPARE(form->state().signatureMode, 2u);
    QCOMPARE(form->title(), u"Signature Entry Mode"_s);
    // No points were drawn, so the photo alone has to serve as the signature; the quantity of 2 is
    // still needed.
    form->accept_sig(signatureControl(form, Cells::acceptButtonTag));
    QCOMPARE(form->state().isSignatureAcepted, u"YES"_s);
    // Decodes what would be sent and measures that, not the picture kept for display.
    const QImage sent = SignatureValue::decodeBase64ToImage(form->actions().signatureValue());
    // Both sides are divided by four: 640 becomes 160 and 480 becomes 120.
    QCOMPARE(sent.size(), QSize(160, 120));
}

void TestRequestFormActions::cancelledPickerAndNoCamera()
{
    FakeImagePicker picker;
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    const QString title = form->title();
    // No photo means that the user closed the picker without choosing one.
    picker.setPhoto(std::nullopt);
    form->selectPhoto(nullptr);
    QCOMPARE(picker.presented(), QList<ImagePicker::Source>{ImagePicker::Source::PhotoLibrary});
    // A cancelled choice leaves the form as before: drawn mode, unlocked, with its own title. A
    // lock taken when the picker opened would have no signature to end it.
    QCOMPARE(form->state().signatureMode, 1u);
    QCOMPARE(OrderDetailViewController_iPad::preventEdit(), u"NO"_s);
    QCOMPARE(form->title(), title);
    // No camera: the form stays unlocked, drawn mode, and says so.
    form->takePhoto(nullptr);
    QCOMPARE(alertTitle(), u"Error"_s);
    QCOMPARE(AlertPresenter::instance().current()->message(), u"The camera was not found"_s);
    QCOMPARE(form->state().signatureMode, 1u);
    QCOMPARE(OrderDetailViewController_iPad::preventEdit(), u"NO"_s);
    // Still the one library request from above: without a camera the picker is not opened at all.
    QCOMPARE(picker.presented().size(), 1);
}

// The whole way without a connection: Done is refused on an empty form, then stores the request as
// an order and closes the form once there are a quantity and an accepted signature.
void TestRequestFormActions::doneOfflineStoresAndCloses()
{
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    QPointer<OrderDetailViewController_iPad> guard(form);
    form->Done_Clicked(nullptr);
    // Title and message are compared together, so this refusal cannot be mistaken for one about
    // the signature.
    QCOMPARE(
        ApplicationHarness::alertTexts(),
        (QStringList{u"Must select a product"_s, u"Must enter a quantity to create request"_s}));
    AlertPresenter::instance().tap(u"OK"_s);
    // Only the first of the two lines gets a quantity, which decides how many details the order
    // has below.
    ActiveOrder(form->workingLines().at(0)).setUser_input(qint64(4));
    sign(form, 10);
    form->accept_sig(signatureControl(form, Cells::acceptButtonTag));
    form->Done_Clicked(form->doneButton);
    const QList<Order> orders = ManagedObject::listAs<Order>(
        context().executeFetchRequest(FetchRequest(Order::entityName())));
    // One order from two calls of Done: the refused one stored nothing.
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.constFirst().projectcode(), u"OFFLINE"_s);
    QCOMPARE(orders.constFirst().shipping_firstname(), u"Élise"_s);
    // Only the line with the 4 becomes a detail; the line without a quantity is left out of the
    // order.
    QCOMPARE(orders.constFirst().toOrderDetails().size(), 1);
    // The stored signature is decoded back into strokes. value_or turns a value that cannot be
    // read into an empty list, so it fails in the same way as a signature without strokes.
    QVERIFY(!SignatureValue::drawnStrokes(orders.constFirst().signature())
                 .value_or(QList<QPolygonF>())
                 .isEmpty());
    QCOMPARE(MessageBar::title(), u"Warning"_s);
    // The chosen HCP is cleared after the order is stored, so the next request starts without it.
    // After a refused save it stays, as refusedSaveKeepsTheForm checks.
    QVERIFY(!m_harness->app()->globalHcpChosen);
    // The form may go a little later, after events have run, so its disappearance is waited for
    // and not expected at once.
    QTRY_VERIFY(RequestFormSession::currentForm(*m_harness) == nullptr);
}

// First counts the commits one key causes, by making the second one fail, then makes the first
// fail and checks that the form falls back to what is stored.
void TestRequestFormActions::keystrokeStoresOnceAndChecked()
{
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    const int section = form->table().section(RequestFormTable::Role::Lines);
    form->tableViewDidSelectRow({section, 0});
    // One keystroke, one unit stored: a second write would meet the armed failure.
    StoreFaultInjection::failNthCommit(2);
    type(form, u"3"_s);
    // No failure was met, so the key caused at most one commit; the 3 on the line shows that it
    // was taken.
    QCOMPARE(StoreFaultInjection::injected(), 0);
    QCOMPARE(ActiveOrder(form->workingLines().at(0)).user_input().toInt(), 3);
    // Disarms the unused failure, so that the count for the next part starts anew.
    StoreFaultInjection::reset();

    // A store that refuses: told, and the line shows and holds what is stored.
    StoreFaultInjection::failNthCommit(1);
    type(form, u"4"_s);
    // Confirms that the key did reach the store and was refused; without this the unchanged 3
    // would prove little.
    QCOMPARE(StoreFaultInjection::injected(), 1);
    QCOMPARE(alertTitle(), u"Error!"_s);
    QCOMPARE(AlertPresenter::instance().current()->message(),
             u"The local data could not be saved."_s);
    AlertPresenter::instance().tap(u"OK"_s);
    // The 4 is dropped in all three places: the working line, the text in the row and the store
    // still have the 3 typed before.
    QCOMPARE(ActiveOrder(form->workingLines().at(0)).user_input().toInt(), 3);
    QCOMPARE(lineQuantity(form, 0), u"3"_s);
    QCOMPARE(storedLines().constFirst().user_input().toInt(), 3);
}

// A delete button can be opened by a swipe or a right click, one at a time. Removing takes the
// line out of the store, the working lines and the table together.
void TestRequestFormActions::swipeRemovesALine()
{
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    const int section = form->table().section(RequestFormTable::Role::Lines);
    // Two products and the "New Product" row, which is the last and stays at the end when lines
    // are removed.
    QCOMPARE(form->myTableView->numberOfRows(section), 3);
    // "New Product" cannot go.
    swipe(row(form, RequestFormTable::Role::Lines, 2));
    QVERIFY(form->myTableView->deleteButton() == nullptr);
    // The desktop's way, and a press elsewhere takes it back.
    rightClick(row(form, RequestFormTable::Role::Lines, 1));
    QVERIFY(form->myTableView->deleteButton() != nullptr);
    QCOMPARE(form->myTableView->deleteButton()->accessibleName(), u"Delete"_s);
    swipe(row(form, RequestFormTable::Role::Lines, 0));
    // A swipe on another row while a delete button is open only closes it; a second swipe is
    // needed to open the button on that row.
    QVERIFY(form->myTableView->deleteButton() == nullptr);
    // The swipe's release selects nothing: the keypad stays closed.
    swipe(row(form, RequestFormTable::Role::Lines, 0));
    QVERIFY(form->myTableView->deleteButton() != nullptr);
    // The button must belong to the row that was swiped, as clicking it removes that row's line.
    QCOMPARE(form->myTableView->rowShowingDelete(), row(form, RequestFormTable::Role::Lines, 0));
    // Focus in the keypad would mean that the release was taken as a tap and had selected the
    // line.
    QVERIFY(!form->hiddenTextField->hasFocus());
    form->myTableView->deleteButton()->click();
    QCOMPARE(storedLines().size(), 1);
    QCOMPARE(storedLines().constFirst().productname(), u"Bexitrol"_s);
    QCOMPARE(form->workingLines().size(), 1);
    // The count falls from 3 to 2 with the removed line, so the table and the working lines still
    // agree.
    QCOMPARE(form->myTableView->numberOfRows(section), 2);
    // The row that moved up to index 0 is a real line cell; lineQuantity would give an empty text
    // for another one.
    QVERIFY(lineQuantity(form, 0).size() > 0);

    // While a signature is taken nothing goes.
    sign(form, 3);
    swipe(row(form, RequestFormTable::Role::Lines, 0));
    QVERIFY(form->myTableView->deleteButton() == nullptr);
    QCOMPARE(storedLines().size(), 1);
}

void TestRequestFormActions::refusedRemovalKeepsTheLine()
{
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    swipe(row(form, RequestFormTable::Role::Lines, 0));
    QVERIFY(form->myTableView->deleteButton() != nullptr);
    // Armed after the swipe, so the commit that fails is the one of the removal.
    StoreFaultInjection::failNthCommit(1);
    form->myTableView->deleteButton()->click();
    QCOMPARE(StoreFaultInjection::injected(), 1);
    QCOMPARE(alertTitle(), u"Error!"_s);
    // The store, the working lines and the line object itself must agree again. A line still
    // marked as deleted would vanish with the next save that succeeds.
    QCOMPARE(storedLines().size(), 2);
    QCOMPARE(form->workingLines().size(), 2);
    QVERIFY(!form->workingLines().constFirst().isDeleted());
}

void TestRequestFormActions::notificationFieldsAndTheirSwipe()
{
    m_harness->app()->clientOptionShipAcknowlegement = u"YES"_s;
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    m_harness->app()->globalHcpDictionary.insert(u"email"_s, QString()); // one empty address
    // This client has notifications on from the start; the HCP had no address then.
    QVERIFY(form->state().isShippingNotificationEnabled);
    // The e-mail key is inserted only after the form opened, so the list taken at that time had
    // nothing to hold.
    QVERIFY(form->state().targetNotificationList.isEmpty());
    form->enableShippingNotification(); // off
    form->enableShippingNotification(); // on again, with the HCP's (empty) address
    form->addNewNotificationTarget();
    form->addNewNotificationTarget();
    // One empty address from the HCP and two added by hand: empty entries count as rows of their
    // own.
    QCOMPARE(form->state().targetNotificationList.size(), 3);
    const int section = form->table().section(RequestFormTable::Role::Carrier);
    // Two rows before the addresses, three addresses and the row that adds one.
    QCOMPARE(form->myTableView->numberOfRows(section), 6);

    // Typed into the e-mail fields, with a line selected for the keypad: the list takes the
    // text, the line and the store nothing.
    form->tableViewDidSelectRow({form->table().section(RequestFormTable::Role::Lines), 0});
    // Used as a tripwire: the first commit from here on would fail and be counted, so a count of 0
    // after the typing proves that nothing was written.
    StoreFaultInjection::failNthCommit(1);
    const QStringList typed{u"a@b.ca"_s, u"c@d.ca"_s, u"e@f.ca"_s};
    // Rows 2 to 4 hold the list's entries 0 to 2, hence the r - 2.
    for (int r = 2; r <= 4; ++r) {
        QLineEdit* field = form->myTableView->cellForRow({section, r})->findChild<QLineEdit*>();
        QVERIFY(field != nullptr);
        // The tag carries the row number, 702 for the first address; it is how a field is told
        // apart from the others.
        QCOMPARE(ViewTags::tag(field), 700 + r);
        for (const QChar key : typed.at(r - 2)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
            QApplication::sendEvent(field, &press);
        }
        QCOMPARE(field->text(), typed.at(r - 2));
    }
    QCOMPARE(form->state().targetNotificationList, typed);
    QCOMPARE(StoreFaultInjection::injected(), 0);
    // A line nobody typed on may have no value at all, so an invalid value and 0 both count as
    // untouched.
    QVERIFY(!ActiveOrder(form->workingLines().at(0)).user_input().isValid() ||
            ActiveOrder(form->workingLines().at(0)).user_input().toInt() == 0);
    // The failure was never used up; left armed, it would strike a commit made by the steps below.
    StoreFaultInjection::reset();

    // The first e-mail and the "add" row stay; the third goes, then the second.
    swipe(form->myTableView->cellForRow({section, 2}));
    // The first address cannot be removed by a swipe while the notification is on.
    QVERIFY(form->myTableView->deleteButton() == nullptr);
    swipe(form->myTableView->cellForRow({section, 4}));
    QVERIFY(form->myTableView->deleteButton() != nullptr);
    form->myTableView->deleteButton()->click();
    QCOMPARE(form->state().targetNotificationList, (QStringList{u"a@b.ca"_s, u"c@d.ca"_s}));
    // Two rows before the addresses, two addresses and the add row make 5.
    QCOMPARE(form->myTableView->numberOfRows(section), 5);
    swipe(form->myTableView->cellForRow({section, 3}));
    form->myTableView->deleteButton()->click();
    QCOMPARE(form->state().targetNotificationList, QStringList{u"a@b.ca"_s});
    QCOMPARE(form->myTableView->numberOfRows(section), 4);
    // Directly after the one address left at row 2 comes the add row, so no empty row is left
    // behind.
    QCOMPARE(form->myTableView->cellForRow({section, 3})->reuseIdentifier(),
             RequestFormTable::newTargetCell);
}

void TestRequestFormActions::addressFromTheAccessibilityInterface_data()
{
    // How the address enters the empty field: typed, or as a screen reader or a test robot
    // sets it through the editable-text interface.
    QTest::addColumn<QString>("way");
    QTest::newRow("typed") << u"keys"_s;
    QTest::newRow("contents replaced") << u"replace"_s;
    QTest::newRow("text inserted") << u"insert"_s;
    QTest::newRow("value set") << u"value"_s;
}

// An address set by software must go the same way as a typed one: into the field, the form's list
// and the accepted request. Once accepted, none of these ways may change it.
void TestRequestFormActions::addressFromTheAccessibilityInterface()
{
    QFETCH(QString, way);
    m_harness->app()->clientOptionShipAcknowlegement = u"YES"_s;
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    // An empty e-mail gives an address row with an empty field, which the ways below can fill
    // without having to clear it.
    m_harness->app()->globalHcpDictionary.insert(u"email"_s, QString());
    form->enableShippingNotification(); // off
    form->enableShippingNotification(); // on again, with the HCP's (empty) address
    // One entry holding an empty text, which is not the same as an empty list: the row exists and
    // waits for its address.
    QCOMPARE(form->state().targetNotificationList, QStringList{QString()});
    const int section = form->table().section(RequestFormTable::Role::Carrier);
    auto* field = form->myTableView->cellForRow({section, 2})->findChild<QLineEdit*>();
    QVERIFY(field != nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    // The field needs a name of its own, as the empty value gives a reader nothing to tell it by.
    QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    QVERIFY(iface->editableTextInterface() != nullptr);
    QVERIFY(iface->textInterface() != nullptr);

    const QString address = u"a@b.ca"_s;
    // Each way reaches the field by a different call. Replacing covers the whole content, here
    // from 0 to a count of 0, so on the empty field it comes to an insertion.
    if (way == u"keys"_s)
        typeInto(field, address);
    else if (way == u"replace"_s)
        iface->editableTextInterface()->replaceText(0, iface->textInterface()->characterCount(),
                                                    address);
    else if (way == u"insert"_s)
        iface->editableTextInterface()->insertText(0, address);
    else
        iface->setText(QAccessible::Value, address);
    // The field, its accessible value and the form's list must agree; an edit that changed only
    // the widget would be missing from the request.
    QCOMPARE(field->text(), address);
    QCOMPARE(iface->text(QAccessible::Value), address);
    QCOMPARE(form->state().targetNotificationList, QStringList{address});

    // Accept takes the address as it takes a typed one.
    ActiveOrder(form->workingLines().at(0)).setUser_input(qint64(3));
    sign(form, 10);
    form->accept_sig(signatureControl(form, Cells::acceptButtonTag));
    // No alert: the quantity of 3, the ten points and the address all pass the checks.
    QCOMPARE(alertTitle(), QString());
    QCOMPARE(form->state().isSignatureAcepted, u"YES"_s);
    // Acceptance copies the list into the text the request is sent with, here the one address.
    QCOMPARE(form->state().shippingNotificationEmail, address);

    // Locked now: the field says it takes no input and offers no edits (the bus would answer
    // every edit with success); a value set and keys change nothing.
    iface = QAccessible::queryAccessibleInterface(field);
    QVERIFY(iface->state().readOnly);
    QVERIFY(!iface->state().editable);
    QCOMPARE(iface->editableTextInterface(), nullptr);
    // Reading stays possible: the field gives up its editing interface but keeps the one for its
    // text.
    QVERIFY(iface->textInterface() != nullptr);
    // Tried in spite of the read-only state, by value and by key, since a caller may not look at
    // the state first.
    iface->setText(QAccessible::Value, u"c@d.ca"_s);
    typeInto(field, u"x"_s);
    QCOMPARE(field->text(), address);
    QCOMPARE(iface->text(QAccessible::Value), address);
    QCOMPARE(form->state().targetNotificationList, QStringList{address});
}

void TestRequestFormActions::lockedAddressesTakeNoInput_data()
{
    // The two ways of signing join the addresses differently: a drawn signature uses a comma, the
    // remote request a semicolon.
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("joined");
    QTest::newRow("drawn signature") << false << u"a@b.ca,c@d.ca"_s;
    QTest::newRow("remote request") << true << u"a@b.ca;c@d.ca"_s;
}

void TestRequestFormActions::lockedAddressesTakeNoInput()
{
    QFETCH(bool, remote);
    QFETCH(QString, joined);
    AppDelegate* app = m_harness->app();
    app->clientOptionShipAcknowlegement = u"YES"_s;
    // The remote request is offered only when its own option is set, and that has to happen before
    // the form opens.
    if (remote)
        app->clientOptionShowPhoneToSendSMS = u"YES"_s;
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    // One text with a comma in it; switching the notification on splits it into two entries with a
    // row each.
    app->globalHcpDictionary.insert(u"email"_s, u"a@b.ca,c@d.ca"_s);
    // Off and on again through its switch: the HCP's two addresses, their rows made now.
    for (int i = 0; i < 2; ++i)
        QVERIFY(RequestFormSession::click(form, RequestFormTable::shippingNotificationCell,
                                          Cells::notificationSwitchTag));
    const QStringList checked{u"a@b.ca"_s, u"c@d.ca"_s};
    QCOMPARE(form->state().targetNotificationList, checked);
    const int section = form->table().section(RequestFormTable::Role::Carrier);
    // Collects the rows anew at each call, from row 2 to the end, as a change of the form may
    // replace cells. The add row is included, because it has to be locked as well.
    const auto addressRows = [&] {
        QList<RequestFormCell*> rows;
        for (int r = 2; r < form->myTableView->numberOfRows(section); ++r)
            rows.append(form->myTableView->cellForRow({section, r}));
        return rows;
    };
    QCOMPARE(addressRows().size(), 3); // two addresses and the add row
    // Checked before the lock, so that the opposite result below is the lock's doing.
    for (RequestFormCell* row : addressRows())
        QVERIFY(row->userInteractionEnabled());
    // The quantity is typed while the form is still open; after the lock the keypad would ignore
    // it and the acceptance would be refused.
    form->tableViewDidSelectRow({form->table().section(RequestFormTable::Role::Lines), 0});
    type(form, u"3"_s);

    // Signature entry, then its acceptance: the rows made before take no touches, and what is
    // typed into their fields, or left there, changes nothing.
    for (const bool accept : {false, true}) {
        // The first pass starts signature entry and the second accepts it, each by the way under
        // test. The order matters, as there is nothing to accept before the entry.
        if (accept && remote)
            QVERIFY(RequestFormSession::click(form, RequestFormTable::signatureRequestCell,
                                              Cells::requestAcceptTag));
        else if (accept)
            form->accept_sig(signatureControl(form, Cells::acceptButtonTag));
        else if (remote)
            QVERIFY(RequestFormSession::click(form, RequestFormTable::signatureRequestHeaderCell,
                                              Cells::requestSwitchTag));
        else
            sign(form, 12);
        QCOMPARE(OrderDetailViewController_iPad::preventEdit(), u"YES"_s);
        QCOMPARE(form->state().isSignatureAcepted, accept ? u"YES"_s : u"NO"_s);
        // Taken after the step, so the comparison at the end of the pass shows the effect of the
        // typing alone.
        const QString before = form->state().shippingNotificationEmail;
        if (accept)
            QCOMPARE(before, joined);
        for (RequestFormCell* row : addressRows()) {
            QVERIFY(!row->userInteractionEnabled());
            // The add row has no address field; for it the check of touches above is all there is.
            if (row->reuseIdentifier() != RequestFormTable::targetCell)
                continue;
            auto* field = row->findChild<QLineEdit*>();
            QVERIFY(field != nullptr);
            // To a screen reader as well: read-only, no edits offered.
            QAccessibleInterface* element = QAccessible::queryAccessibleInterface(field);
            QVERIFY(element->state().readOnly && !element->state().editable);
            QCOMPARE(element->editableTextInterface(), nullptr);
            const QString shown = field->text();
            // A letter and a digit, so that neither a filter for digits nor one for letters could
            // hide a field that still takes input.
            typeInto(field, u"x7"_s);
            // Leaving a field can store its text too, so the focus is taken away by an event, to
            // show that this changes nothing either.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(field, &out);
            QCOMPARE(field->text(), shown);
        }
        // The list and the joined text are compared after each pass, so a change during the entry
        // is not mistaken for one made by the acceptance.
        QCOMPARE(form->state().targetNotificationList, checked);
        QCOMPARE(form->state().shippingNotificationEmail, before);
    }

    // Done sends the list as it was checked.
    form->Done_Clicked(form->doneButton);
    const QList<Order> orders = ManagedObject::listAs<Order>(
        context().executeFetchRequest(FetchRequest(Order::entityName())));
    QCOMPARE(orders.size(), 1);
    QCOMPARE(orders.constFirst().ship_acknowledgement_type(), u"email"_s);
    // The order has the joined text unchanged, with the separator of the way it was signed.
    QCOMPARE(orders.constFirst().shipping_email(), joined);
}

// A field's tag is 700 plus its row, and the row is the entry plus 2: entry 8 has tag 710 and
// entry 11 has tag 713. The rows reach past 709, where the tags are no longer 700 and a single
// digit.
void TestRequestFormActions::manyAddressesEachTheirOwn_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("first") << 0;
    QTest::newRow("ninth (tag 710)") << 8;
    QTest::newRow("tenth (tag 711)") << 9;
    QTest::newRow("twelfth (tag 713)") << 11;
}

// Typing into one of twelve addresses must change that entry and nothing else, however far down
// the list it stands.
void TestRequestFormActions::manyAddressesEachTheirOwn()
{
    QFETCH(int, entry);
    m_harness->app()->clientOptionShipAcknowlegement = u"YES"_s;
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    QStringList addresses;
    for (int i = 1; i <= 12; ++i)
        addresses.append(u"hcp%1@clinic.ca"_s.arg(i));
    // Joined by commas as one e-mail text, which the form splits into twelve entries when the
    // notification is switched on again.
    m_harness->app()->globalHcpDictionary.insert(u"email"_s, addresses.join(u','));
    for (int i = 0; i < 2; ++i)
        QVERIFY(RequestFormSession::click(form, RequestFormTable::shippingNotificationCell,
                                          Cells::notificationSwitchTag));
    QCOMPARE(form->state().targetNotificationList, addresses);
    // A line selected for the keypad, with its quantity stored.
    form->tableViewDidSelectRow({form->table().section(RequestFormTable::Role::Lines), 0});
    type(form, u"5"_s);
    // The 5 is committed before the tripwire is armed, so that store and line have a known value
    // to keep.
    QCOMPARE(storedLines().constFirst().user_input().toInt(), 5);

    // Typed into the address: the address takes it, the line and the store nothing.
    const int section = form->table().section(RequestFormTable::Role::Carrier);
    // Two rows come before the addresses, so entry 11 is at row 13.
    RequestFormCell* row = form->myTableView->cellForRow({section, entry + 2});
    QVERIFY(row != nullptr);
    QCOMPARE(row->reuseIdentifier(), RequestFormTable::targetCell);
    auto* field = row->findChild<QLineEdit*>();
    QVERIFY(field != nullptr);
    QCOMPARE(field->text(), addresses.at(entry));
    // Any commit caused by the key below would be the first from here, and would fail and be
    // counted.
    StoreFaultInjection::failNthCommit(1);
    // A digit, because that is what the selected line would take: if the key went to the keypad's
    // line, its quantity of 5 would change.
    typeInto(field, u"7"_s);
    QCOMPARE(StoreFaultInjection::injected(), 0);
    StoreFaultInjection::reset();
    QCOMPARE(field->text(), addresses.at(entry) + u'7');
    QStringList expected = addresses;
    // The whole list is compared, so a 7 added to a neighbouring address fails as well.
    expected[entry] += u'7';
    QCOMPARE(form->state().targetNotificationList, expected);
    QCOMPARE(lineQuantity(form, 0), u"5"_s);
    QCOMPARE(storedLines().constFirst().user_input().toInt(), 5);
}

// Done and Save Draft take different ways to the store, and both must leave the form as it was
// when the store refuses.
void TestRequestFormActions::refusedSaveKeepsTheForm_data()
{
    QTest::addColumn<bool>("draft");
    QTest::newRow("offline Done") << false;
    QTest::newRow("Save Draft") << true;
}

void TestRequestFormActions::refusedSaveKeepsTheForm()
{
    QFETCH(bool, draft);
    // Inserted before openNewRequest, whose save stores it together with the lines.
    Allocation allocation(context().insertNewObject(Allocation::entityName()));
    allocation.setTerritoryid(u"T01"_s);
    // The id of the first line, so this is the allocation a request for that line would draw on.
    allocation.setProductid(u"Apr"_s);
    allocation.setAvail_allocation(qint64(20));
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    // Becomes null when the form is deleted, so the later check does not have to touch a form that
    // may be gone.
    QPointer<OrderDetailViewController_iPad> guard(form);
    form->tableViewDidSelectRow({form->table().section(RequestFormTable::Role::Lines), 0});
    type(form, u"4"_s);
    auto* instructions = qobject_cast<QLineEdit*>(ViewTags::viewWithTag(
        form->cellWithIdentifier(RequestFormTable::instructionsCell), Cells::instructionsFieldTag));
    QVERIFY(instructions != nullptr);
    instructions->setText(u"Back door"_s);
    // A draft is saved unsigned; Done needs the accepted signature, and Save Draft would be
    // disabled after it.
    if (!draft) {
        sign(form, 10);
        form->accept_sig(signatureControl(form, Cells::acceptButtonTag));
        QVERIFY(form->doneButton->isEnabled());
    }

    // Refuses the first commit and those after it, so a save made in several steps cannot get one
    // of them through.
    StoreFaultInjection::failFromNthCommit(1);
    if (draft)
        form->SaveDraft(form->SaveDraftButton);
    else
        form->Done_Clicked(form->doneButton);
    // Lifted before the checks, so that what they read is not affected by the armed failure.
    StoreFaultInjection::reset();
    QCOMPARE(MessageBar::title(), u"Error"_s);
    QCOMPARE(MessageBar::subtitle(), u"Action not completed"_s);
    // Still open, with what the representative entered.
    QCoreApplication::processEvents();
    // Events have been processed first, because a form that was told to close may only go when
    // they run.
    QVERIFY(guard);
    QCOMPARE(RequestFormSession::currentForm(*m_harness), form);
    QCOMPARE(lineQuantity(form, 0), u"4"_s);
    QCOMPARE(instructions->text(), u"Back door"_s);
    // The chosen HCP is kept, in contrast to a successful Done, so the same request can be tried
    // again.
    QVERIFY(m_harness->app()->globalHcpChosen.has_value());
    if (!draft) {
        // The signature stands as well: after a refused save the representative need not ask for
        // it again.
        QCOMPARE(form->state().isSignatureAcepted, u"YES"_s);
        QVERIFY(form->doneButton->isEnabled());
    }
    // The store as before: no order, no line item, the allocation and the lines untouched.
    QVERIFY(context().executeFetchRequest(FetchRequest(Order::entityName())).isEmpty());
    QVERIFY(context().executeFetchRequest(FetchRequest(OrderLineItem::entityName())).isEmpty());
    // Still 20 and not 16: the 4 requested were not taken off when the order could not be stored.
    QCOMPARE(allocation.avail_allocation().toInt(), 20);
    QCOMPARE(storedLines().size(), 2);
    // The working line keeps the typed 4, so a second attempt would send the same quantity.
    QCOMPARE(ActiveOrder(form->workingLines().at(0)).user_input().toInt(), 4);
}

// Builds the main of this second test program; the moc output follows because the test class lives
// in this source file.
QTEST_MAIN(TestRequestFormActions)
#include "tst_RequestFormActions.moc"
