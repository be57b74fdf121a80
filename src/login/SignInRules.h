#pragma once

#include "platform/foundation/OptionalText.h"

#include <QByteArrayList>
#include <QString>

// The rules of signing in that need no screen: judging the server's reply, building the cookie
// text from the session cookies, remember-me, and the texts of the two sign-in messages.
class SignInRules
{
public:
    // The reply accepts the sign-in when, lower-cased, it holds "ok" as a whole word and is not
    // a markup page (an HTML login page or "Invalid token" must not count as success).
    static bool isAcceptedReply(const QString& reply);

    // The cookie text from the response's Set-Cookie values (each value as the server sent it):
    // the session part, "; Culture=en-CA; ", then the authentication part without " HttpOnly,".
    // Absent when no session part exists.
    static OptionalText cookieText(const QByteArrayList& setCookieValues);
    // The same from one header text in which the cookies are joined with ", ".
    static OptionalText cookieTextFromJoinedHeader(const QString& header);

    struct RememberOutcome
    {
        bool writeUsernameKey = false;
        bool removeUsernameKey = false;
        bool storeCredentials = false; // reset the keychain item and write account and password
    };
    static RememberOutcome rememberMe(bool switchOn, const OptionalText& rememberUsername,
                                      const OptionalText& dontRememberPassword);

    struct Message
    {
        QString title;
        QString text;
        bool shown = false;
    };
    // "en" gives the English message; every other language the French one.
    static Message newUserMessage(const QString& languageCode);
    // Shown for "en" and "fr" only, when the display flag is "1" or the client is welcomeClient.
    static Message welcomeMessage(const QString& languageCode, const OptionalText& display,
                                  const OptionalText& english, const OptionalText& french,
                                  const OptionalText& clientName, const QString& welcomeClient);
};
