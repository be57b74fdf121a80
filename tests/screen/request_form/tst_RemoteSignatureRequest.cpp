/*
 * Each test gets a new sandbox and application from init, and a form opened by openNewRequest on
 * fourteen stored lines and an HCP with e-mail, phone and fax. The tests then work the controls by
 * row identifier and tag, or through their accessibility interfaces, and read the outcome from the
 * form's state, title, buttons, the bar tint and the static edit lock. Accepting needs a quantity
 * on a line and a usable number for the chosen channel, so the tests set these up in that order.
 * Alerts, the message bar, the class values and the drawn signature belong to the process and not
 * to a form, so cleanup clears them between tests.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/SignatureControl.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewTags.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/RequestFormActions.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormCells.h"
#include "request_form/RequestFormTable.h"
#include "store/ActiveOrder.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/RequestFormSession.h"
#include "support/TestSandbox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using Cells = RequestFormCells;

// The remote signature request through the form's widgets: the switch enters signature entry
// and shows the form's end, the channels take the HCP's values, a refused request stays in
// signature entry, an accepted one locks the form as an accepted signature does, with the
// accepted bar and Done.
class TestRemoteSignatureRequest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and cleanup after it, also when the test
    // stopped at a failed check, so no test depends on what an earlier one left.
    void init();
    void cleanup();
    void acceptedRequestLocksTheForm();
    void switchedOffUnlocks();
    void switchAndChannelsReadTheirStates();

private:
    ManagedObjectContext& context() { return *m_harness->app()->managedObjectContext(); }
    // Gives nullptr when no form could be opened, so each test checks the result before its first
    // use.
    OrderDetailViewController_iPad* openNewRequest();
    // The shown check box of that name in the form's first row of the identifier, or nullptr.
    static QAccessibleInterface* checkBox(OrderDetailViewController_iPad* form, const QString& row,
                                          const QString& name);

    // Declared before the harness, so that member destruction in reverse order ends the
    // application before its sandbox, the same order cleanup uses.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
};

void TestRemoteSignatureRequest::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // The settings and the language are written after the sandbox exists and before the harness
    // starts, so the application finds them in place while it starts.
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_harness = std::make_unique<ApplicationHarness>();
    m_harness->start();
}

void TestRemoteSignatureRequest::cleanup()
{
    // Alerts and the message bar go first, while the application still exists; then the
    // application, and its sandbox last. The class values and the signature are static and would
    // otherwise carry a lock or strokes into the next test.
    AlertPresenter::instance().reset();
    MessageBar::dismiss();
    m_harness.reset();
    m_sandbox.reset();
    OrderDetailClassValues::resetAll();
    SignatureControl::clearSignature();
    Localization::setPreferredLanguages({});
}

OrderDetailViewController_iPad* TestRemoteSignatureRequest::openNewRequest()
{
    AppDelegate* app = m_harness->app();
    // The globals are filled before openForm at the end, because the form is built from them: the
    // HCP's name and addresses, and the two client options that bring in the notification and the
    // signature request.
    app->globalHcpChosen = u"NEW"_s;
    app->globalProductChosen = u"NEW"_s;
    app->globalClientOptionBO = u"0"_s;
    app->clientOptionShowPhoneToSendSMS = u"YES"_s;
    app->clientOptionShipAcknowlegement = u"YES"_s;
    // The phone has dashes and the fax has none, on purpose: the SMS request is refused until the
    // number is retyped as 5145550106, while the fax 5145550107 is accepted as it stands.
    app->globalHcpDictionary = {
        {u"firstname"_s, u"Élise"_s},        {u"lastname"_s, u"Roy"_s},
        {u"identitymanagerid"_s, u"IM-7"_s}, {u"shiptoaddressid"_s, u"SA-9"_s},
        {u"postal"_s, u"H2X 1Y4"_s},         {u"email"_s, u"eroy@clinic.example"_s},
        {u"phone"_s, u"514-555-0106"_s},     {u"fax"_s, u"5145550107"_s}};
    UserDefaultKeys::territoryId.write(u"T01"_s);
    // Enough lines that the form is longer than its window.
    for (int i = 0; i < 14; ++i) {
        // No line gets a user_input here, so a request accepted straight away meets the quantity
        // check first.
        ActiveOrder line(context().insertNewObject(ActiveOrder::entityName()));
        line.setProductid(QString::number(100 + i));
        line.setProductname(u"Product "_s + QString::number(i));
        line.setTerritoryid(u"T01"_s);
        line.setMax_computed(qint64(10));
        line.setAvail_allocation(qint64(20));
        line.setAvail_inventory(qint64(30));
        line.setLowlevelquantity(qint64(2));
        line.setOrdermax(qint64(12));
    }
    // Commits the lines before the form opens, so that it starts from stored lines.
    context().save();
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(*m_harness);
    // The notification is the e2e test's: switched off through its toggle.
    if (form != nullptr && form->state().isShippingNotificationEnabled)
        RequestFormSession::click(form, RequestFormTable::shippingNotificationCell,
                                  Cells::notificationSwitchTag);
    return form;
}

void TestRemoteSignatureRequest::acceptedRequestLocksTheForm()
{
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    // Kept from before the switch, because signature entry replaces the title and the acceptance
    // has to bring this one back.
    const QString title = form->title();
    const QString header = RequestFormTable::signatureRequestHeaderCell;
    const QString request = RequestFormTable::signatureRequestCell;
    QScrollBar* scroll = form->myTableView->verticalScrollBar();
    // Guards the scroll check below: with a maximum of 0, value and maximum would be equal without
    // the form having moved.
    QVERIFY2(scroll->maximum() > 0, "the form should be longer than its window");
    // Starting from the top makes the later arrival at the maximum the work of the switch.
    scroll->setValue(0);

    // Switched on: signature entry, and the form shows its end.
    QVERIFY(RequestFormSession::click(form, header, Cells::requestSwitchTag));
    // Switching on asks nothing; a question comes only when a chosen channel would be lost by
    // switching off.
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    QVERIFY(form->state().isSignatureRequestEnabled);
    QCOMPARE(form->title(), u"Signature Entry Mode"_s);
    QCOMPARE(Theme::appearance().navigationBarTint, QColor(255, 59, 48));
    // The lock is a static "YES" or "NO" text on the class, so it is read without the form and
    // outlives it until the class values are reset.
    QCOMPARE(OrderDetailViewController_iPad::preventEdit(), u"YES"_s);
    QCOMPARE(scroll->value(), scroll->maximum());
    // The table cannot be scrolled during signature entry, so the rows at the end stay in view
    // until the request is accepted or switched off.
    QVERIFY(!form->myTableView->isScrollEnabled());
    QVERIFY(!form->doneButton->isEnabled());

    // SMS takes the HCP's phone, written with dashes: refused until typed as ten digits.
    QVERIFY(RequestFormSession::click(form, request, Cells::smsCheckTag));
    // The same field is used to the end of the test: retyped after the refusal, and read again
    // once the form is locked.
    auto* sms =
        qobject_cast<QLineEdit*>(RequestFormSession::control(form, request, Cells::smsFieldTag));
    QVERIFY(sms != nullptr);
    QCOMPARE(sms->text(), u"514-555-0106"_s);
    QVERIFY(sms->isEnabled());
    QVERIFY(RequestFormSession::click(form, request, Cells::requestAcceptTag));
    AlertController* alert = AlertPresenter::instance().current();
    // The first refusal is about the quantity, although the number is unusable too: the quantity
    // is checked before the channel's number.
    QVERIFY(alert != nullptr);
    QCOMPARE(alert->title(), u"Not valid quantity"_s);
    QCOMPARE(alert->message(), u"Signature Not Accepted"_s);
    AlertPresenter::instance().tap(u"OK"_s);
    // Written straight into the line, because the locked form ignores the keypad. With 3 on the
    // first line the next attempt gets past the quantity check and reaches the number.
    ActiveOrder(form->workingLines().at(0)).setUser_input(qint64(3));
    QVERIFY(RequestFormSession::click(form, request, Cells::requestAcceptTag));
    // An unusable number is told in the message bar and not in an alert, so there is nothing to
    // tap before trying again.
    QCOMPARE(MessageBar::title(), u"Error"_s);
    QCOMPARE(MessageBar::subtitle(), u"Not valid Mobile Number for Signature Request"_s);
    // The refusal leaves signature entry as it was: not accepted, the bar still in the entry
    // colour, Done still disabled.
    QCOMPARE(form->state().isSignatureAcepted, u"NO"_s);
    QCOMPARE(Theme::appearance().navigationBarTint, QColor(255, 59, 48));
    QVERIFY(!form->doneButton->isEnabled());
    // Takes the error away now, so that the check for no visible bar after the next attempt speaks
    // for that attempt.
    MessageBar::dismiss();
    RequestFormSession::retype(sms, u"5145550106"_s);
    QCOMPARE(form->state().signatureRequestSms, u"5145550106"_s);

    // Accepted: the accepted bar, the form's title, Done, and the lock of an acceptance.
    QVERIFY(RequestFormSession::click(form, request, Cells::requestAcceptTag));
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    QVERIFY(!MessageBar::isVisible());
    QCOMPARE(form->state().isSignatureAcepted, u"YES"_s);
    // Compared twice: with the shared function, so the form uses that colour, and with the
    // numbers, so a change of the function itself is noticed.
    QCOMPARE(Theme::appearance().navigationBarTint, RequestFormActions::acceptedBarColour());
    QCOMPARE(Theme::appearance().navigationBarTint, QColor(6, 122, 181));
    QCOMPARE(form->title(), title);
    QVERIFY(form->doneButton->isEnabled());
    // Done is the one way on after the acceptance: saving a draft and the templates stay closed
    // with the lock.
    QVERIFY(!form->SaveDraftButton->isEnabled());
    QVERIFY(!form->TemplateMenuButton->isEnabled());
    QVERIFY(form->myTableView->isScrollEnabled());
    // The title and the scrolling return to normal, but the lock stays: acceptance ends signature
    // entry without making the form editable again.
    QCOMPARE(OrderDetailViewController_iPad::preventEdit(), u"YES"_s);

    // What the lock does to single controls. Each must exist and be disabled; shown tells whether
    // it stays in sight, as the fields and the notification switch do, or is hidden, as the
    // buttons, the channel boxes and the request switch are.
    const struct
    {
        QString row;
        int tag;
        bool shown;
    } locked[] = {
        {RequestFormTable::shipToCell, Cells::chooseHcpButtonTag, false},
        {RequestFormTable::newLineItemCell, Cells::addProductButtonTag, false},
        {RequestFormTable::instructionsCell, Cells::instructionsFieldTag, true},
        {RequestFormTable::shippingNotificationCell, Cells::notificationSwitchTag, true},
        {header, Cells::requestSwitchTag, false},
        {request, Cells::emailCheckTag, false},
        {request, Cells::smsCheckTag, false},
        {request, Cells::faxCheckTag, false},
        {request, Cells::smsFieldTag, true},
        {request, Cells::requestAcceptTag, false},
        {request, Cells::requestCancelTag, false},
    };
    for (const auto& expected : locked) {
        // isHidden tells whether the widget itself was hidden, not whether it is scrolled into
        // view, so rows outside the window can be checked too. For the SMS field shown is true and
        // isHidden must be false; for the Accept button it is the other way round.
        QWidget* widget = RequestFormSession::control(form, expected.row, expected.tag);
        const QByteArray where = (expected.row + u' ' + QString::number(expected.tag)).toUtf8();
        QVERIFY2(widget != nullptr, where.constData());
        QVERIFY2(!widget->isEnabled(), where.constData());
        QVERIFY2(widget->isHidden() != expected.shown, where.constData());
        // A locked field is read-only to a screen reader too, and offers no edits.
        if (qobject_cast<QLineEdit*>(widget) != nullptr) {
            QAccessibleInterface* field = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(field->state().readOnly && !field->state().editable, where.constData());
            QVERIFY2(field->editableTextInterface() == nullptr, where.constData());
        }
    }
    // The accepted number stays as typed; nothing more can be typed into it.
    QCOMPARE(sms->text(), u"5145550106"_s);
    // The keypad does nothing on the locked form.
    const int lines = form->table().section(RequestFormTable::Role::Lines);
    form->tableViewDidSelectRow({lines, 1});
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, u"4"_s);
    QApplication::sendEvent(form->hiddenTextField, &press);
    QVERIFY(ActiveOrder(form->workingLines().at(1)).user_input().toInt() == 0);
    // and says so: it takes no input.
    QAccessibleInterface* keypad = QAccessible::queryAccessibleInterface(form->hiddenTextField);
    // The keypad's field must report the lock as well, or a screen reader would offer an entry
    // that has no effect.
    QVERIFY(keypad->state().readOnly && !keypad->state().editable);
    QCOMPARE(keypad->editableTextInterface(), nullptr);
}

// The way back out of signature entry: with a channel chosen, cancelling asks first, and the
// answer "YES" clears the request and lifts the lock.
void TestRemoteSignatureRequest::switchedOffUnlocks()
{
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    const QString title = form->title();
    const QString header = RequestFormTable::signatureRequestHeaderCell;
    const QString request = RequestFormTable::signatureRequestCell;
    QVERIFY(RequestFormSession::click(form, header, Cells::requestSwitchTag));
    QVERIFY(RequestFormSession::click(form, request, Cells::emailCheckTag));
    auto* email =
        qobject_cast<QLineEdit*>(RequestFormSession::control(form, request, Cells::emailFieldTag));
    QVERIFY(email != nullptr);
    QCOMPARE(email->text(), u"eroy@clinic.example"_s);

    // A chosen channel would be lost: the cancel button asks, "YES" switches off and unlocks.
    QVERIFY(RequestFormSession::click(form, request, Cells::requestCancelTag));
    AlertController* alert = AlertPresenter::instance().current();
    QVERIFY(alert != nullptr);
    QCOMPARE(alert->title(), u"Please confirm"_s);
    // tap returns whether the alert had such a button, so a changed caption fails here and not in
    // the checks that follow.
    QVERIFY(AlertPresenter::instance().tap(u"YES"_s));
    QVERIFY(!form->state().isSignatureRequestEnabled);
    // The chosen channel is cleared together with the request, so switching on again does not
    // start with e-mail chosen.
    QVERIFY(!form->state().isSignatureRequestEnabledbyEmail);
    QCOMPARE(OrderDetailViewController_iPad::preventEdit(), u"NO"_s);
    QCOMPARE(form->title(), title);
    // Checks only that the signature entry red is gone, without fixing the colour that replaces
    // it.
    QVERIFY(Theme::appearance().navigationBarTint != QColor(255, 59, 48));
    QVERIFY(form->myTableView->isScrollEnabled());
    // Switching off is no acceptance: the form can be edited again, but Done stays disabled.
    QVERIFY(!form->doneButton->isEnabled());
    QWidget* hcpButton =
        RequestFormSession::control(form, RequestFormTable::shipToCell, Cells::chooseHcpButtonTag);
    QVERIFY(hcpButton != nullptr && hcpButton->isEnabled() && !hcpButton->isHidden());
    QWidget* toggle = RequestFormSession::control(form, header, Cells::requestSwitchTag);
    QVERIFY(toggle != nullptr && !toggle->isHidden());
}

// Finds shown boxes only, so nullptr also stands for a box that exists but is hidden; the checks
// after the acceptance rely on this.
QAccessibleInterface* TestRemoteSignatureRequest::checkBox(OrderDetailViewController_iPad* form,
                                                           const QString& row, const QString& name)
{
    return AccessibleTree::shownWithRoleNamed(AccessibleTree::of(form->cellWithIdentifier(row)),
                                              QAccessible::CheckBox, name);
}

void TestRemoteSignatureRequest::switchAndChannelsReadTheirStates()
{
    OrderDetailViewController_iPad* form = openNewRequest();
    QVERIFY(form != nullptr);
    const QString header = RequestFormTable::signatureRequestHeaderCell;
    const QString request = RequestFormTable::signatureRequestCell;
    // This interface is kept over the toggle below, so the later read shows the same element
    // changing its state.
    QAccessibleInterface* toggle = checkBox(form, header, u"Signature request"_s);
    QVERIFY(toggle != nullptr);
    QVERIFY(toggle->state().checkable);
    QVERIFY(!toggle->state().checked);

    // Toggled as a tap: signature entry, and the channels, none chosen.
    QVERIFY(toggle->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(form->state().isSignatureRequestEnabled);
    QVERIFY(toggle->state().checked);
    QCOMPARE(form->title(), u"Signature Entry Mode"_s);
    // Returns the checked channels in the fixed order Email, SMS, Fax. A box that is not found
    // gives "no Email" or the like, which fails the comparison with its name instead of passing as
    // an empty list.
    const auto chosen = [form, request] {
        QStringList names;
        for (const QString& name : {u"Email"_s, u"SMS"_s, u"Fax"_s}) {
            QAccessibleInterface* box = checkBox(form, request, name);
            if (box == nullptr)
                return QStringList{u"no "_s + name};
            if (box->state().checked)
                names.append(name);
        }
        return names;
    };
    QCOMPARE(chosen(), QStringList());
    const auto field = [form, request](int tag) {
        return qobject_cast<QLineEdit*>(RequestFormSession::control(form, request, tag));
    };

    // E-mail as a tap chooses it: its field takes the HCP's address.
    QVERIFY(AccessibleTree::press(checkBox(form, request, u"Email"_s)));
    QCOMPARE(chosen(), QStringList{u"Email"_s});
    QVERIFY(field(Cells::emailFieldTag)->isEnabled());
    QCOMPARE(field(Cells::emailFieldTag)->text(), u"eroy@clinic.example"_s);
    // SMS beside it; fax instead of both.
    QVERIFY(AccessibleTree::press(checkBox(form, request, u"SMS"_s)));
    QCOMPARE(chosen(), (QStringList{u"Email"_s, u"SMS"_s}));
    QCOMPARE(field(Cells::smsFieldTag)->text(), u"514-555-0106"_s);
    QVERIFY(AccessibleTree::press(checkBox(form, request, u"Fax"_s)));
    QCOMPARE(chosen(), QStringList{u"Fax"_s});
    // Fax takes the place of the other two: the list goes from Email and SMS to Fax alone, and the
    // e-mail field is disabled again.
    QVERIFY(!field(Cells::emailFieldTag)->isEnabled());
    QVERIFY(field(Cells::faxFieldTag)->isEnabled());
    QCOMPARE(field(Cells::faxFieldTag)->text(), u"5145550107"_s);
    // A reload fills the cells again, so the choice must come from the form's state and not from
    // the boxes. The boxes are looked up anew afterwards.
    form->reloadData();
    QCOMPARE(chosen(), QStringList{u"Fax"_s});
    QVERIFY(checkBox(form, header, u"Signature request"_s)->state().checked);

    // Accepted: the channels go with the lock, and the switch with them.
    ActiveOrder(form->workingLines().at(0)).setUser_input(qint64(3));
    // One attempt is enough here: the first line holds 3 and the HCP's fax is already ten plain
    // digits.
    QVERIFY(RequestFormSession::click(form, request, Cells::requestAcceptTag));
    QCOMPARE(form->state().isSignatureAcepted, u"YES"_s);
    QCOMPARE(form->state().signatureRequestFax, u"5145550107"_s);
    QVERIFY(checkBox(form, request, u"Fax"_s) == nullptr);
    QVERIFY(checkBox(form, header, u"Signature request"_s) == nullptr);
}

// Supplies main for this test program. The moc file is included below because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestRemoteSignatureRequest)
#include "tst_RemoteSignatureRequest.moc"
