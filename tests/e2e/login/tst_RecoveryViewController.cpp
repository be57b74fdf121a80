/*
 * Drives the password recovery sheet inside a running application, against a development server
 * process, and checks what the user sees and what reaches the server. One server lasts for the
 * whole run, while the sandbox, application and window are made anew for a test row.
 * presentScreen() is the common path: settings, launch, login screen, then the sheet on top. A
 * test then types, clicks and reads the alert, overlay and message bar; these are process-wide, so
 * init() and cleanup() clear them. Request counts start from presentScreen(), which resets the
 * server after the login screen has made its own calls.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "login/RecoveryViewController.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Window.h"
#include "storyboard/MainStoryboard.h"
#include "support/DevServerProcess.h"
#include "support/OpenWebCalls.h"
#include "support/TestSandbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A representative the development back end knows.
const QStringList knownRep{u"Anna"_s, u"Lefebvre"_s, u"repa1@example.com"_s};
} // namespace

// Qt Test calls init() and cleanup() around each data row, so a row starts with a new sandbox and
// must call presentScreen() itself before it touches m_app, m_window or m_screen.
class tst_RecoveryViewController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void loadsTheForm_data();
    void loadsTheForm();
    void followsTheWindowsOrientation();
    void replies_data();
    void replies();
    void errorLeavesTheScreenUsable();
    void overlayEndsWithItsScreen();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void cancelCloses();
    void supportAddressGoesToTheClipboard();

private:
    // Starts the application, optionally in another environment, and presents the sheet.
    bool presentScreen(const QString& environment = u"qa"_s,
                       const OptionalText& clientName = OptionalText(u"alderpoint"_s));
    // Takes first name, last name and e-mail address in that order, the order of knownRep.
    void type(const QStringList& fields);
    bool screenIsPresented() const
    {
        // The window's list tells whether the sheet is still presented. It can be empty while the
        // controller object still exists, so tests check m_screen separately for deletion.
        return m_window->presentedControllers().contains(m_screen.data());
    }

    // Requests that reached the recovery service (the connectivity probe may come too).
    int recoveryRequests() const
    {
        // Counts by path in the server's own log, so a request counts even when the server
        // answered it with a fault.
        int count = 0;
        for (const QJsonValue& entry : m_server->requests())
            count += entry[u"path"_s].toString() == u"/Account/ForgotPassword"_s ? 1 : 0;
        return count;
    }

    // These are created in the order shown, the first in initTestCase() and the others per row.
    // cleanup() releases window, application and sandbox in the reverse order.
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Window> m_window;
    // Does not own the screen. It turns null by itself when the controller is deleted, which is
    // how the tests see that a closed sheet is really gone and not merely hidden.
    QPointer<RecoveryViewController> m_screen;
};

// A failure here makes Qt Test skip all the test functions, so none of them checks again that the
// server is running.
void tst_RecoveryViewController::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void tst_RecoveryViewController::init()
{
    // The new sandbox comes first; settings are written later, in presentScreen(), so one row's
    // environment or client name does not reach the next.
    m_sandbox = std::make_unique<TestSandbox>();
    AlertPresenter::instance().reset();
    MessageBar::dismiss();
    StatusOverlay::dismiss();
    StatusOverlay::clearHistory();
    QVERIFY(m_server->reset());
}

// Runs after a failed test as well, where an alert or overlay may still be up because the test
// returned early.
void tst_RecoveryViewController::cleanup()
{
    AlertPresenter::instance().reset();
    MessageBar::dismiss();
    StatusOverlay::dismiss();
    // The window goes before the application and the sandbox last, so the screens and the
    // application end while their storage still exists.
    m_window.reset();
    m_app.reset();
    m_sandbox.reset();
}

void tst_RecoveryViewController::cleanupTestCase()
{
    QVERIFY2(m_server->stop(), m_server->log().constData());
}

// Reports failure as a bool because a QVERIFY in a helper would leave only the helper. Callers
// wrap the call in QVERIFY, which ends the test before it uses a null m_screen.
bool tst_RecoveryViewController::presentScreen(const QString& environment,
                                               const OptionalText& clientName)
{
    // All settings are in place before the AppDelegate is constructed, since launch and the login
    // screen's first load already depend on them.
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(QLatin1String(NetworkSession::caCertificatesKey), m_server->caFile());
    // "qa" accepts the development server's valid certificate without the pin.
    settings.setValue(u"bundle/PXREnvironment"_s, environment);
    // The status is forced here so that launch does not depend on the network of the machine
    // running the test. The "no network" row changes it afterwards through simulateStatus().
    settings.setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey), u"2"_s);
    // The login screen underneath loads its configuration from the same server.
    settings.setValue(u"net/baseUrl/qa"_s, m_server->baseUrl().toString());
    // Both addresses lead to the same server, so the rows can switch environment without any call
    // leaving for a real host.
    settings.setValue(u"net/baseUrl/www"_s, m_server->baseUrl().toString());
    settings.setValue(u"keychain/backend"_s, u"file"_s);
    m_app = std::make_unique<AppDelegate>();
    m_app->setStoryboard(&MainStoryboard::instance());
    m_window = std::make_unique<Window>();
    // The application gets a plain pointer; m_window remains the owner. It is set before
    // applicationDidFinishLaunching(), as is the storyboard.
    m_app->window = m_window.get();
    if (!m_app->applicationDidFinishLaunching())
        return false;
    m_window->setRootViewController(MainStoryboard::instance().instantiateInitialViewController());
    m_window->show();
    // The login screen loads, and calls, once the window is on screen.
    if (!QTest::qWaitFor([this] { return m_window->rootViewController()->isAppeared(); }))
        return false;
    // No sign-in happens in these tests, so the base address and the client name are put in place
    // by hand. Both must be there before the recovery screen is created: loadsTheForm() expects
    // the screen to show values that follow from them.
    UserDefaultKeys::globalBaseUrl.write(m_server->baseUrl().toString());
    m_app->globalClientName = clientName;

    // Only what the recovery screen sends, and the overlays it shows, count below.
    if (!m_server->reset())
        return false;
    StatusOverlay::clearHistory();
    // The test keeps no ownership after presenting: closing the sheet leads to its deletion, which
    // the closing tests wait for. Deleting m_screen here or in cleanup() would interfere with
    // that.
    m_screen = new RecoveryViewController();
    m_window->rootViewController()->presentViewController(m_screen, true);
    // The sheet is laid out on the next turn of the loop, as a tap could come only after it.
    QCoreApplication::processEvents();
    return m_screen->isViewLoaded() && screenIsPresented();
}

// A failed comparison in here records the failure but returns only from type(), so the calling
// test goes on to its next line.
void tst_RecoveryViewController::type(const QStringList& fields)
{
    QLineEdit* boxes[] = {m_screen->firstNameTextbox, m_screen->lastNameTextbox,
                          m_screen->emailTextbox};
    // value(i) gives an empty string past the end of the list, so a short list leaves the
    // remaining boxes empty instead of reading out of range.
    for (int i = 0; i < 3; ++i) {
        boxes[i]->clear();
        QTest::keyClicks(boxes[i], fields.value(i));
        // Reading the text back catches a box that drops or alters typed characters, which would
        // otherwise look like a wrong reply from the server.
        QCOMPARE(boxes[i]->text(), fields.value(i));
    }
}

void tst_RecoveryViewController::loadsTheForm_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<OptionalText>("clientName");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("titleColour");
    QTest::addColumn<QString>("supportAddress");

    // The environment decides the background image and the title colour, and the client name
    // decides the support address. The last row has no client name and expects the general
    // address.
    const QString blue = u"custom-blue-brenmoor"_s;
    const QString white = u"custom-white-universal"_s;
    QTest::newRow("qa") << u"qa"_s << OptionalText(u"alderpoint"_s) << u"Default-Landscape_qa"_s
                        << blue << u"alderpoint-support@kestrova.com"_s;
    // Differs from the first row's environment in letter case alone, yet expects the image and
    // colour of "www". The environment must therefore be compared case-sensitively.
    QTest::newRow("QA is not qa") << u"QA"_s << OptionalText(u"Brenmoor"_s)
                                  << u"Default-Landscape"_s << white
                                  << u"samples.help@kestrova.com"_s;
    QTest::newRow("www") << u"www"_s << OptionalText() << u"Default-Landscape"_s << white
                         << u"support@kestrova.com"_s;
}

void tst_RecoveryViewController::loadsTheForm()
{
    QFETCH(QString, environment);
    QFETCH(OptionalText, clientName);
    QFETCH(QString, background);
    QFETCH(QString, titleColour);
    QFETCH(QString, supportAddress);
    QVERIFY(presentScreen(environment, clientName));
    RecoveryViewController* screen = m_screen;

    QCOMPARE(screen->modalPresentationStyle(), ViewController::PresentationStyle::FormSheet);
    QVERIFY(!screen->prefersStatusBarHidden());
    QCOMPARE(screen->globalBaseUrl(), m_server->baseUrl().toString());
    QCOMPARE(screen->labelTitle->text(), u"Recover your password"_s);
    // The table pairs a field with its placeholder so that the three get identical checks: empty
    // at first, the right hint text, and no predictive text from the input method.
    const struct
    {
        QLineEdit* field;
        const char* placeholder;
    } fields[] = {{screen->firstNameTextbox, "Firstname (required)"},
                  {screen->lastNameTextbox, "Lastname (required)"},
                  {screen->emailTextbox, "Email Address (required)"}};
    for (const auto& f : fields) {
        QVERIFY(f.field->text().isEmpty());
        QCOMPARE(f.field->placeholderText(), QLatin1String(f.placeholder));
        QVERIFY(f.field->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
    }
    QCOMPARE(screen->cancelButton->text(), u"Cancel"_s);
    QCOMPARE(screen->requestButton->text(), u"Request change"_s);
    QCOMPARE(screen->lblNeedModeSupport->text(), u"Need support? Contact us"_s);
    QCOMPARE(screen->btnSupport->text(), supportAddress);
    QCOMPARE(screen->supportAddress(), supportAddress);

    // The expected names are the landscape ones because the window has not been resized;
    // followsTheWindowsOrientation() covers the change.
    QCOMPARE(screen->backgroundImageName(), background);
    QVERIFY(!screen->bgImageView->pixmap().isNull());
    for (QWidget* part :
         {static_cast<QWidget*>(screen->bgImageView), static_cast<QWidget*>(screen->labelTitle),
          static_cast<QWidget*>(screen->btnSupport)})
        QTRY_VERIFY2(part->isVisible(), qPrintable(part->accessibleName()));
    // The image must cover the whole sheet, not keep the size of its pixmap.
    QCOMPARE(screen->bgImageView->size(), screen->size());
    // The expected colour comes from the screen's own lookup, so this checks which named colour
    // was chosen and stays valid if the colour's value changes.
    QVERIFY2(screen->labelTitle->styleSheet().contains(
                 RecoveryViewController::namedColour(titleColour).name()),
             qPrintable(screen->labelTitle->styleSheet()));

    // Every control can be found by a screen reader.
    for (QWidget* control : screen->findChildren<QWidget*>()) {
        // Containers and other plain widgets are passed over. The failure message carries the
        // class name, since a control without an accessible name has nothing better to identify
        // it.
        if (qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractButton*>(control) ||
            qobject_cast<QLabel*>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
    }
}

void tst_RecoveryViewController::followsTheWindowsOrientation()
{
    QVERIFY(presentScreen());
    QCOMPARE(m_screen->backgroundImageName(), u"Default-Landscape_qa"_s);
    // 768 wide by 1024 high is taller than wide, so the portrait image is due; 1024 by 768 turns
    // it back. The name is read straight after resize(), without a wait, so the screen must choose
    // the image during the resize itself.
    m_window->resize(768, 1024);
    QCOMPARE(m_screen->backgroundImageName(), u"Default-Portrait_qa"_s);
    QCOMPARE(m_screen->bgImageView->size(), m_screen->size());
    m_window->resize(1024, 768);
    QCOMPARE(m_screen->backgroundImageName(), u"Default-Landscape_qa"_s);
}

void tst_RecoveryViewController::replies_data()
{
    // "fault" is what the server is told to do on the recovery path, empty for a normal answer.
    // "closes" says whether the alert's OK button also closes the sheet.
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closes");

    QTest::newRow("known representative")
        << knownRep << QString() << u"Succeeded!"_s
        << u"User found, we have sent you an email to your account to complete your request"_s
        << true;
    // Only the last name differs from the known representative, so a matching e-mail address is
    // not enough to be found. The sheet stays open for a correction.
    QTest::newRow("unknown representative")
        << QStringList{u"Anna"_s, u"Nobody"_s, u"repa1@example.com"_s} << QString()
        << u"User not found!"_s
        << u"It was not possible to find this user, please review your data and try again"_s
        << false;
    // A reply that arrives with status 200 but is not the expected kind closes the sheet, unlike
    // the status 500 in the next row, which keeps it open.
    QTest::newRow("HTML page at 200")
        << knownRep << u"html"_s << u"Unknown Response!"_s
        << u"It was not possible to get a response from the server, please try again later"_s
        << true;
    QTest::newRow("status 500") << knownRep << u"status:500"_s << u"Error!"_s
                                << u"An error has occurred, please try again later"_s << false;
}

void tst_RecoveryViewController::replies()
{
    QFETCH(QStringList, input);
    QFETCH(QString, fault);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, closes);
    QVERIFY(presentScreen());
    // The fault is set after presentScreen(), because that function resets the server on its way.
    if (!fault.isEmpty())
        QVERIFY(m_server->setFault(u"/Account/ForgotPassword"_s, fault));
    type(input);

    QTest::mouseClick(m_screen->requestButton, Qt::LeftButton);
    // The overlay is up before the reply can be read: the reply comes back through the main
    // thread's event loop, which has not run yet.
    QCOMPARE(StatusOverlay::kind(), StatusOverlay::Kind::Progress);
    // refusedBeforeSending() looks for this same status value in the overlay's history to prove
    // that no request overlay was shown. Giving the overlay a text means changing both tests.
    QCOMPARE(StatusOverlay::status(), QString());
    // The disabled button keeps a second tap from sending a second request while the first is
    // pending.
    QVERIFY(!m_screen->requestButton->isEnabled());
    QCOMPARE(AlertPresenter::instance().current(), nullptr);

    QTRY_VERIFY_WITH_TIMEOUT(AlertPresenter::instance().current() != nullptr, 30000);
    AlertController* alert = AlertPresenter::instance().current();
    QCOMPARE(alert->title(), title);
    QCOMPARE(alert->message(), message);
    QCOMPARE(alert->actionTitles(), QStringList{u"OK"_s});
    QCOMPARE(alert->actions().first().style, AlertController::Action::Style::Destructive);
    QVERIFY(!StatusOverlay::isVisible());
    // Exactly one request, so neither a failed status nor an unreadable reply makes the client try
    // again by itself.
    QCOMPARE(recoveryRequests(), 1);
    QVERIFY2(screenIsPresented(), "the screen closes only through the alert's button");

    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    // Deletion comes on a later turn of the event loop, hence the wait for the pointer to become
    // null before the window's list is read.
    if (closes) {
        QTRY_VERIFY(m_screen.isNull());
        QVERIFY(m_window->presentedControllers().isEmpty());
    } else {
        QVERIFY(screenIsPresented());
        QVERIFY(m_screen->requestButton->isEnabled());
        // The typed e-mail address survives the alert, so the user can correct one field without
        // entering the others again.
        QCOMPARE(m_screen->emailTextbox->text(), input.value(2));
    }
}

void tst_RecoveryViewController::errorLeavesTheScreenUsable()
{
    QVERIFY(presentScreen());
    QVERIFY(m_server->setFault(u"/Account/ForgotPassword"_s, u"status:500"_s));
    type(knownRep);
    QTest::mouseClick(m_screen->requestButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(AlertPresenter::instance().current() != nullptr, 30000);
    QCOMPARE(AlertPresenter::instance().current()->title(), u"Error!"_s);
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));

    // The server recovers; the same screen sends again and closes on success.
    QVERIFY(m_server->clearFaults());
    // Nothing is typed again before this click, so success also proves that the fields kept their
    // contents through the error.
    QTest::mouseClick(m_screen->requestButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(AlertPresenter::instance().current() != nullptr, 30000);
    QCOMPARE(AlertPresenter::instance().current()->title(), u"Succeeded!"_s);
    // Two requests in all: the one that got status 500 and the one that succeeded.
    QCOMPARE(recoveryRequests(), 2);
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    QTRY_VERIFY(m_screen.isNull());
}

void tst_RecoveryViewController::overlayEndsWithItsScreen()
{
    QVERIFY(presentScreen());
    // The back end holds its answer until well after the screen has gone.
    QVERIFY(m_server->setFault(u"/Account/ForgotPassword"_s, u"delay:3000"_s));
    type(knownRep);
    QTest::mouseClick(m_screen->requestButton, Qt::LeftButton);
    QCOMPARE(StatusOverlay::kind(), StatusOverlay::Kind::Progress);

    // Cancel, which the keyboard reaches under the overlay, closes the sheet.
    m_screen->cancelButton->setFocus();
    // A space key press and release activates a focused push button, so this takes the same path
    // as a click without needing the mouse to get through the overlay.
    QTest::keyClick(m_screen->cancelButton, Qt::Key_Space);
    QTRY_VERIFY(m_screen.isNull());
    // Closing the sheet must itself take the overlay down. Were that left to the reply, the
    // overlay would stay up for the rest of the three-second delay.
    QVERIFY(!StatusOverlay::isVisible());

    // The late answer comes to nobody: once it has reached the client (the call, open while the
    // back end holds it, has closed) and its turn on the main thread has come, no overlay again,
    // no alert.
    QTRY_COMPARE(recoveryRequests(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(OpenWebCalls::to(u"/Account/ForgotPassword"_s), 0, 30000);
    bool turned = false;
    // This block is queued behind whatever the finished call has put on the main queue, so once it
    // has run the late answer has had its turn. That holds as long as the queue runs its blocks in
    // order.
    MainQueue::async([&turned] { turned = true; });
    QTRY_VERIFY(turned);
    QCOMPARE(recoveryRequests(), 1);
    QVERIFY(!StatusOverlay::isVisible());
    QCOMPARE(AlertPresenter::instance().current(), nullptr);
}

void tst_RecoveryViewController::refusedBeforeSending_data()
{
    QTest::addColumn<bool>("networkDown");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const QString invalid = u"Invalid data"_s;
    const QString provideAll = u"Please provide all the required information"_s;
    // The input is valid here, so the missing network is the one possible reason for the refusal.
    QTest::newRow("no network") << true << knownRep << u"Network issue"_s
                                << u"No internet detected, plase try again later"_s;
    QTest::newRow("last name missing")
        << false << QStringList{u"Anna"_s, QString(), u"repa1@example.com"_s} << invalid
        << provideAll;
    // The address is the known one apart from its leading blank. The screen refuses it with the
    // message for missing data and does not trim it.
    QTest::newRow("blank before the e-mail address")
        << false << QStringList{u"Anna"_s, u"Lefebvre"_s, u" repa1@example.com"_s} << invalid
        << provideAll;
}

void tst_RecoveryViewController::refusedBeforeSending()
{
    QFETCH(bool, networkDown);
    QFETCH(QStringList, input);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QVERIFY(presentScreen());
    // The network goes down only after the sheet is up, because launch and the login screen's
    // first load run with it available.
    if (networkDown)
        m_app->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    type(input);

    QTest::mouseClick(m_screen->requestButton, Qt::LeftButton);
    // Read without waiting: a refusal must raise its alert within the click, as no reply is
    // involved.
    AlertController* alert = AlertPresenter::instance().current();
    QVERIFY(alert != nullptr);
    QCOMPARE(alert->title(), title);
    QCOMPARE(alert->message(), message);
    QCOMPARE(alert->actionTitles(), QStringList{u"OK"_s});
    // The request's own overlay never showed (the gate's probe may have, where the client's
    // configuration allows offline work).
    QVERIFY(!StatusOverlay::history().contains(QString()));
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    // One turn of the loop gives a close started by the OK button the chance to happen, so the
    // next check can notice it.
    QCoreApplication::processEvents();
    QVERIFY(screenIsPresented());
    QVERIFY(m_screen->requestButton->isEnabled());
    QCOMPARE(recoveryRequests(), 0);
}

void tst_RecoveryViewController::cancelCloses()
{
    QVERIFY(presentScreen());
    type(knownRep);
    QTest::mouseClick(m_screen->cancelButton, Qt::LeftButton);
    // The sheet leaves the window's list during the click, while the object itself is deleted
    // later; hence a plain check here and a polled one for the pointer.
    QVERIFY(m_window->presentedControllers().isEmpty());
    QTRY_VERIFY(m_screen.isNull());
    // Looks at the whole log and not just the recovery path: cancelling must not send even a
    // connectivity probe.
    QVERIFY(m_server->requests().isEmpty());
}

void tst_RecoveryViewController::supportAddressGoesToTheClipboard()
{
    QVERIFY(presentScreen(u"qa"_s, OptionalText(u"demo"_s)));
    // Known text is placed first, so a leftover from an earlier run cannot pass for the copied
    // address.
    QGuiApplication::clipboard()->setText(u"something else"_s);
    QTest::mouseClick(m_screen->btnSupport, Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"demo.desk@kestrova.com"_s);
    QVERIFY(MessageBar::isVisible());
    QCOMPARE(MessageBar::title(), u"Info"_s);
    QCOMPARE(MessageBar::subtitle(), u"Email copied to the clipboard"_s);
    QCOMPARE(MessageBar::type(), MessageBar::Type::Message);
    QVERIFY(screenIsPresented());
}

// Supplies main() with an application object. The .moc include that follows is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_RecoveryViewController)
#include "tst_RecoveryViewController.moc"
