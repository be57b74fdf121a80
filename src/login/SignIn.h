#pragma once

#include "platform/foundation/OptionalText.h"

#include <QObject>
#include <QString>

#include <functional>

struct NetworkResult;
class ViewController;

// Signing a representative in: online (the server checks the credentials) or offline (they are
// compared with those kept on the device), the web cookie, the one credentials record, the wipe
// when a different user signs in, and remember-me. The login screen owns one and gives it the
// copies it took at load and its hooks; everything runs on the main thread except the wait for
// the server's reply.
class SignIn : public QObject
{
    Q_OBJECT
public:
    struct User
    {
        QString userName;
        QString password;
    };

    // The reverse-DNS name the keychain item carries as its service.
    static constexpr const char* keychainService = "com.kestrova.samples";

    explicit SignIn(ViewController* screen);

    // The login screen's copies, taken when it loaded.
    OptionalText globalBaseUrl;
    OptionalText globalClientId;
    OptionalText globalClientName;
    bool isLoggedIn = false;

    // Hooks to the screen.
    std::function<void()> stopIndicator;
    std::function<bool()> rememberSwitchOn;
    // The tabs open once the sign-in is complete.
    std::function<void()> openApplication;

    // The decision, from the fields' texts.
    void ProcessLogin(const QString& typedUserName, const QString& typedPassword);
    void sendDataToServer(const User& user);
    void sendDataToStored(const User& user);
    void sucessfullLogin(const User& user);
    void logOff();

    // The wipe when a different user signs in and the new user's credentials record, in one
    // commit: false (after the store-failure message) when the store refused, and then nothing
    // is deleted and no record is written. The user defaults and data files go only after.
    static bool newUserWipe(const QString& encipheredClientId, const QString& encipheredUser);
    // The credentials record of a first user (no wipe); false as above.
    static bool recordFirstUser(const QString& encipheredClientId, const QString& encipheredUser);

signals:
    // An attempt ended: signed in (after the completion) or not.
    void attemptEnded(bool signedIn);

private:
    bool judgeServerReply(const User& user, const NetworkResult& result);
    void failWith(const QString& title, const QString& message, bool clearsLoggedIn);

    ViewController* m_screen;
};
