/*
 * Signs users in through the login screen against a development server and checks what the sign-in
 * leaves behind: cookies, stored records, user defaults, data files and the keychain. start()
 * launches the application on the current sandbox and may be called again within a test to act as
 * a restart, online or offline. signIn() fills in the form and waits for the attempt to end. Tests
 * then compare the alerts, the server's request log and the local data. Much of the file is about
 * one rule: changing users removes the previous user's data completely or not at all.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "login/LoginView.h"
#include "login/LoginViewController.h"
#include "login/SignIn.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqlStatement.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/TabBarItem.h"
#include "security/DataFileContainer.h"
#include "security/KeychainItemWrapper.h"
#include "security/KeychainStoreProvider.h"
#include "security/PXRCrypter.h"
#include "store/KestrovaModel.h"
#include "store/StoreStack.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/TestSandbox.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Sign-in against the development back end over TLS, through the login screen.
class tst_SignIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cookieCarriedExactly();
    void offlineWithoutRememberedCredentials();
    void rememberedCredentialsSignInOffline();
    void secondUserWipesTheFirst();
    void failedWipeChangesNothing_data();
    void failedWipeChangesNothing();
    void rejectedCredentialsWriteNothing();
    void serverDown();
    void pinnedEnvironment_data();
    void pinnedEnvironment();
    void emptyFields_data();
    void emptyFields();

private:
    // A fresh start of the application on the same device (same sandbox).
    void start(bool online = true);
    // Closes the application but leaves the sandbox in place, so the stored data can be inspected
    // or damaged before the next start().
    void stop();
    LoginViewController* loginScreen() const;
    // Types the credentials and taps "Sign In"; true when the sign-in completed.
    bool signIn(const QString& user, const QString& password, bool remember);
    // Titles and messages come in one flat list, a title followed by its message, so comparing the
    // whole list also rules out extra alerts.
    QStringList alertTexts() const;
    QJsonArray requestsTo(const QString& path) const;
    qint64 count(const QString& entity) const;

    // The application is replaced by a restart. Pointers reached through it, such as the managed
    // object context, must be fetched again after start().
    AppDelegate* app() const { return m_harness.app(); }

    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
};

// There is no cleanupTestCase() to match: the server process is released with m_server when the
// test object is destroyed.
void tst_SignIn::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void tst_SignIn::init()
{
    QVERIFY(m_server->reset());
    // The sandbox lasts for the whole test function, which is what lets a second start() find what
    // the first sign-in stored.
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    const QString base = m_server->baseUrl().toString();
    settings.setValue(u"net/baseUrl/qa"_s, base);
    settings.setValue(u"net/baseUrl/www"_s, base);
    settings.setValue(u"net/caCertificates"_s, m_server->caFile());
    // The default for these tests. pinnedEnvironment() overwrites it before it calls start(), as
    // the value has to be in place at launch.
    settings.setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"keychain/backend"_s, u"file"_s);
    // Comes after the backend setting, and is repeated in cleanup() once the sandbox is gone, so a
    // keychain store from one test is not carried into the next.
    KeychainStoreProvider::reset();
}

void tst_SignIn::cleanup()
{
    // The application is stopped before its sandbox is removed, so it does not lose its store and
    // files while still running.
    stop();
    m_sandbox.reset();
    KeychainStoreProvider::reset();
}

// Contains a QVERIFY, so a missing login screen is recorded as a failure, but the calling test
// continues; signIn() then returns false because it finds no screen either.
void tst_SignIn::start(bool online)
{
    // Written before the launch so that the application comes up online or offline from its first
    // check, instead of changing state part of the way through.
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s,
                                              online ? u"2"_s : u"0"_s);
    m_harness.start();
    QVERIFY(loginScreen() != nullptr);
    // The configuration is applied on a later turn of the loop.
    QTest::qWait(50);
}

void tst_SignIn::stop()
{
    m_harness.stop();
}

// Null when no application window is up, and also after a successful sign-in, because the login
// tab with tag 0 is then removed. A second signIn() therefore needs a new start() first.
LoginViewController* tst_SignIn::loginScreen() const
{
    TabBarController* tabs = m_harness.tabs();
    return tabs ? qobject_cast<LoginViewController*>(tabs->viewControllerWithTag(0)) : nullptr;
}

// False can mean a refusal, a missing screen or no end within 20 seconds. Tests that expect a
// refusal compare the alert texts as well, to tell these apart.
bool tst_SignIn::signIn(const QString& user, const QString& password, bool remember)
{
    LoginViewController* screen = loginScreen();
    if (screen == nullptr)
        return false;
    screen->view()->Remember_Button->setChecked(remember);
    screen->view()->txtUserName->setText(user);
    screen->view()->txtPassword->setText(password);
    // The spy must exist before the button is pressed, because an attempt refused on the spot can
    // end inside LoginButton().
    QSignalSpy ended(screen->signIn(), &SignIn::attemptEnded);
    screen->LoginButton();
    // wait() looks for a new signal, so it is skipped when one has already been recorded;
    // otherwise an immediate refusal would cost the full 20 seconds and count as a timeout.
    if (ended.isEmpty() && !ended.wait(20000))
        return false;
    return ended.first().first().toBool();
}

QStringList tst_SignIn::alertTexts() const
{
    return ApplicationHarness::alertTexts();
}

// Keeps the server's order, so first() is the earliest request to a path and last() the latest.
QJsonArray tst_SignIn::requestsTo(const QString& path) const
{
    QJsonArray matching;
    for (const QJsonValue& entry : m_server->requests()) {
        if (entry[u"path"_s].toString() == path)
            matching.append(entry);
    }
    return matching;
}

// Goes through the running application's context, so it needs a started application.
qint64 tst_SignIn::count(const QString& entity) const
{
    return app()->managedObjectContext()->countForFetchRequest(FetchRequest(entity));
}

namespace {
// Separates a header that is absent (no value) from one sent empty (an empty string).
// cookieCarriedExactly() needs both cases: the sign-in request has no Cookie header, the first
// configuration load has an empty one. Names are compared without regard to case, as HTTP header
// names are.
std::optional<QString> header(const QJsonValue& entry, const QString& name)
{
    for (const QJsonValue& pair : entry[u"headers"_s].toArray()) {
        if (pair[0].toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair[1].toString();
    }
    return std::nullopt;
}
} // namespace

void tst_SignIn::cookieCarriedExactly()
{
    start();
    QVERIFY(signIn(u"repa1"_s, u"Demo-repa1"_s, false));
    // Home shows: the login tab is gone, the others are enabled.
    auto* tabs = m_harness.tabs();
    QCOMPARE(tabs->indexOfTag(0), -1);
    QCOMPARE(tabs->selectedViewController()->tabBarItem()->tag(), 1);
    QVERIFY(!tabs->isTabBarHidden());
    for (ViewController* child : tabs->viewControllers())
        QVERIFY(child->tabBarItem()->isEnabled());

    // Exactly one sign-in request, without a cookie, since no session exists yet.
    const QJsonArray signIns = requestsTo(u"/Account/SignIn"_s);
    QCOMPARE(signIns.size(), 1);
    const QJsonValue request = signIns.first();
    QVERIFY(!header(request, u"Cookie"_s).has_value());
    // The body is parsed before the comparison, so the order of its keys and its spacing do not
    // matter, while an additional key would fail.
    QCOMPARE(QJsonDocument::fromJson(request[u"body"_s].toString().toUtf8()).object(),
             (QJsonObject{{u"UserName"_s, u"repa1"_s},
                          {u"Password"_s, u"Demo-repa1"_s},
                          {u"returnUrl"_s, u"Mobile"_s}}));
    const QJsonArray setCookies = request[u"setCookies"_s].toArray();
    QCOMPARE(setCookies.size(), 2);
    // Keeps the part before the first semicolon: "a=1; path=/" becomes "a=1", without the
    // attributes, which a client does not send back.
    const QString session = setCookies.at(0).toString().section(u';', 0, 0);
    const QString authentication = setCookies.at(1).toString().section(u';', 0, 0);
    // With "a=1" and "b=2" the header must read "a=1; Culture=en-CA;  b=2", including the two
    // blanks before the last pair. The comparison is exact, so order and spacing count.
    const QString expected = session + u"; Culture=en-CA;  "_s + authentication;

    // A later start's configuration load is an authenticated call: it carries the cookie.
    start();
    const QJsonArray loads = requestsTo(u"/Services/GetClientById"_s);
    // At least one load from either start: the first ran before the sign-in, the last after the
    // restart with the stored cookie.
    QVERIFY(loads.size() >= 2);
    QCOMPARE(header(loads.last(), u"Cookie"_s), std::optional<QString>(expected));
    QCOMPARE(header(loads.first(), u"Cookie"_s),
             std::optional<QString>(QString())); // before any sign-in
}

void tst_SignIn::offlineWithoutRememberedCredentials()
{
    start();
    // Signs in online without asking to be remembered, so the same correct credentials must be
    // refused offline afterwards.
    QVERIFY(signIn(u"repa1"_s, u"Demo-repa1"_s, false));
    start(false);
    QVERIFY(!signIn(u"repa1"_s, u"Demo-repa1"_s, false));
    QCOMPARE(alertTexts(), (QStringList{u"Invalid Login"_s,
                                        u"Offline Login requires previous User Credentials"_s}));
}

void tst_SignIn::rememberedCredentialsSignInOffline()
{
    start();
    QVERIFY(signIn(u"repa1"_s, u"Demo-repa1"_s, true));
    QVERIFY(UserDefaultKeys::usernameKey.exists());
    // Taken after the online sign-in. The equal count at the end then covers the restart and both
    // offline attempts.
    const int before = m_server->requests().size();

    start(false);
    QVERIFY(loginScreen()->view()->Remember_Button->isChecked());
    // The wrong password is tried first on purpose: its refusal must leave the remembered
    // credentials intact, or the correct attempt below would fail.
    QVERIFY(!signIn(u"repa1"_s, u"wrong"_s, true));
    QCOMPARE(alertTexts(), (QStringList{u"Invalid Login"_s, u"Invalid User Name or Password"_s}));
    AlertPresenter::instance().reset();
    QVERIFY(signIn(u"repa1"_s, u"Demo-repa1"_s, true));
    auto* tabs = m_harness.tabs();
    QCOMPARE(tabs->selectedViewController()->tabBarItem()->tag(), 1);
    // Offline: nothing reached the server.
    QCOMPARE(m_server->requests().size(), before);
}

void tst_SignIn::secondUserWipesTheFirst()
{
    start();
    QVERIFY(signIn(u"repa1"_s, u"Demo-repa1"_s, true));
    // The first user's working data.
    ManagedObjectContext* context = app()->managedObjectContext();
    // The objects carry no attribute values; their number per entity is all that the wipe is
    // checked by.
    for (const char* entity : {"RepInventory", "ActiveOrder", "CRS_Order", "Order",
                               "HealthCareProfessional", "Allocation"})
        context->insertNewObject(QLatin1String(entity));
    QVERIFY(context->save());
    UserDefaultKeys::allocationId.write(u"A1"_s);
    UserDefaultKeys::territoryId.write(u"T1"_s);
    // Two data files with opposite fates: ALLOC belongs to the user and must go, while CLIENT must
    // still exist after the change of user.
    QVERIFY(DataFileContainer::writeDataFile(u"ALLOC"_s, "{\"x\":1}", *app()->storagePivot));
    QVERIFY(DataFileContainer::writeDataFile(u"CLIENT"_s, "{\"Id\":1}", *app()->storagePivot));

    start();
    // Signs in without being remembered, which is why the stored user name must be absent
    // afterwards, the first user's included.
    QVERIFY(signIn(u"repa2"_s, u"Demo-repa2"_s, false));
    QStringList shown;
    // More than one alert may be waiting, so they are read and dismissed one after another until
    // none is current. The sign-in has already completed by now, so it did not wait for an answer
    // to them.
    while (AlertController* alert = AlertPresenter::instance().current()) {
        shown << alert->title() << alert->message();
        AlertPresenter::instance().tapIndex(0);
    }
    QVERIFY(shown.contains(u"New User Detected!"_s));
    QVERIFY(shown.contains(
        u"You are attempting to login as a new user, previous data will be removed from device please reload new data"_s));
    for (const char* entity : {"RepInventory", "ActiveOrder", "CRS_Order", "Order",
                               "HealthCareProfessional", "Allocation"})
        QVERIFY2(count(QLatin1String(entity)) == 0, entity);
    // One record in total: the first user's was removed, not kept beside the second user's.
    QCOMPARE(count(u"Tokenized_Credentials"_s), 1);
    const QList<ManagedObject> records = app()->managedObjectContext()->executeFetchRequest(
        FetchRequest(u"Tokenized_Credentials"_s));
    // The user name is stored enciphered. Comparing it this way works because enciphering the same
    // name again gives the same text.
    QCOMPARE(records.first().value(u"username"_s).toString(),
             PXRCrypter::enciphraData(u"repa2"_s).value());
    QVERIFY(!UserDefaultKeys::allocationId.exists());
    QVERIFY(!UserDefaultKeys::territoryId.exists());
    QVERIFY(!UserDefaultKeys::usernameKey.exists());
    // These two must exist after the sign-in; the check does not tell whether they were kept or
    // written again.
    QVERIFY(UserDefaultKeys::clientId.exists());
    QVERIFY(UserDefaultKeys::globalBaseUrl.exists());
    QVERIFY(!QFile::exists(DataFileContainer::dataFilePath(u"ALLOC"_s)));
    QVERIFY(QFile::exists(DataFileContainer::dataFilePath(u"CLIENT"_s)));

    // The first user's remembered credentials no longer open this device's data.
    start(false);
    QVERIFY(!signIn(u"repa1"_s, u"Demo-repa1"_s, true));
    // The text is the one rememberedCredentialsSignInOffline() gets for a wrong password, not the
    // one offlineWithoutRememberedCredentials() gets.
    QCOMPARE(alertTexts(), (QStringList{u"Invalid Login"_s, u"Invalid User Name or Password"_s}));
}

// The first two faults are injected into the running application. The third is real damage to the
// file, done by damageTable() while the application is stopped.
enum class StoreFault { Commit, WriteInTheMiddle, DamagedInTheMiddle };
// Lets the enum be used as a test data column and fetched again with QFETCH.
Q_DECLARE_METATYPE(StoreFault)

namespace {
// Overwrites the first page of the table that holds the entity, in a store nobody has open.
bool damageTable(const QString& storePath, const QString& entity)
{
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        // The inner block closes the statements and the coordinator before the file is written
        // directly. With the store still open, cached pages or locks could hide or disturb the
        // damage.
        PersistentStoreCoordinator coordinator(KestrovaModel::create());
        if (!coordinator.addSqliteStore(storePath))
            return false;
        std::unique_ptr<SqlStatement> size = coordinator.prepare(u"PRAGMA page_size"_s);
        if (!size || size->step() != SqlStatement::Step::Row)
            return false;
        pageSize = size->int64Value(0);
        std::unique_ptr<SqlStatement> root = coordinator.prepare(
            u"SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name LIKE ?"_s);
        if (!root)
            return false;
        // Matches any table whose name contains the entity and uses the first one found. "Order"
        // could also hit a table for "ActiveOrder", so the entity passed in needs a name that is
        // not part of another.
        root->bindValue(1, QString(u"%"_s + entity + u"%"_s));
        if (root->step() != SqlStatement::Step::Row)
            return false;
        page = root->int64Value(0);
    }
    QFile file(storePath);
    // SQLite counts pages from 1, so page 5 of 4096 bytes starts at byte 16384. Page 1 is refused
    // because it holds the file header and the schema; damaging it would make the whole store
    // unreadable instead of one table.
    if (page < 2 || pageSize <= 0 || !file.open(QIODevice::ReadWrite) ||
        !file.seek((page - 1) * pageSize))
        return false;
    // No SQLite table page starts with the byte 0xA5, so reading the table reports corruption and
    // not an empty result. A short write counts as failure.
    return file.write(QByteArray(int(pageSize), '\xA5')) == pageSize;
}
} // namespace

void tst_SignIn::failedWipeChangesNothing_data()
{
    QTest::addColumn<StoreFault>("fault");
    QTest::newRow("the commit fails") << StoreFault::Commit;
    QTest::newRow("a delete in the middle fails") << StoreFault::WriteInTheMiddle;
    QTest::newRow("the store is damaged in the middle") << StoreFault::DamagedInTheMiddle;
}

void tst_SignIn::failedWipeChangesNothing()
{
    QFETCH(StoreFault, fault);
    start();
    QVERIFY(signIn(u"repa1"_s, u"Demo-repa1"_s, true));
    // The first user's working data, in entities early and late in the wipe's order.
    ManagedObjectContext* context = app()->managedObjectContext();
    // Two entities appear twice, so the later counts would also reveal a wipe that removed only
    // some of an entity's objects.
    for (const char* entity : {"Order", "Order", "Product", "Territory", "HealthCareProfessional",
                               "HealthCareProfessional", "RepInventory"})
        context->insertNewObject(QLatin1String(entity));
    QVERIFY(context->save());
    UserDefaultKeys::allocationId.write(u"A1"_s);
    QVERIFY(DataFileContainer::writeDataFile(u"ALLOC"_s, "{\"x\":1}", *app()->storagePivot));
    // Compared later with "at least", because the restart in between loads the client
    // configuration again.
    const qint64 clientInfos = count(u"ClientInfo"_s);

    if (fault == StoreFault::DamagedInTheMiddle) {
        // The path is read before stop(), since app() is not available afterwards. The file may be
        // damaged only once the store is closed.
        const QString path = app()->storeStack().storeFilePath();
        stop();
        QVERIFY(damageTable(path, u"HealthCareProfessional"_s));
    }
    start();
    AlertPresenter::instance().reset();
    // The faults are armed after start(), so writes made during the launch do not use them up.
    // With 4, three writes go through before one fails, which leaves a half-done wipe to be
    // undone.
    if (fault == StoreFault::Commit)
        StoreFaultInjection::failNextCommits(1);
    else if (fault == StoreFault::WriteInTheMiddle)
        StoreFaultInjection::failNthWrite(4);

    QVERIFY(!signIn(u"repa2"_s, u"Demo-repa2"_s, false));
    // Disarmed before the checks, so the save near the end of the test is not hit by a fault meant
    // for the sign-in.
    StoreFaultInjection::reset();
    QCOMPARE(alertTexts(), (QStringList{u"Error!"_s, u"The local data could not be saved."_s}));
    QVERIFY(!loginScreen()->isLoggedIn());
    QVERIFY(m_harness.tabs()->indexOfTag(0) >= 0); // still on the login screen

    // Nothing of the first user's is gone, and the new user has no record.
    QCOMPARE(count(u"Order"_s), 2);
    QCOMPARE(count(u"Product"_s), 1);
    QCOMPARE(count(u"Territory"_s), 1);
    QVERIFY(count(u"ClientInfo"_s) >= clientInfos);
    // In the damaged case the overwritten page belonged to HealthCareProfessional, so its objects
    // can no longer be counted.
    if (fault != StoreFault::DamagedInTheMiddle) {
        QCOMPARE(count(u"HealthCareProfessional"_s), 2);
        QCOMPARE(count(u"RepInventory"_s), 1);
    }
    const QList<ManagedObject> records = app()->managedObjectContext()->executeFetchRequest(
        FetchRequest(u"Tokenized_Credentials"_s));
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().value(u"username"_s).toString(),
             PXRCrypter::enciphraData(u"repa1"_s).value());
    // Defaults and data files lie outside the database, and rolling back a transaction would not
    // bring them back. They must therefore stay untouched until the wipe has been committed.
    QCOMPARE(UserDefaultKeys::allocationId.read(), std::optional<QString>(u"A1"_s));
    QVERIFY(UserDefaultKeys::usernameKey.exists());
    QVERIFY(QFile::exists(DataFileContainer::dataFilePath(u"ALLOC"_s)));
    // A later save keeps none of the attempt.
    context = app()->managedObjectContext();
    context->insertNewObject(u"Order"_s);
    // save() runs in all three cases, but its result is not required for the damaged store. If the
    // failed attempt had left changes pending in the context, this save would write them and the
    // count below would be 2.
    QVERIFY(context->save() || fault == StoreFault::DamagedInTheMiddle);
    QCOMPARE(count(u"Tokenized_Credentials"_s), 1);
}

void tst_SignIn::rejectedCredentialsWriteNothing()
{
    start();
    // Asks to be remembered, so the checks show that a rejected attempt stores nothing even when
    // the user wanted it to.
    QVERIFY(!signIn(u"repa1"_s, u"not-the-password"_s, true));
    QCOMPARE(alertTexts(), (QStringList{u"Invalid Login"_s, u"User not found"_s}));
    QCOMPARE(count(u"Tokenized_Credentials"_s), 0);
    QVERIFY(!UserDefaultKeys::usernameKey.exists());
    QVERIFY(!UserDefaultKeys::clientId.exists());
    KeychainItemWrapper item(QLatin1String(KeychainItemWrapper::utilitiesIdentifier));
    // An absent entry and an empty one both give an empty byte array, so either passes.
    QVERIFY(item.objectForKey(kSecAttrComment).toByteArray().isEmpty());
    QVERIFY(!loginScreen()->isLoggedIn());
}

void tst_SignIn::serverDown()
{
    start();
    // Only the sign-in path fails; the configuration load during start() has been answered
    // normally.
    QVERIFY(m_server->setFault(u"/Account/SignIn"_s, u"status:500"_s));
    QVERIFY(!signIn(u"repa1"_s, u"Demo-repa1"_s, true));
    QCOMPARE(alertTexts(), (QStringList{u"Error!"_s, u"Connection is not available"_s}));
    QCOMPARE(count(u"Tokenized_Credentials"_s), 0);
    QVERIFY(!UserDefaultKeys::usernameKey.exists());
    // The screen stays usable.
    AlertPresenter::instance().reset();
    QVERIFY(m_server->clearFaults());
    // The same screen is used without a restart, so the failed attempt must leave the form able to
    // start another.
    QVERIFY(signIn(u"repa1"_s, u"Demo-repa1"_s, true));
}

void tst_SignIn::pinnedEnvironment_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("signedIn");
    // The server and its certificate are the same in both rows. The letter case of the environment
    // name alone decides whether the connection is accepted.
    QTest::newRow("QA is not exactly qa: the unpinned certificate is refused") << u"QA"_s << false;
    QTest::newRow("qa trusts the system evaluation") << u"qa"_s << true;
}

void tst_SignIn::pinnedEnvironment()
{
    QFETCH(QString, environment);
    QFETCH(bool, signedIn);
    InstallationSettings::instance().setValue(u"bundle/PXREnvironment"_s, environment);
    start();
    // Without this, the alert from the launch would stand in the list beside the sign-in's own and
    // break the exact comparison below.
    AlertPresenter::instance().reset(); // the configuration load at start fails the same way
    QCOMPARE(signIn(u"repb1"_s, u"Demo-repb1"_s, false), signedIn);
    if (!signedIn)
        QCOMPARE(alertTexts(), (QStringList{u"Error!"_s, u"Connection is not available"_s}));
}

void tst_SignIn::emptyFields_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("message");
    // Both rows submit the same input; the connection state alone selects the message.
    QTest::newRow("online") << true << u"Login requires valid User Credentials"_s;
    QTest::newRow("offline") << false << u"Offline Login requires previous User Credentials"_s;
}

void tst_SignIn::emptyFields()
{
    QFETCH(bool, online);
    QFETCH(QString, message);
    start(online);
    // Counted before the attempt, so the comparison at the end isolates what this one tap sent.
    const int before = requestsTo(u"/Account/SignIn"_s).size();
    // The user name is filled in and just the password is missing, so one empty field is enough
    // for a refusal.
    QVERIFY(!signIn(u"repa1"_s, QString(), false));
    QCOMPARE(alertTexts(), (QStringList{u"Invalid Login"_s, message}));
    QCOMPARE(requestsTo(u"/Account/SignIn"_s).size(), before);
}

// The tests need widgets and an event loop, which the application object created by this macro
// provides.
QTEST_MAIN(tst_SignIn)
#include "tst_SignIn.moc"
