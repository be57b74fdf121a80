/*
 * Checks how a password recovery form is turned into a request, how the reply is turned into a
 * message, and a few naming rules of the screen. Two tests run the whole path: prepare() yields
 * either a message or a request, the request goes to a local development server, and the server's
 * journal shows what arrived. The others call static functions on table rows and send nothing. One
 * server process serves the whole run, while the sandbox, the settings and the journal are renewed
 * before each row, so a row can count its own requests from zero.
 */
#include "login/PasswordRecovery.h"
#include "login/RecoverySupportAddress.h"
#include "net/EmailValidator.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/NetworkSession.h"
#include "platform/ui/ImageLibrary.h"
#include "support/DevServerProcess.h"
#include "support/TestSandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

using Outcome = PasswordRecovery::Outcome;
using Recovery = PasswordRecovery::Recovery;
Q_DECLARE_METATYPE(PasswordRecovery::Outcome)
Q_DECLARE_METATYPE(TransportError)
Q_DECLARE_METATYPE(PasswordRecovery::Recovery)

namespace {
// A representative the development back end knows.
const Recovery knownRep{u"Anna"_s, u"Lefebvre"_s, u"repa1@example.com"_s};
} // namespace

class tst_PasswordRecovery : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these four by name: the first and last run once around the whole class, init()
    // and cleanup() around each data row. A _data function runs before init() of its first row, so
    // it must not rely on the sandbox.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void replyTable_data();
    void replyTable();
    void serverReplies_data();
    void serverReplies();
    void inputChecks_data();
    void inputChecks();
    void supportAddress_data();
    void supportAddress();
    void layoutRules_data();
    void layoutRules();

private:
    // The requests the back end has seen since the last reset.
    QJsonArray journal() const { return m_server->requests(); }

    // Lives from initTestCase() to the end of the run, since init(), journal() and the tests
    // dereference it without a null check.
    std::unique_ptr<DevServerProcess> m_server;
    // Holds a sandbox only while a row runs; cleanup() empties it.
    std::unique_ptr<TestSandbox> m_sandbox;
};

void tst_PasswordRecovery::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    // A failure here makes Qt Test skip the test functions, so none of them meets a server that
    // did not start.
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void tst_PasswordRecovery::init()
{
    // The new sandbox is constructed before the assignment would drop an old one. Two never
    // overlap because cleanup() has already emptied the pointer.
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    // Written again for each row, after its sandbox exists. The path comes from the running
    // server, so initTestCase() must have succeeded first.
    settings.setValue(QLatin1String(NetworkSession::caCertificatesKey), m_server->caFile());
    // The development server's certificate is not the pinned one; "qa" trusts any valid one.
    settings.setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    // Empties the journal. Without this the exact request counts in serverReplies() and
    // inputChecks() would include requests of earlier rows.
    QVERIFY(m_server->reset());
}

void tst_PasswordRecovery::cleanup()
{
    m_sandbox.reset();
}

void tst_PasswordRecovery::cleanupTestCase()
{
    // The server's own log serves as the failure text, as it is the best clue to why the process
    // did not stop cleanly.
    QVERIFY2(m_server->stop(), m_server->log().constData());
}

// The first three columns describe a reply, the last three what must come of it. The rows fix an
// order of decisions: a transport error or a status other than 200 means Failed whatever the body
// says, then the two phrases are looked for without regard to case, and what remains is
// UnknownResponse.
void tst_PasswordRecovery::replyTable_data()
{
    QTest::addColumn<TransportError>("error");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("closes");

    const auto ok = TransportError::None;
    QTest::newRow("not found") << ok << 200 << QByteArray("The user could not be found.")
                               << Outcome::UserNotFound << u"User not found!"_s << false;
    QTest::newRow("NOT FOUND in capitals")
        << ok << 200 << QByteArray("THE USER COULD NOT BE FOUND") << Outcome::UserNotFound
        << u"User not found!"_s << false;
    QTest::newRow("not found in mixed case")
        << ok << 200 << QByteArray("User Could Not Be Found") << Outcome::UserNotFound
        << u"User not found!"_s << false;
    // The body holds both phrases, so the result depends on which is tested first. Swapping the
    // two tests in classify() would report a sent email to an unknown user.
    QTest::newRow("both phrases: not found is looked for first")
        << ok << 200 << QByteArray("An email has been sent? No: the user could not be found.")
        << Outcome::UserNotFound << u"User not found!"_s << false;
    QTest::newRow("email sent")
        << ok << 200
        << QByteArray("An email has been sent to the address on file to complete your request.")
        << Outcome::EmailSent << u"Succeeded!"_s << true;
    QTest::newRow("email sent in capitals") << ok << 200 << QByteArray("\"AN EMAIL HAS BEEN SENT\"")
                                            << Outcome::EmailSent << u"Succeeded!"_s << true;
    // An unknown reply closes the screen just as a success does, whereas UserNotFound and Failed
    // leave it open.
    QTest::newRow("neither phrase") << ok << 200 << QByteArray("OK") << Outcome::UnknownResponse
                                    << u"Unknown Response!"_s << true;
    QTest::newRow("empty body") << ok << 200 << QByteArray() << Outcome::UnknownResponse
                                << u"Unknown Response!"_s << true;
    // The phrase is matched as one run of characters; a line break does not count as the blank
    // between two words.
    QTest::newRow("phrase split by a line break")
        << ok << 200 << QByteArray("could not\nbe found") << Outcome::UnknownResponse
        << u"Unknown Response!"_s << true;
    // The bytes ff and fe can't occur in UTF-8. The readable phrase before them must not count, so
    // the body has to be decoded strictly as a whole before the search.
    QTest::newRow("not UTF-8, holds the phrase")
        << ok << 200 << QByteArray("could not be found \xff\xfe") << Outcome::UnknownResponse
        << u"Unknown Response!"_s << true;
    QTest::newRow("500 that says sent") << ok << 500 << QByteArray("An email has been sent")
                                        << Outcome::Failed << u"Error!"_s << false;
    // Success means exactly 200, not the whole 2xx range.
    QTest::newRow("201 that says sent") << ok << 201 << QByteArray("An email has been sent")
                                        << Outcome::Failed << u"Error!"_s << false;
    QTest::newRow("404 that says not found")
        << ok << 404 << QByteArray("could not be found") << Outcome::Failed << u"Error!"_s << false;
    // With a transport error the status and body columns are mere fillers; replyTable() doesn't
    // copy them into the result.
    QTest::newRow("timed out") << TransportError::TimedOut << 0 << QByteArray() << Outcome::Failed
                               << u"Error!"_s << false;
    QTest::newRow("server refused by the trust rule")
        << TransportError::ServerTrustRefused << 0 << QByteArray() << Outcome::Failed << u"Error!"_s
        << false;
}

void tst_PasswordRecovery::replyTable()
{
    QFETCH(TransportError, error);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(Outcome, outcome);
    QFETCH(QString, title);
    QFETCH(bool, closes);

    // The result starts out as a failure carrying the row's error. For TransportError::None that
    // is an empty shell, which the block below fills with status and body to make a completed
    // exchange.
    NetworkResult result = NetworkResult::failure(error);
    if (error == TransportError::None) {
        result.httpStatus = status;
        result.body = body;
    }
    QCOMPARE(PasswordRecovery::classify(result), outcome);
    // The message is built from the expected outcome, which by now equals the classified one, so a
    // row checks both steps of the chain.
    const PasswordRecovery::Message message = PasswordRecovery::message(outcome);
    QCOMPARE(message.title, title);
    QCOMPARE(message.closesScreen, closes);
}

void tst_PasswordRecovery::serverReplies_data()
{
    // An empty fault leaves the server's normal behaviour in place; otherwise the text tells the
    // server how to misbehave on the recovery path.
    QTest::addColumn<Recovery>("input");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Outcome>("outcome");

    QTest::newRow("known representative") << knownRep << QString() << Outcome::EmailSent;
    QTest::newRow("unknown e-mail address")
        << Recovery{knownRep.firstName, knownRep.lastName, u"nobody@example.com"_s} << QString()
        << Outcome::UserNotFound;
    // UserNotFound is merely what an unknown address yields. The point of the row is the body
    // comparison at the end of serverReplies(), which fails if a quote, a backslash or an accent
    // is lost or escaped twice.
    QTest::newRow("quote, backslash and accents travel as JSON")
        << Recovery{u"Zoë \"Z\""_s, u"O\\Neil"_s, u"zoe@example.com"_s} << QString()
        << Outcome::UserNotFound;
    QTest::newRow("status 500") << knownRep << u"status:500"_s << Outcome::Failed;
    // The status is fine but the page holds neither phrase, so it must end as UnknownResponse and
    // not as Failed.
    QTest::newRow("HTML page at 200") << knownRep << u"html"_s << Outcome::UnknownResponse;
}

void tst_PasswordRecovery::serverReplies()
{
    QFETCH(Recovery, input);
    QFETCH(QString, fault);
    QFETCH(Outcome, outcome);
    if (!fault.isEmpty())
        QVERIFY(m_server->setFault(QLatin1String(PasswordRecovery::servicePath), fault));

    // Gate status 2 is the value inputChecks_data() uses for Wi-Fi, so the connection check lets
    // the input through.
    PasswordRecovery::Step step =
        PasswordRecovery::prepare(2, input, m_server->baseUrl().toString());
    // QVERIFY leaves the function on failure; without it std::get below would throw if prepare()
    // had returned a message.
    QVERIFY(std::holds_alternative<NetworkRequest>(step));
    const NetworkResult result =
        NetworkSession::sendSynchronousDataTaskWithRequest(std::get<NetworkRequest>(step));
    QCOMPARE(PasswordRecovery::classify(result), outcome);

    const QJsonArray seen = journal();
    // Exactly one request: a silent retry or an extra call would fail here. It also guards the
    // at(0) that follows.
    QCOMPARE(seen.size(), 1);
    const QJsonObject entry = seen.at(0).toObject();
    QCOMPARE(entry.value("method"_L1).toString(), u"POST"_s);
    QCOMPARE(entry.value("path"_L1).toString(), u"/Account/ForgotPassword"_s);
    QStringList names;
    // The journal stores each header as a pair of name and value. Names are lowered because HTTP
    // ignores their case; values are compared as sent.
    for (const QJsonValue& header : entry.value("headers"_L1).toArray()) {
        const QString name = header.toArray().at(0).toString().toLower();
        const QString value = header.toArray().at(1).toString();
        names.append(name);
        if (name == "content-type"_L1 || name == "accept"_L1)
            QCOMPARE(value, u"application/json"_s);
    }
    // The loop checks a value only when the header is there, so a missing header would pass it
    // unnoticed. These two lines close that gap.
    QVERIFY(names.contains(u"content-type"_s));
    QVERIFY(names.contains(u"accept"_s));
    QVERIFY2(!names.contains(u"cookie"_s), "the account calls carry no cookie");
    QJsonParseError parseError{};
    const QJsonDocument sent =
        QJsonDocument::fromJson(entry.value("body"_L1).toString().toUtf8(), &parseError);
    QCOMPARE(parseError.error, QJsonParseError::NoError);
    // Comparing whole objects also rejects additional keys. The outer parentheses keep the commas
    // inside the braces from being read as macro arguments.
    QCOMPARE(sent.object(), (QJsonObject{{u"FirstName"_s, input.firstName},
                                         {u"LastName"_s, input.lastName},
                                         {u"EmailAddress"_s, input.emailAddress}}));
}

// The rows use gate status 0 for no connection, 1 for mobile data and 2 for Wi-Fi. The refusal
// column holds the expected title of the message.
void tst_PasswordRecovery::inputChecks_data()
{
    QTest::addColumn<int>("gateStatus");
    QTest::addColumn<Recovery>("input");
    QTest::addColumn<QString>("refusal"); // empty: the request goes out

    const QString network = u"Network issue"_s;
    const QString invalid = u"Invalid data"_s;
    const QString email = knownRep.emailAddress;
    // All fields are empty, yet the network message is expected: the connection is tested before
    // the input.
    QTest::newRow("no connection, before anything else") << 0 << Recovery{} << network;
    QTest::newRow("no connection, good input") << 0 << knownRep << network;
    QTest::newRow("first name empty") << 2 << Recovery{{}, u"Lefebvre"_s, email} << invalid;
    QTest::newRow("last name empty") << 2 << Recovery{u"Anna"_s, {}, email} << invalid;
    QTest::newRow("e-mail empty") << 2 << Recovery{u"Anna"_s, u"Lefebvre"_s, {}} << invalid;
    // The address is judged as typed. Trimming it first would turn this row and the next two into
    // accepted input.
    QTest::newRow("blank before the e-mail address")
        << 2 << Recovery{u"Anna"_s, u"Lefebvre"_s, u" "_s + email} << invalid;
    QTest::newRow("blank after the e-mail address")
        << 2 << Recovery{u"Anna"_s, u"Lefebvre"_s, email + u" "_s} << invalid;
    QTest::newRow("tab before the e-mail address")
        << 2 << Recovery{u"Anna"_s, u"Lefebvre"_s, u"\t"_s + email} << invalid;
    QTest::newRow("no domain ending")
        << 2 << Recovery{u"Anna"_s, u"Lefebvre"_s, u"repa1@example"_s} << invalid;
    // The ending has five letters and is refused, while the two-letter one in the last row passes.
    QTest::newRow("five-letter ending")
        << 2 << Recovery{u"Anna"_s, u"Lefebvre"_s, u"repa1@example.museu"_s} << invalid;
    // Each half would be valid alone, so the pattern has to cover the whole text and not just find
    // an address within it.
    QTest::newRow("two addresses")
        << 2 << Recovery{u"Anna"_s, u"Lefebvre"_s, u"a@b.ca c@d.ca"_s} << invalid;
    QTest::newRow("mobile data, good input") << 1 << knownRep << QString();
    QTest::newRow("Wi-Fi, two-letter ending")
        << 2 << Recovery{u"Anna"_s, u"Lefebvre"_s, u"A.Lefebvre+rx@mail.example.ca"_s} << QString();
}

void tst_PasswordRecovery::inputChecks()
{
    QFETCH(int, gateStatus);
    QFETCH(Recovery, input);
    QFETCH(QString, refusal);

    PasswordRecovery::Step step =
        PasswordRecovery::prepare(gateStatus, input, m_server->baseUrl().toString());
    // If a row expects a request but gets a message, the title is compared with an empty text and
    // the row fails here.
    if (const auto* message = std::get_if<PasswordRecovery::Message>(&step)) {
        QCOMPARE(message->title, refusal);
        QVERIFY(!message->closesScreen);
        // The wording is compared character by character, so a change to either text in
        // PasswordRecovery must be made here as well.
        QCOMPARE(message->text, refusal == "Network issue"_L1
                                    ? u"No internet detected, plase try again later"_s
                                    : u"Please provide all the required information"_s);
    } else {
        QVERIFY2(refusal.isEmpty(), "a refused input produced a request");
        // The reply is ignored; sending serves to leave a trace in the journal, which is counted
        // next.
        NetworkSession::sendSynchronousDataTaskWithRequest(std::get<NetworkRequest>(step));
    }
    QCOMPARE(journal().size(), refusal.isEmpty() ? 1 : 0);
}

// Names with an address of their own are looked up first. Other names are lowered, stripped of
// accents and of characters that don't fit, and put before a fixed suffix; if nothing is left, the
// general address is used.
void tst_PasswordRecovery::supportAddress_data()
{
    QTest::addColumn<OptionalText>("clientName");
    QTest::addColumn<QString>("address");

    QTest::newRow("Brenmoor: its own")
        << OptionalText(u"Brenmoor"_s) << u"samples.help@kestrova.com"_s;
    QTest::newRow("demo: its own") << OptionalText(u"demo"_s) << u"demo.desk@kestrova.com"_s;
    QTest::newRow("other client: the pattern")
        << OptionalText(u"alderpoint"_s) << u"alderpoint-support@kestrova.com"_s;
    // The lookup sees the name before it is lowered, so a lower-case spelling misses the special
    // entry and falls through to the pattern.
    QTest::newRow("names are compared exactly")
        << OptionalText(u"brenmoor"_s) << u"brenmoor-support@kestrova.com"_s;
    QTest::newRow("capitals, blank and accent")
        << OptionalText(u"Café Nord"_s) << u"cafenord-support@kestrova.com"_s;
    // The at sign, the blank and the angle brackets are dropped, which leaves abc.
    QTest::newRow("characters an address cannot take")
        << OptionalText(u"a@b <c>"_s) << u"abc-support@kestrova.com"_s;
    QTest::newRow("no client yet") << OptionalText() << u"support@kestrova.com"_s;
    QTest::newRow("empty name") << OptionalText(QString()) << u"support@kestrova.com"_s;
    // A dash is not empty as input, but nothing of it survives, so the emptiness test must come
    // after the stripping.
    QTest::newRow("nothing usable") << OptionalText(u"—"_s) << u"support@kestrova.com"_s;
}

void tst_PasswordRecovery::supportAddress()
{
    QFETCH(OptionalText, clientName);
    QFETCH(QString, address);
    const QString made = RecoverySupportAddress::forClient(clientName);
    QCOMPARE(made, address);
    // Holds the generated address to the validator's rule as well, whatever the client name
    // contained.
    QVERIFY(EmailValidator::validatePlain(made));
}

// Orientations 1 and 2 give portrait, other values landscape. The environment adds the image
// suffix and picks the colour only when it is exactly "qa"; case and blanks count.
void tst_PasswordRecovery::layoutRules_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("colour");

    const QString white = u"custom-white-universal"_s;
    const QString blue = u"custom-blue-brenmoor"_s;
    QTest::newRow("portrait, qa") << 1 << u"qa"_s << u"Default-Portrait_qa"_s << blue;
    QTest::newRow("upside down, qa") << 2 << u"qa"_s << u"Default-Portrait_qa"_s << blue;
    QTest::newRow("landscape, qa") << 3 << u"qa"_s << u"Default-Landscape_qa"_s << blue;
    QTest::newRow("landscape left, www") << 4 << u"www"_s << u"Default-Landscape"_s << white;
    QTest::newRow("unknown orientation is landscape")
        << 0 << u"www"_s << u"Default-Landscape"_s << white;
    QTest::newRow("QA in capitals is not qa") << 1 << u"QA"_s << u"Default-Portrait"_s << white;
    QTest::newRow("qa with a blank is not qa") << 3 << u"qa "_s << u"Default-Landscape"_s << white;
    QTest::newRow("no environment") << 1 << QString() << u"Default-Portrait"_s << white;
}

void tst_PasswordRecovery::layoutRules()
{
    QFETCH(int, orientation);
    QFETCH(QString, environment);
    QFETCH(QString, image);
    QFETCH(QString, colour);
    QCOMPARE(PasswordRecovery::backgroundImageName(orientation, environment), image);
    QCOMPARE(PasswordRecovery::titleColourName(environment), colour);
    // A correct name is not enough: the image must also exist in the library, so renaming or
    // dropping one fails here.
    QVERIFY2(ImageLibrary::exists(image), qPrintable(image));
}

// Creates a QCoreApplication without a GUI, so code called from these tests must not need windows
// or fonts. The moc include below is required because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(tst_PasswordRecovery)
#include "tst_PasswordRecovery.moc"
