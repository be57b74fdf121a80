/*
 * Signs a representative in and out. ProcessLogin settles which name and password to use and, by
 * the connection status, passes them to sendDataToServer or sendDataToStored; both paths meet in
 * sucessfullLogin, which needs a current credentials record before it stores remembered values and
 * opens the application. Online, judgeServerReply must first accept the reply and write that
 * record, wiping the previous user's data when the names differ. The store, the keychain item and
 * the user defaults are the shared state. User names are kept there enciphered, so they are
 * compared in that form.
 */
#include "login/SignIn.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "login/ClientTable.h"
#include "login/SignInRules.h"
#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "net/ServerTrust.h"
#include "net/ServiceRequest.h"
#include "net/TextReply.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ViewController.h"
#include "security/DataFileContainer.h"
#include "security/KeychainItemWrapper.h"
#include "security/PXRCrypter.h"
#include "store/SharedFetches.h"
#include "store/StoreStack.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>

namespace {
// Stored names and passwords are compared with fresh results of this function, so the sign-in
// depends on equal input giving equal output. No result becomes an empty string.
QString encipher(const QString& text)
{
    return PXRCrypter::enciphraData(text).value_or(QString());
}

// A text that cannot be deciphered comes back empty; ProcessLogin's test for empty values then
// treats it as a missing credential.
QString decipher(const QString& text)
{
    return PXRCrypter::deciphraData(text).value_or(QString());
}

// Each call makes a new wrapper for the one identifier, so the cookie, the account and the
// password all belong to the same item.
KeychainItemWrapper utilitiesItem()
{
    return KeychainItemWrapper(QLatin1String(KeychainItemWrapper::utilitiesIdentifier));
}

// Every entity the wipe empties, in order. Beyond the reference data, the orders and the
// records, the previous representative's stock, working lines and related orders go too.
const char* const wipedEntities[] = {
    "ClientInfo",
    "Order",
    "Product",
    "Allocation",
    "AllocationHeader",
    "TerritoryFSA",
    "Territory",
    "Rep",
    "OrderTemplate",
    "OrderTemplateLine",
    "Tokenized_Credentials",
    "HealthCareProfessional",
    "RepInventory",
    "ActiveOrder",
    "CRS_Order",
};

// Data files the wipe removes: every kind but CLIENT, which belongs to the device's client.
const char* const wipedDataKinds[] = {"HCP",  "ORDER", "PRODUCT", "ALLOC", "USER",
                                      "TERR", "FSA",   "DISB",    "REPINV"};

// Only informs: unlike failWith, it neither ends the attempt nor touches isLoggedIn.
void showMessage(const QString& title, const QString& text)
{
    auto alert = AlertController::create(localized(title), localized(text));
    alert->addAction(QStringLiteral("OK"), AlertController::Action::Style::Destructive);
    AlertPresenter::instance().present(alert);
}

// When the fetch finds several rows the last one counts. An empty fetch gives a null object, so
// callers test isNull() before they read a value.
ManagedObject currentCredentials(ManagedObjectContext& context)
{
    const QList<ManagedObject> rows =
        context.executeFetchRequest(SharedFetches::currentCredentialsRequest());
    return rows.isEmpty() ? ManagedObject() : rows.last();
}
} // namespace

// The screen is also the Qt parent and deletes this object along with itself, so a plain pointer
// to it is kept.
SignIn::SignIn(ViewController* screen)
    : QObject(screen)
    , m_screen(screen)
{}

// The usual end of a refused attempt. clearsLoggedIn is false for refusals in ProcessLogin and
// sendDataToStored, which leave an earlier sign-in as it was, and true once a server reply or a
// missing record has ruled the sign-in out. The hook is tested because calling an empty
// std::function throws.
void SignIn::failWith(const QString& title, const QString& message, bool clearsLoggedIn)
{
    if (stopIndicator)
        stopIndicator();
    if (clearsLoggedIn)
        isLoggedIn = false;
    ScreenRoutines::basicMessage(m_screen, title, message, QStringLiteral("OK"));
    emit attemptEnded(false);
}

// Two typed fields win over anything remembered. If either is empty, the remembered name is used,
// provided the switch is on and a name is stored; otherwise there are no credentials and the
// attempt ends in failWith.
void SignIn::ProcessLogin(const QString& typedUserName, const QString& typedPassword)
{
    AppDelegate* app = AppDelegate::shared();
    User user;
    bool haveCredentials = false;
    const OptionalText remembered = UserDefaultKeys::usernameKey.read();
    if (!typedUserName.isEmpty() && !typedPassword.isEmpty()) {
        user = {typedUserName, typedPassword};
        haveCredentials = true;
    } else if (rememberSwitchOn && rememberSwitchOn() && remembered) {
        // A typed user name is ignored here: the remembered one is used.
        user.userName = decipher(*remembered);
        // With this option at "YES" the keychain is not read: the password must be typed, and an
        // empty one is refused by the test below.
        if (app->globalClientOptionDontRememberPwd == QStringLiteral("YES"))
            user.password = typedPassword;
        else
            user.password = decipher(
                QString::fromUtf8(utilitiesItem().objectForKey(kSecValueData).toByteArray()));
        haveCredentials = true;
    }
    // Tested after deciphering, so a remembered name or password that came back empty counts as no
    // credentials.
    haveCredentials = haveCredentials && !user.userName.isEmpty() && !user.password.isEmpty();

    // Zero means offline; any other status goes to the server. The check runs even without
    // credentials because the wording of the refusal depends on it.
    const int status = CheckingInternet::doDeepCheckingInternetService(true);
    if (status != 0) {
        if (haveCredentials)
            sendDataToServer(user);
        else
            failWith(QStringLiteral("Invalid Login"),
                     QStringLiteral("Login requires valid User Credentials"), false);
    } else {
        if (haveCredentials)
            sendDataToStored(user);
        else
            failWith(QStringLiteral("Invalid Login"),
                     QStringLiteral("Offline Login requires previous User Credentials"), false);
    }
}

void SignIn::sendDataToServer(const User& user)
{
    QJsonObject body;
    body.insert(QStringLiteral("UserName"), user.userName);
    body.insert(QStringLiteral("Password"), user.password);
    body.insert(QStringLiteral("returnUrl"), QStringLiteral("Mobile"));
    NetworkRequest request =
        ServiceRequest::request(ServiceRequest::Variant::Account, textOrEmpty(globalBaseUrl),
                                QStringLiteral("/Account/SignIn"), ServiceRequest::jsonBody(body));
    // Must come before the lambda below copies the request: a later change would not reach the
    // copy that is sent.
    ServerTrust::applyTo(request);

    // The wait happens in the background; the reply is judged on the main thread, and the
    // completion is queued after the judging.
    MainQueue::runInBackground(
        [request] { return NetworkSession::sendSynchronousDataTaskWithRequest(request); }, this,
        [this, user](const NetworkResult& result) {
            // A false result has already been reported and the attempt ended, so there is nothing
            // left to do.
            if (!judgeServerReply(user, result))
                return;
            // The screen, and this object with it, may be gone before the queued completion runs;
            // the QPointer is null then and the completion is skipped. The user is captured by
            // value because the caller's copy does not last until the reply.
            QPointer<SignIn> self(this);
            MainQueue::async([self, user] {
                if (self)
                    self->sucessfullLogin(user);
            });
        });
}

// Returns true only once the store has a record for this user and isLoggedIn is set. Each false
// return comes after attemptEnded(false), so the caller must not emit it again.
bool SignIn::judgeServerReply(const User& user, const NetworkResult& result)
{
    if (!TextReply::callSucceeded(result)) {
        failWith(QStringLiteral("Error!"), QStringLiteral("Connection is not available"), true);
        return false;
    }
    const std::optional<QString> reply = TextReply::text(result);
    // A missing client id gets the same answer as a rejected reply. The test also protects the
    // code below, which dereferences globalClientId to build the record.
    if (!globalClientId || !reply || !SignInRules::isAcceptedReply(*reply)) {
        failWith(QStringLiteral("Invalid Login"), QStringLiteral("User not found"), true);
        return false;
    }

    AppDelegate* app = AppDelegate::shared();
    ManagedObjectContext& context = *app->managedObjectContext();
    const OptionalText cookie =
        SignInRules::cookieText(result.headerValues(QByteArrayLiteral("Set-Cookie")));
    // The client id arrives enciphered; it is opened and enciphered again so that the stored value
    // has the form encipher produces now.
    const QString encipheredClientId = encipher(decipher(*globalClientId));
    const QString encipheredUser = encipher(user.userName);
    // A lambda, so that each branch picks its moment: the same user's cookie is stored at once, a
    // new user's only after the commit, so a refused store leaves the existing cookie in place. A
    // reply without a cookie changes nothing.
    const auto storeCookie = [&cookie] {
        if (cookie)
            utilitiesItem().setObject(cookie->toUtf8(), kSecAttrComment);
    };

    ManagedObject record = currentCredentials(context);
    const bool sameUser =
        !record.isNull() && record.value(QStringLiteral("username")).toString() == encipheredUser;
    if (sameUser) {
        storeCookie();
        UserDefaultKeys::clientId.write(encipheredClientId);
        record = currentCredentials(context);
        if (record.isNull()) {
            failWith(QStringLiteral("Invalid Login"),
                     QStringLiteral("Offline Login requires previous User Credentials"), true);
            return false;
        }
        const QVariant allocation = record.value(QStringLiteral("allocationid"));
        // A missing allocation is passed on as nullopt, because toString() on an invalid QVariant
        // would give an empty string that looks like a value.
        UserDefaultKeys::allocationId.write(
            allocation.isValid() ? std::optional<QString>(allocation.toString()) : std::nullopt);
        record.setValue(QStringLiteral("clientid"), encipheredClientId);
        record.setValue(QStringLiteral("username"), encipheredUser);
        record.setValue(QStringLiteral("date_validated"), Clock::now());
        context.save(); // a failure here changes nothing for the sign-in
    } else {
        // Three cases in all: a record for A with A signing in took the branch above; a record for
        // A with B signing in makes this true and leads to the wipe; an empty store makes it
        // false, and a first record is written with nothing to delete.
        const bool otherUser = !record.isNull();
        record = ManagedObject(); // the wipe takes it
        const bool recorded = otherUser ? newUserWipe(encipheredClientId, encipheredUser)
                                        : recordFirstUser(encipheredClientId, encipheredUser);
        // Ends the attempt by hand, not through failWith, which would put a second message on top
        // of the store's own.
        if (!recorded) {
            // The store has told the user; nothing changed, and the sign-in does not go on.
            if (stopIndicator)
                stopIndicator();
            isLoggedIn = false;
            emit attemptEnded(false);
            return false;
        }
        storeCookie();
        UserDefaultKeys::clientId.write(encipheredClientId);
        if (otherUser) {
            const SignInRules::Message message =
                SignInRules::newUserMessage(Localization::firstLanguageCode());
            showMessage(message.title, message.text);
        }
    }
    // The welcome message reads the options in force now.
    const SignInRules::Message welcome = SignInRules::welcomeMessage(
        Localization::firstLanguageCode(), app->globalLoginMsgDisplay, app->globalLoginMsgEn,
        app->globalLoginMsgFr, globalClientName, ClientTable::welcomeClientCode());
    if (welcome.shown)
        showMessage(welcome.title, welcome.text);
    // Set before the queued completion runs; sucessfullLogin takes it back if the credentials
    // record is not there by then.
    isLoggedIn = true;
    return true;
}

// Offline, three things must agree: the keychain account, the keychain password and the store's
// record. Typed values are enciphered and compared with the stored texts, so the stored password
// is not deciphered here.
void SignIn::sendDataToStored(const User& user)
{
    AppDelegate* app = AppDelegate::shared();
    const KeychainItemWrapper item = utilitiesItem();
    const QString storedAccount = item.objectForKey(kSecAttrAccount).toString();
    const QString storedPassword =
        QString::fromUtf8(item.objectForKey(kSecValueData).toByteArray());
    const QString encipheredUser = encipher(user.userName);
    const ManagedObject record = currentCredentials(*app->managedObjectContext());
    // The record must name the same user, or an earlier remembered user could open this one's data.
    const bool sameRecord =
        !record.isNull() && record.value(QStringLiteral("username")).toString() == encipheredUser;
    // The test for an empty account comes first because encipher gives an empty string when it has
    // no result, and two empty texts would otherwise match.
    if (!storedAccount.isEmpty() && storedAccount == encipheredUser &&
        storedPassword == encipher(user.password) && sameRecord) {
        isLoggedIn = true;
        QPointer<SignIn> self(this);
        // Queued and not called directly, so both sign-in paths complete in the same way, after
        // the judging code has returned.
        MainQueue::async([self, user] {
            if (self)
                self->sucessfullLogin(user);
        });
        return;
    }
    failWith(QStringLiteral("Invalid Login"),
             storedAccount.isEmpty()
                 ? QStringLiteral("Offline Login requires previous User Credentials")
                 : QStringLiteral("Invalid User Name or Password"),
             false);
}

// Common end of both paths. The remembered values are written and synchronized before
// openApplication, and attemptEnded(true) comes last, so listeners find the sign-in finished.
void SignIn::sucessfullLogin(const User& user)
{
    AppDelegate* app = AppDelegate::shared();
    if (currentCredentials(*app->managedObjectContext()).isNull()) {
        failWith(QStringLiteral("Invalid Login"),
                 QStringLiteral("Offline Login requires previous User Credentials"), true);
        return;
    }
    const SignInRules::RememberOutcome remember = SignInRules::rememberMe(
        rememberSwitchOn && rememberSwitchOn(), app->globalClientOptionRememberUsername,
        app->globalClientOptionDontRememberPwd);
    const QString encipheredUser = encipher(user.userName);
    // The two flags are separate: with neither set, the remembered name stays as it is.
    if (remember.writeUsernameKey)
        UserDefaultKeys::usernameKey.write(encipheredUser);
    if (remember.removeUsernameKey)
        UserDefaultKeys::usernameKey.remove();
    if (remember.storeCredentials) {
        KeychainItemWrapper item = utilitiesItem();
        // The reset comes before the writes, so that service, account and password are laid down
        // as one set: sendDataToStored accepts an account only with the password stored beside it.
        item.resetKeychainItem();
        item.setObject(QLatin1String(keychainService), kSecAttrService);
        item.setObject(encipheredUser, kSecAttrAccount);
        item.setObject(encipher(user.password).toUtf8(), kSecValueData);
    }
    UserDefaults::standard().synchronize();
    if (openApplication)
        openApplication();
    if (stopIndicator)
        stopIndicator();
    emit attemptEnded(true);
}

// Tells the server only: isLoggedIn, the store and the keychain are left alone here. Success is
// silent, a failed call shows a message, and attemptEnded is not emitted because no attempt is
// under way.
void SignIn::logOff()
{
    NetworkRequest request =
        ServiceRequest::request(ServiceRequest::Variant::Account, textOrEmpty(globalBaseUrl),
                                QStringLiteral("/Account/LogOff"));
    ServerTrust::applyTo(request);
    MainQueue::runInBackground(
        [request] { return NetworkSession::sendSynchronousDataTaskWithRequest(request); }, this,
        [this](const NetworkResult& result) {
            if (TextReply::callSucceeded(result))
                return;
            if (stopIndicator)
                stopIndicator();
            ScreenRoutines::basicMessage(m_screen, QStringLiteral("Error!"),
                                         QStringLiteral("Connection is not available"),
                                         QStringLiteral("OK"));
        });
}

namespace {
// Inserts the credentials record after the wipe (if any) and commits both at once; on any
// failure every uncommitted change is dropped, so a later save cannot keep half of it.
bool commitCredentials(bool wipe, const QString& encipheredClientId, const QString& encipheredUser)
{
    AppDelegate* app = AppDelegate::shared();
    ManagedObjectContext& context = *app->managedObjectContext();
    QStringList entities;
    for (const char* entity : wipedEntities)
        entities.append(QLatin1String(entity));
    // Without a wipe nothing is deleted and ok starts out true. A failed deletion skips the insert
    // and goes straight to the rollback.
    bool ok = !wipe || context.deleteAllObjects(entities);
    if (ok) {
        // Must follow the deletion: the wiped entities include Tokenized_Credentials, so a row
        // inserted earlier would be deleted with the old ones.
        ManagedObject fresh = context.insertNewObject(QStringLiteral("Tokenized_Credentials"));
        fresh.setValue(QStringLiteral("id"), SharedFetches::currentCredentialsId());
        fresh.setValue(QStringLiteral("clientid"), encipheredClientId);
        fresh.setValue(QStringLiteral("username"), encipheredUser);
        fresh.setValue(QStringLiteral("date_validated"), Clock::now());
        ok = context.save();
    }
    if (ok)
        return true;
    context.rollback();
    // This is the report judgeServerReply relies on when it ends a refused attempt without a
    // message of its own.
    app->storeStack().reportFailure(StoreStack::Failure::Save);
    return false;
}
} // namespace

bool SignIn::recordFirstUser(const QString& encipheredClientId, const QString& encipheredUser)
{
    return commitCredentials(false, encipheredClientId, encipheredUser);
}

bool SignIn::newUserWipe(const QString& encipheredClientId, const QString& encipheredUser)
{
    if (!commitCredentials(true, encipheredClientId, encipheredUser))
        return false;
    // The store holds only the new user now: the previous one's working values and data go.
    UserDefaults& defaults = UserDefaults::standard();
    // The keys to remove are worked out once, before the loop starts, so removing entries does not
    // disturb the iteration.
    for (const QString& key : UserDefaultKeys::removedForNewUser(defaults.allKeys()))
        defaults.removeObject(key);
    defaults.synchronize();
    // QFile::remove returns false for a file that does not exist; the result is not read, so kinds
    // without a file are passed over. The commit is final by now, and the return value speaks for
    // the store alone.
    for (const char* kind : wipedDataKinds)
        QFile::remove(DataFileContainer::dataFilePath(QLatin1String(kind)));
    return true;
}
