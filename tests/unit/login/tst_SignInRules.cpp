/*
 * Pins down the decisions taken around a sign-in: whether a reply counts as success, which cookie
 * text is built, what is remembered, which messages appear, and how configuration values and
 * client rows reach the application state. Most tests are table-driven: a slot ending in _data
 * fills rows, and Qt Test then runs the slot of the same name once per row. The SignInRules calls
 * take plain values and return results, so they need no set-up. The tests that go through
 * ClientConfiguration::applyOptions or ClientTable::apply create a TestSandbox and then an
 * AppDelegate, whose fields they inspect.
 */
#include "app/AppDelegate.h"
#include "login/ClientConfiguration.h"
#include "login/ClientTable.h"
#include "login/SignInRules.h"
#include "security/PXRCrypter.h"
#include "support/TestSandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_SignInRules : public QObject
{
    Q_OBJECT
private slots:
    void acceptedReply_data();
    void acceptedReply();
    void cookieText_data();
    void cookieText();
    void rememberMe_data();
    void rememberMe();
    void messages_data();
    void messages();
    void configurationConversions_data();
    void configurationConversions();
    void welcomeDefaultOnlyAtLogin();
    void clientTable_data();
    void clientTable();
};

void tst_SignInRules::acceptedReply_data()
{
    // The rows together require "ok" as a word of its own in any letter case. Quotes and a full
    // stop may touch it, but a letter or digit may not, so "Login ok." passes while "Broken" and
    // "ok1" fail.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the server's OK") << u"OK"_s << true;
    QTest::newRow("ok in a sentence") << u"Login ok."_s << true;
    QTest::newRow("quoted") << u"\"ok\""_s << true;
    QTest::newRow("Invalid token") << u"Invalid token"_s << false;
    QTest::newRow("inside a word") << u"Broken"_s << false;
    // This page holds a free-standing "ok", so the word test alone would accept it. Markup has to
    // be turned down first, even when blanks come before the opening tag.
    QTest::newRow("HTML login page") << u"  <html><body>Sign in: ok</body></html>"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("digits next to it") << u"ok1"_s << false;
    QTest::newRow("no ok") << u"Invalid user name or password."_s << false;
}

void tst_SignInRules::acceptedReply()
{
    QFETCH(QString, reply);
    QFETCH(bool, accepted);
    QCOMPARE(SignInRules::isAcceptedReply(reply), accepted);
}

void tst_SignInRules::cookieText_data()
{
    QTest::addColumn<QByteArrayList>("setCookies");
    // An optional without a value means that no cookie text could be built, which is a different
    // result from an empty text.
    QTest::addColumn<std::optional<QString>>("cookie");
    // Only the leading name=value pair of each Set-Cookie line is kept; path and HttpOnly are
    // dropped. The culture part ends in "; " and the authentication part brings its own leading
    // blank, which gives the two blanks. The comparison is exact, so joining the parts more neatly
    // would fail here.
    QTest::newRow("session and authentication: two blanks")
        << QByteArrayList{"ASP.NET_SessionId=abc; path=/; HttpOnly",
                          ".ASPXAUTH=F00D; path=/; HttpOnly"}
        << std::optional<QString>(u"ASP.NET_SessionId=abc; Culture=en-CA;  .ASPXAUTH=F00D"_s);
    // Names are found without regard to case but copied as the server spelled them, so the result
    // keeps "asp.net_sessionid" in small letters.
    QTest::newRow("letter case of the names ignored")
        << QByteArrayList{"asp.net_sessionid=x; path=/; HttpOnly", ".aspxauth=Y; path=/; HttpOnly"}
        << std::optional<QString>(u"asp.net_sessionid=x; Culture=en-CA;  .aspxauth=Y"_s);
    // The session cookie is the one that is required: an authentication cookie alone gives no text
    // at all.
    QTest::newRow("no session cookie: none made")
        << QByteArrayList{".ASPXAUTH=F00D; path=/; HttpOnly"} << std::optional<QString>();
    QTest::newRow("no cookies at all") << QByteArrayList{} << std::optional<QString>();
    // Without an authentication part the text still ends in "; " with its trailing blank.
    QTest::newRow("session without authentication: the sign-in goes on")
        << QByteArrayList{"ASP.NET_SessionId=abc; path=/"}
        << std::optional<QString>(u"ASP.NET_SessionId=abc; Culture=en-CA; "_s);
    // CR and LF are taken out and the characters around them kept, so "a", CR, LF, "X: y" becomes
    // "aX: y". Left in, the break would end the header line and turn the rest into a header of its
    // own.
    QTest::newRow("a line break never reaches the header")
        << QByteArrayList{"ASP.NET_SessionId=a\r\nX: y; path=/"}
        << std::optional<QString>(u"ASP.NET_SessionId=aX: y; Culture=en-CA; "_s);
}

void tst_SignInRules::cookieText()
{
    QFETCH(QByteArrayList, setCookies);
    QFETCH(std::optional<QString>, cookie);
    QCOMPARE(SignInRules::cookieText(setCookies), cookie);
}

void tst_SignInRules::rememberMe_data()
{
    // With the switch on, the credentials are stored unless dontRememberPassword is YES. The user
    // name key is written unless rememberUsername is NO and dontRememberPassword is YES at once.
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<OptionalText>("rememberUsername");
    QTest::addColumn<OptionalText>("dontRememberPassword");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("store");
    const OptionalText yes = u"YES"_s;
    const OptionalText no = u"NO"_s;
    QTest::newRow("on, YES, YES") << true << yes << yes << true << false << false;
    QTest::newRow("on, YES, NO") << true << yes << no << true << false << true;
    // The one row with all three results false: the user name key is neither written nor removed,
    // so whatever was stored earlier stays.
    QTest::newRow("on, NO, YES") << true << no << yes << false << false << false;
    // A NO for the user name does not win by itself. As the password may be remembered, the key is
    // written along with the credentials.
    QTest::newRow("on, NO, NO") << true << no << no << true << false << true;
    // Options the configuration never supplied act as permission: both the key and the credentials
    // are kept.
    QTest::newRow("on, none known")
        << true << OptionalText() << OptionalText() << true << false << true;
    // Switching off removes the key and stores nothing, although the same two options with the
    // switch on would write and store.
    QTest::newRow("off") << false << yes << no << false << true << false;
}

void tst_SignInRules::rememberMe()
{
    QFETCH(bool, switchOn);
    QFETCH(OptionalText, rememberUsername);
    QFETCH(OptionalText, dontRememberPassword);
    QFETCH(bool, write);
    QFETCH(bool, remove);
    QFETCH(bool, store);
    const SignInRules::RememberOutcome outcome =
        SignInRules::rememberMe(switchOn, rememberUsername, dontRememberPassword);
    QCOMPARE(outcome.writeUsernameKey, write);
    QCOMPARE(outcome.removeUsernameKey, remove);
    QCOMPARE(outcome.storeCredentials, store);
}

void tst_SignInRules::messages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<OptionalText>("display");
    QTest::addColumn<OptionalText>("client");
    QTest::addColumn<QString>("newUserTitle");
    QTest::addColumn<QString>("welcomeTitle");
    // Shared by the "fr" and "de" rows, because the new-user text has no third language: what is
    // not English here gets the French one.
    const QString french = QStringLiteral("Nouveau détecté par l'utilisateur!");
    QTest::newRow("en, flag 1") << u"en"_s << OptionalText(u"1"_s) << OptionalText(u"demo"_s)
                                << u"New User Detected!"_s << u"Welcome!"_s;
    // An empty welcomeTitle stands for "no welcome shown"; the test derives the expected shown
    // value from it.
    QTest::newRow("en, flag 0") << u"en"_s << OptionalText(u"0"_s) << OptionalText(u"demo"_s)
                                << u"New User Detected!"_s << QString();
    // No display flag is given, so the client code alone brings up the welcome. The row depends on
    // ClientTable::welcomeClientCode() accepting this code.
    QTest::newRow("en, the welcome client")
        << u"en"_s << OptionalText() << OptionalText(u"ELVARIS"_s) << u"New User Detected!"_s
        << u"Welcome!"_s;
    QTest::newRow("fr") << u"fr"_s << OptionalText(u"1"_s) << OptionalText() << french
                        << u"Bienvenue!"_s;
    // The two messages treat an unlisted language differently: the new-user text falls back to
    // French, while the welcome stays hidden even though its flag is "1".
    QTest::newRow("de: French new-user text, no welcome")
        << u"de"_s << OptionalText(u"1"_s) << OptionalText() << french << QString();
}

void tst_SignInRules::messages()
{
    QFETCH(QString, language);
    QFETCH(OptionalText, display);
    QFETCH(OptionalText, client);
    QFETCH(QString, newUserTitle);
    QFETCH(QString, welcomeTitle);
    QCOMPARE(SignInRules::newUserMessage(language).title, newUserTitle);
    // The greeting texts are passed in for both languages, but only the title and the shown state
    // are compared afterwards, so a change to the message body would go unnoticed here.
    const SignInRules::Message welcome = SignInRules::welcomeMessage(
        language, display, u"Hello"_s, u"Bonjour"_s, client, ClientTable::welcomeClientCode());
    QCOMPARE(welcome.shown, !welcomeTitle.isEmpty());
    QCOMPARE(welcome.title, welcomeTitle);
}

void tst_SignInRules::configurationConversions_data()
{
    QTest::addColumn<QByteArray>("value"); // the JSON value, "missing" for none
    QTest::addColumn<OptionalText>("text");
    QTest::addColumn<QString>("flag");
    // The number 1, the text "1" and the value true all become the text "1", and that text is what
    // makes a flag YES.
    QTest::newRow("number 1") << QByteArray("1") << OptionalText(u"1"_s) << u"YES"_s;
    QTest::newRow("text 1") << QByteArray("\"1\"") << OptionalText(u"1"_s) << u"YES"_s;
    QTest::newRow("true") << QByteArray("true") << OptionalText(u"1"_s) << u"YES"_s;
    // A text is carried over unchanged, so "true" does not become "1" and its flag is NO, unlike
    // the JSON value true in the row before.
    QTest::newRow("text true") << QByteArray("\"true\"") << OptionalText(u"true"_s) << u"NO"_s;
    QTest::newRow("text yes") << QByteArray("\"yes\"") << OptionalText(u"yes"_s) << u"NO"_s;
    QTest::newRow("number 2") << QByteArray("2") << OptionalText(u"2"_s) << u"NO"_s;
    // Null and an absent key give the same pair: no text, but a definite NO as the flag.
    QTest::newRow("null") << QByteArray("null") << OptionalText() << u"NO"_s;
    QTest::newRow("missing") << QByteArray("missing") << OptionalText() << u"NO"_s;
    // A value that is neither text, number nor boolean is kept as compact JSON text.
    QTest::newRow("an array") << QByteArray("[1]") << OptionalText(u"[1]"_s) << u"NO"_s;
}

void tst_SignInRules::configurationConversions()
{
    QFETCH(QByteArray, value);
    QFETCH(OptionalText, text);
    QFETCH(QString, flag);
    QJsonObject configuration;
    // The value is wrapped in an object so that a bare one can be parsed: 1 becomes {"k":1}. For
    // "missing" the object stays empty and the lookup below yields an undefined value, which Qt
    // keeps apart from null.
    if (value != "missing")
        configuration = QJsonDocument::fromJson("{\"k\":" + value + "}").object();
    const QJsonValue v = configuration.value(u"k"_s);
    QCOMPARE(ClientConfiguration::text(v), text);
    QCOMPARE(ClientConfiguration::flag(v), flag);

    // Through the key table onto the state: a flag and a text option.
    TestSandbox sandbox;
    // Declared after the sandbox, so the state is destroyed first and the sandbox outlives it.
    AppDelegate app;
    QJsonObject config;
    // The same value goes under three keys, because each is converted by a different rule on its
    // way into the state.
    if (value != "missing") {
        config.insert(u"ClientOptionRememberUsername"_s, v);
        config.insert(u"GlobalClientAutoSync"_s, v);
        config.insert(u"ClientOptionOfflineModeAllowed"_s, v);
    }
    ClientConfiguration::applyOptions(app, config, true);
    // A flag field is filled even when its key is absent: it then holds "NO" rather than no value.
    // The text option on the next line does stay without a value in that case.
    QCOMPARE(app.globalClientOptionRememberUsername, OptionalText(flag));
    QCOMPARE(app.globalClientAutoSync, text);
    // Only the exact text "YES" allows offline mode; none of these do.
    QVERIFY(app.offlineModeAllowed != u"YES"_s);
}

// The configuration holds no welcome message in either call; only the last argument of
// applyOptions differs. True fills in default messages for both languages, false does not.
void tst_SignInRules::welcomeDefaultOnlyAtLogin()
{
    TestSandbox sandbox;
    AppDelegate app;
    ClientConfiguration::applyOptions(app, QJsonObject{{u"MaxIdleTime"_s, 15}}, true);
    QCOMPARE(app.globalLoginMsgEn,
             OptionalText(u"Please sync your data before continuing to place orders"_s));
    QVERIFY(app.globalLoginMsgFr.has_value());
    QCOMPARE(app.globalClientTimeOut, OptionalText(u"15"_s));
    // Applied to the same state on purpose: the messages set by the first call must be cleared,
    // not left over.
    ClientConfiguration::applyOptions(app, QJsonObject{{u"MaxIdleTime"_s, 15}}, false);
    QCOMPARE(app.globalLoginMsgEn, OptionalText());
    QCOMPARE(app.globalLoginMsgFr, OptionalText());
}

void tst_SignInRules::clientTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("matched");
    QTest::addColumn<QString>("name");
    QTest::addColumn<OptionalText>("mode");
    // The mode column has a value only for a row that sets one; the others expect globalMode to
    // stay without a value.
    QTest::newRow("lower case") << u"demo"_s << true << u"demo"_s << OptionalText();
    // The name comes from the table row, not from the key as typed: "DEMO" gives "demo".
    QTest::newRow("capitals select the same row")
        << u"DEMO"_s << true << u"demo"_s << OptionalText();
    QTest::newRow("the maker's row") << u"brenmoor"_s << true << u"Brenmoor"_s << OptionalText();
    QTest::newRow("a disbursement row")
        << u"dunmore"_s << true << u"dunmore"_s << OptionalText(u"DISBURSEMENT"_s);
    QTest::newRow("no such client") << u"nobody"_s << false << QString() << OptionalText();
    QTest::newRow("empty key") << QString() << false << QString() << OptionalText();
}

void tst_SignInRules::clientTable()
{
    QFETCH(QString, key);
    QFETCH(bool, matched);
    QFETCH(QString, name);
    QFETCH(OptionalText, mode);
    TestSandbox sandbox;
    AppDelegate app;
    QCOMPARE(ClientTable::apply(app, key), matched);
    QCOMPARE(app.globalMode, mode);
    // A key without a row must leave the client fields unset. The early return also keeps the
    // checks below from dereferencing optionals that hold nothing.
    if (!matched) {
        QVERIFY(!app.globalClientId && !app.globalClientName && !app.globalLocationTrack);
        return;
    }
    QCOMPARE(app.globalClientName, OptionalText(name));
    // The identifier is held enciphered, as 64 characters. If deciphering fails below, value_or
    // supplies an empty text, so the size check reports 0 instead of 36 rather than reading a
    // value that is not there.
    QCOMPARE(app.globalClientId->size(), 64);
    QCOMPARE(app.globalLocationTrack, OptionalText(u"NO"_s));
    // Each identifier deciphers to the id the back end knows: a 36-character id.
    QCOMPARE(PXRCrypter::deciphraData(*app.globalClientId).value_or(QString()).size(), 36);
}

// The test class is declared in this source file, so the moc output has to be included after it
// for the Q_OBJECT code to be built.
QTEST_MAIN(tst_SignInRules)
#include "tst_SignInRules.moc"
