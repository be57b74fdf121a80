#include "net/ServiceRequest.h"
#include "platform/foundation/InstallationSettings.h"
#include "support/DevServerProcess.h"
#include "support/ServerOrders.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// A real application process (sync_screen_gone_driver) whose Sync screen is destroyed while its
// reload or its upload waits for a reply the back end holds: the tab bar is replaced by the
// "Login" of the idle expiry or of an ended session. The window goes on answering, the next
// sign-in works, every order that waited is still waiting or was taken by the back end once,
// and the next synchronisation sends the rest: nothing lost, nothing doubled.
class tst_SyncScreenGone : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void screenGoesDuringARun_data();
    void screenGoesDuringARun();

private:
    bool startDriver();
    // Sends a command and reads the driver's next line, waiting at most timeoutMs.
    QString ask(const QByteArray& command, int timeoutMs);
    QString nextLine(int timeoutMs);
    // The orders the back end took in for repa1 ("SR:NUMBER").
    QStringList serverReferences();

    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QProcess> m_driver;
};

void tst_SyncScreenGone::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void tst_SyncScreenGone::init()
{
    QVERIFY(m_server->reset());
    m_root = std::make_unique<QTemporaryDir>();
}

void tst_SyncScreenGone::cleanup()
{
    if (m_driver) {
        if (m_driver->state() != QProcess::NotRunning) {
            m_driver->kill();
            m_driver->waitForFinished();
        }
        m_driver.reset();
    }
    ServiceRequest::setCookieProvider(nullptr);
    InstallationSettings::instance().clear();
    m_root.reset();
}

bool tst_SyncScreenGone::startDriver()
{
    m_driver = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"QT_LOGGING_RULES"_s, u"kestrova.*.debug=false"_s);
    environment.remove(u"KESTROVA_CONFIG"_s);
    m_driver->setProcessEnvironment(environment);
    m_driver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_driver->start(QStringLiteral(SYNC_SCREEN_GONE_DRIVER),
                    {m_root->path(), m_server->baseUrl().toString(), m_server->caFile()});
    return m_driver->waitForStarted(10000);
}

QString tst_SyncScreenGone::nextLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_driver->canReadLine()) {
        if (m_driver->state() == QProcess::NotRunning)
            return u"(ended)"_s;
        if (deadline.hasExpired())
            return u"(no answer)"_s;
        m_driver->waitForReadyRead(qMax(1, int(deadline.remainingTime())));
    }
    return QString::fromUtf8(m_driver->readLine()).trimmed();
}

QString tst_SyncScreenGone::ask(const QByteArray& command, int timeoutMs)
{
    m_driver->write(command + '\n');
    return nextLine(timeoutMs);
}

QStringList tst_SyncScreenGone::serverReferences()
{
    const std::optional<QJsonArray> orders =
        ServerOrders::download(*m_server, u"repa1"_s, u"Demo-repa1"_s);
    if (!orders)
        return {u"(no sign-in)"_s};
    QStringList references;
    for (const QJsonValue& order : *orders) {
        // The back end numbers the orders it takes in from 1000001 on.
        const QString reference = order[u"reference"_s].toString();
        if (reference.size() == 7 && reference.startsWith(u"100000"_s))
            references.append(order[u"refprefix"_s].toString() + u':' + reference);
    }
    return references;
}

void tst_SyncScreenGone::screenGoesDuringARun_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("service"); // the service whose reply the back end holds
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("stillWaiting"); // orders on the device once the old run has ended

    const QString orders = u"Services/GetOrdersByRepId"_s;
    const QString intake = u"Services/CreateOrder"_s;
    QTest::newRow("reload, idle expiry") << u"load"_s << orders << u"hang"_s << u"idle"_s << 2;
    QTest::newRow("reload, ended session") << u"load"_s << orders << u"hang"_s << u"ended"_s << 2;
    QTest::newRow("upload, idle expiry") << u"upload"_s << intake << u"hang"_s << u"idle"_s << 2;
    QTest::newRow("upload, ended session") << u"upload"_s << intake << u"hang"_s << u"ended"_s << 2;
    // The first order is taken in at once and answered after the screen has gone: its removal
    // still completes, and the second is not sent by the run of a screen that is gone.
    QTest::newRow("upload answered after the screen went")
        << u"upload"_s << intake << u"delay:3000"_s << u"ended"_s << 1;
}

void tst_SyncScreenGone::screenGoesDuringARun()
{
    QFETCH(QString, run);
    QFETCH(QString, service);
    QFETCH(QString, fault);
    QFETCH(QString, trigger);
    QFETCH(int, stillWaiting);

    QVERIFY(startDriver());
    const QString ready = nextLine(180000);
    QVERIFY2(ready.startsWith(u"READY "_s), qPrintable(ready));
    const QStringList prepared = ready.mid(6).split(u' ');
    QCOMPARE(prepared.size(), 2);

    QVERIFY(m_server->setFault(service, fault));
    QCOMPARE(ask("run " + run.toUtf8() + ' ' + service.toUtf8(), 60000), u"HELD"_s);
    const QString replaced = ask("replace " + trigger.toUtf8(), 20000);
    QVERIFY2(replaced.startsWith(u"REPLACED "_s), qPrintable(replaced));
    // A main thread that waited for the run would never come back from the old screen.
    const QString gone = nextLine(30000);
    QVERIFY2(gone == u"GONE"_s,
             qPrintable(u"the application stopped answering as its Sync screen went: "_s + gone));
    QCOMPARE(ask("ping", 5000), u"pong"_s);

    // The next sign-in, on the fresh tab bar, while the old run may still wait for its reply.
    QCOMPARE(ask("login", 60000), u"SIGNED IN"_s);

    // Every order waiting is still there, or (taken in) on the back end, once; the run of the
    // screen that went sends nothing more.
    QStringList pending;
    for (const QDeadlineTimer settled(20000);; QTest::qWait(200)) {
        const QString answer = ask("pending", 10000);
        QVERIFY2(answer.startsWith(u"PENDING"_s), qPrintable(answer));
        pending = answer.mid(8).split(u' ', Qt::SkipEmptyParts);
        if (pending.size() <= stillWaiting || settled.hasExpired())
            break;
    }
    QCOMPARE(pending.size(), stillWaiting);
    for (const QString& id : std::as_const(pending))
        QVERIFY2(prepared.contains(id), qPrintable(id));
    QVERIFY(m_server->clearFaults());
    QCOMPARE(serverReferences().size(), prepared.size() - pending.size());

    // The next synchronisation sends the rest: each order once on the back end, none waiting.
    QCOMPARE(ask("sync", 180000), u"SYNCED 0"_s);
    const QStringList references = serverReferences();
    QCOMPARE(references.size(), prepared.size());
    QCOMPARE(QSet<QString>(references.cbegin(), references.cend()).size(), prepared.size());

    m_driver->write("quit\n");
    QVERIFY(m_driver->waitForFinished(30000));
    QCOMPARE(m_driver->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_driver->exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_SyncScreenGone)
#include "tst_SyncScreenGone.moc"
