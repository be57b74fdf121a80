/*
 * Launches the application against a local development server and checks what a client
 * configuration leaves behind: fields on the app delegate, alerts, and rows in the ClientInfo
 * store. Each data row starts from a reset server and a new sandbox, then picks a client, a server
 * fault or a data file, and start() launches the application online or offline. The data file is
 * encrypted with a pass phrase that only a running application provides, so the tests that write
 * one launch first and write afterwards.
 */
#include "app/AppDelegate.h"
#include "login/ClientConfigurationLoader.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "security/DataFileContainer.h"
#include "security/KeychainStoreProvider.h"
#include "security/PXRCrypter.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

// The client configuration as the login screen loads it (online, or from the CLIENT data file
// offline) and as a reload applies it.
class tst_ClientConfigurationLoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onlinePerClient_data();
    void onlinePerClient();
    void onlineRepliesIgnored_data();
    void onlineRepliesIgnored();
    void offlineDataFile_data();
    void offlineDataFile();
    void reloadFromDataFile_data();
    void reloadFromDataFile();

private:
    void start(bool online);
    QStringList alertTexts() const;
    qint64 clientInfoRows() const;

    // Asked of the harness at each call, so it follows a restart; a pointer kept across start()
    // might not.
    AppDelegate* app() const { return m_harness.app(); }

    // Members are destroyed in reverse order, so the application goes first, then its sandbox,
    // then the server it talks to.
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
};

// One server process serves the whole run; init() only resets its state between rows.
void tst_ClientConfigurationLoad::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

// Qt Test runs this before every data row, not just once per test function, so no row sees
// settings or stored data from the one before.
void tst_ClientConfigurationLoad::init()
{
    QVERIFY(m_server->reset());
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    // Both base URLs lead to the local server, so requests through either setting stay on it.
    settings.setValue(u"net/baseUrl/qa"_s, m_server->baseUrl().toString());
    settings.setValue(u"net/baseUrl/www"_s, m_server->baseUrl().toString());
    settings.setValue(u"net/caCertificates"_s, m_server->caFile());
    settings.setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    settings.setValue(u"keychain/backend"_s, u"file"_s);
    KeychainStoreProvider::reset();
}

void tst_ClientConfigurationLoad::cleanup()
{
    // The application stops while its sandbox still exists, since its store and data files are in
    // use until then.
    m_harness.stop();
    m_sandbox.reset();
    KeychainStoreProvider::reset();
}

void tst_ClientConfigurationLoad::start(bool online)
{
    // Written before the launch so that the application comes up with this network state.
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s,
                                              online ? u"2"_s : u"0"_s);
    m_harness.start();
    QTest::qWait(50); // the configuration is applied on a later turn of the loop
}

QStringList tst_ClientConfigurationLoad::alertTexts() const
{
    return ApplicationHarness::alertTexts();
}

qint64 tst_ClientConfigurationLoad::clientInfoRows() const
{
    return app()->managedObjectContext()->countForFetchRequest(FetchRequest(u"ClientInfo"_s));
}

void tst_ClientConfigurationLoad::onlinePerClient_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<OptionalText>("offlineMode");
    QTest::addColumn<OptionalText>("canDisburse");
    QTest::addColumn<OptionalText>("autoSync");
    QTest::addColumn<OptionalText>("deliveryCutOff");
    QTest::newRow("disbursements and offline")
        << u"demo"_s << OptionalText(u"YES"_s) << OptionalText(u"YES"_s) << OptionalText(u"TRUE"_s)
        << OptionalText(u"14:00:00"_s);
    // The expected values are the normalised texts, whatever form the server sent, and the empty
    // OptionalText means that the cut-off must stay unset.
    QTest::newRow("neither, flags sent as numbers, no delivery cut-off")
        << u"brightmoor"_s << OptionalText(u"NO"_s) << OptionalText(u"NO"_s)
        << OptionalText(u"FALSE"_s) << OptionalText();
}

void tst_ClientConfigurationLoad::onlinePerClient()
{
    QFETCH(QString, client);
    QFETCH(OptionalText, offlineMode);
    QFETCH(OptionalText, canDisburse);
    QFETCH(OptionalText, autoSync);
    QFETCH(OptionalText, deliveryCutOff);
    InstallationSettings::instance().setValue(u"bundle/PXRClient"_s, client);
    start(true);
    QCOMPARE(alertTexts(), QStringList());
    QCOMPARE(app()->offlineModeAllowed, offlineMode);
    QCOMPARE(app()->globalClientOptionCanDisburse, canDisburse);
    // Compared without regard to case, so the expected column must be upper case; an unset value
    // counts as an empty string here.
    QCOMPARE(app()->globalClientAutoSync.value_or(QString()).toUpper(),
             autoSync.value_or(QString()));
    QCOMPARE(app()->globalLowLevelAllocPercent, OptionalText(u"30"_s));
    // The delivery estimate reads the cut-off as a time of day.
    QCOMPARE(app()->EstimatedDeliveryHour, deliveryCutOff);
    QCOMPARE(clientInfoRows(), 1);
    // The server got the deciphered identifier.
    const QJsonArray requests = m_server->requests();
    // Relies on the configuration request being the latest one recorded: if start() came to send
    // another request after it, that body would be compared instead.
    QCOMPARE(QJsonDocument::fromJson(requests.last()[u"body"_s].toString().toUtf8())[u"clientId"_s]
                 .toString(),
             PXRCrypter::deciphraData(*app()->globalClientId).value());

    // A second load replaces the stored copy.
    start(true);
    // Both launches share one sandbox, so a load that added its row instead of replacing the old
    // one would give 2.
    QCOMPARE(clientInfoRows(), 1);
}

void tst_ClientConfigurationLoad::onlineRepliesIgnored_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("alert");
    // A reply with an unusable body is dropped without an alert; only the failed status in the
    // last row is reported to the user.
    QTest::newRow("HTML page") << u"html"_s << QStringList();
    QTest::newRow("empty object") << u"empty-object"_s << QStringList();
    QTest::newRow("truncated JSON") << u"truncated"_s << QStringList();
    QTest::newRow("server error") << u"status:500"_s
                                  << QStringList{u"Error!"_s, u"Connection is not available"_s};
}

void tst_ClientConfigurationLoad::onlineRepliesIgnored()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, alert);
    InstallationSettings::instance().setValue(u"bundle/PXRClient"_s, u"demo"_s);
    // Has to be in place before start(), because the configuration is requested during the launch.
    QVERIFY(m_server->setFault(u"Services/GetClientById"_s, fault));
    start(true);
    QCOMPARE(alertTexts(), alert);
    QCOMPARE(app()->offlineModeAllowed, OptionalText(u"NO"_s)); // launch value, nothing applied
    // Unset rather than "NO": unlike offlineModeAllowed, this field has no launch value.
    QVERIFY(!app()->globalClientOptionCanDisburse);
    QCOMPARE(clientInfoRows(), 0);
}

void tst_ClientConfigurationLoad::offlineDataFile_data()
{
    QTest::addColumn<QString>("content"); // "missing", "altered", or the plain JSON
    QTest::addColumn<QStringList>("alert");
    QTest::addColumn<bool>("applied");
    QTest::newRow("no file: nothing") << u"missing"_s << QStringList() << false;
    QTest::newRow("altered file") << u"altered"_s
                                  << QStringList{u"Error!"_s,
                                                 u"Error reading Client's Data from file"_s}
                                  << false;
    QTest::newRow("not JSON") << u"no json"_s
                              << QStringList{u"Error!"_s,
                                             u"Error reading Client's Data from file"_s}
                              << false;
    // Valid JSON without any content gets past the reading step and fails validation, hence a
    // different message from the rows above.
    QTest::newRow("empty object")
        << u"{}"_s << QStringList{u"Error!"_s, u"Client's Data from file could not be validated"_s}
        << false;
    QTest::newRow("empty array") << u"[]"_s
                                 << QStringList{u"Error!"_s,
                                                u"Client's Data from file could not be validated"_s}
                                 << false;
    // MaxIdleTime is a JSON number here, and the test expects it back as the text "20" in
    // globalClientTimeOut.
    QTest::newRow("a configuration")
        << u"{\"ClientOptionOfflineModeAllowed\":\"YES\",\"MaxIdleTime\":20}"_s << QStringList()
        << true;
}

void tst_ClientConfigurationLoad::offlineDataFile()
{
    QFETCH(QString, content);
    QFETCH(QStringList, alert);
    QFETCH(bool, applied);
    InstallationSettings::instance().setValue(u"bundle/PXRClient"_s, u"demo"_s);
    // This first launch finds no data file and serves only to obtain the pass phrase, which is
    // copied before the application stops.
    start(false);
    const QString passPhrase = *app()->storagePivot;
    if (content != u"missing"_s) {
        // The content to be altered is itself valid JSON, so a reading error can only come from
        // the changed byte.
        QVERIFY(DataFileContainer::writeDataFile(
            u"CLIENT"_s, content == u"altered"_s ? QByteArray("{\"a\":1}") : content.toUtf8(),
            passPhrase));
        if (content == u"altered"_s) {
            QFile file(DataFileContainer::dataFilePath(u"CLIENT"_s));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // Flips the lowest bit of the middle byte, for example byte 50 of 100; XOR with 1
            // always changes the byte and the length stays the same.
            bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
            // readAll() leaves the position at the end, so without the seek the bytes would be
            // appended and the original content kept.
            file.seek(0);
            file.write(bytes);
        }
    }
    // The file is read at launch, so a second start in the same sandbox is what puts it to the
    // test.
    m_harness.stop();
    start(false);
    QCOMPARE(alertTexts(), alert);
    QCOMPARE(app()->offlineModeAllowed == u"YES"_s, applied);
    QCOMPARE(app()->globalClientTimeOut, applied ? OptionalText(u"20"_s) : OptionalText());
}

void tst_ClientConfigurationLoad::reloadFromDataFile_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("no file") << u"missing"_s << QStringList();
    // Text that cannot be parsed yields both messages, in this order, while an empty object yields
    // only the second. A missing file yields none, so an empty error list does not mean that
    // something was applied.
    QTest::newRow("not JSON")
        << u"xx"_s
        << QStringList{u"dataCLIENT.ktdata Error Reading File From Server"_s,
                       u"dataCLIENT.ktdata File From Server Could Not Be Validated"_s};
    QTest::newRow("empty") << u"{}"_s
                           << QStringList{
                                  u"dataCLIENT.ktdata File From Server Could Not Be Validated"_s};
    QTest::newRow("applied") << u"{\"Options_OrderType_AllowsBackOrder\":1}"_s << QStringList();
}

void tst_ClientConfigurationLoad::reloadFromDataFile()
{
    QFETCH(QString, content);
    QFETCH(QStringList, errors);
    // Launched before the file is written, so whatever is applied later comes from popClientData()
    // and not from the launch.
    start(false);
    ManagedObjectContext* context = app()->managedObjectContext();
    // The reload also writes to the current representative's credentials; nobody signs in here, so
    // the test inserts that row itself.
    ManagedObject credentials = context->insertNewObject(u"Tokenized_Credentials"_s);
    credentials.setValue(u"id"_s, u"current_rep"_s);
    QVERIFY(context->save());
    if (content != u"missing"_s)
        QVERIFY(
            DataFileContainer::writeDataFile(u"CLIENT"_s, content.toUtf8(), *app()->storagePivot));
    QStringList loadErrorMsg;
    const bool applied = ClientConfigurationLoader::popClientData(loadErrorMsg);
    QCOMPARE(loadErrorMsg, errors);
    // The expected result is derived from the content: a new row that should be applied must begin
    // with an "Options" key or this comparison fails.
    QCOMPARE(applied, content.startsWith(u"{\"Options"_s));
    if (applied) {
        QCOMPARE(app()->globalClientOptionBO, OptionalText(u"1"_s));
        QCOMPARE(credentials.value(u"allow_backorder"_s).toString(), u"1"_s);
        // No welcome default on a reload.
        QVERIFY(!app()->globalLoginMsgEn);
        const QList<ManagedObject> rows =
            context->executeFetchRequest(FetchRequest(u"ClientInfo"_s));
        QCOMPARE(rows.size(), 1);
        // The file names only the back-order option, so the 30 is filled in by the load and not
        // read from the file.
        QCOMPARE(rows.first().value(u"global_LowLevelAlloc_Percent"_s).toString(), u"30"_s);
    }
}

QTEST_MAIN(tst_ClientConfigurationLoad)
#include "tst_ClientConfigurationLoad.moc"
