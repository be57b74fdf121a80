#include "net/ServiceRequest.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqlStatement.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/PendingOrders.h"
#include "store/StoreStack.h"
#include "support/DevServerProcess.h"
#include "support/ServerOrders.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The back end numbers the orders it accepts from 1000001 on; its sample orders have other
// references (some longer ones begin alike).
bool isIntakeReference(const QString& reference)
{
    return reference.size() == 7 && reference.startsWith(u"100000"_s);
}
} // namespace

// A real application process is killed (SIGKILL) after the back end accepted its order and
// before the device saved the order's removal. The order is still waiting on the device; the
// next synchronisation sends it again, the back end answers the re-send as accepted without
// recording a second order, and the device then holds the server's one copy: nothing is lost
// and nothing is doubled.
class tst_UploadKill : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void killedBetweenAcceptanceAndRemoval();

private:
    struct Run
    {
        bool crashed = false;
        QString output;
        QString errors;
    };
    Run runDriver(const QString& mode, const QString& killPoint = {});
    // The references of the orders the back end holds for repa1.
    QStringList serverReferences();
    struct Device
    {
        QStringList pending; // iPadOrderId of the orders waiting for upload
        QStringList copies;  // "SR:NUMBER" of the server copies of uploaded orders
        int pendingLines = 0;
        QString integrity;
    };
    Device inspect();

    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_orderId;
};

void tst_UploadKill::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_root = std::make_unique<QTemporaryDir>();
    const Run prepared = runDriver(u"prepare"_s);
    QVERIFY2(prepared.output.startsWith(u"PREPARED "_s),
             qPrintable(prepared.output + prepared.errors));
    m_orderId = prepared.output.mid(9);
}

void tst_UploadKill::cleanup()
{
    Paths::setRoot(QString());
    ServiceRequest::setCookieProvider(nullptr);
}

tst_UploadKill::Run tst_UploadKill::runDriver(const QString& mode, const QString& killPoint)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"QT_LOGGING_RULES"_s, u"kestrova.*.debug=false"_s);
    environment.remove(u"KESTROVA_CONFIG"_s);
    if (!killPoint.isEmpty())
        environment.insert(u"KESTROVA_KILL_AT"_s, killPoint);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SYNC_UPLOAD_DRIVER),
                  {mode, m_root->path(), m_server->baseUrl().toString(), m_server->caFile()});
    Run run;
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QStringList tst_UploadKill::serverReferences()
{
    const std::optional<QJsonArray> orders =
        ServerOrders::download(*m_server, u"repa1"_s, u"Demo-repa1"_s);
    if (!orders)
        return {u"(no sign-in)"_s};
    QStringList references;
    for (const QJsonValue& order : *orders) {
        const QJsonObject o = order.toObject();
        if (isIntakeReference(o.value("reference"_L1).toString()))
            references.append(o.value("refprefix"_L1).toString() + u':' +
                              o.value("reference"_L1).toString());
    }
    return references;
}

tst_UploadKill::Device tst_UploadKill::inspect()
{
    Paths::setRoot(m_root->path());
    Device device;
    StoreStack stack;
    ManagedObjectContext* context = stack.managedObjectContext();
    for (const Order& order : ManagedObject::listAs<Order>(
             context->executeFetchRequest(PendingOrders::fetchRequest()))) {
        device.pending.append(order.iPadOrderId());
        device.pendingLines += int(order.toOrderDetails().size());
    }
    FetchRequest copies(Order::entityName());
    copies.setPredicate(Predicate::equal(u"refprefix"_s, u"SR"_s));
    for (const Order& copy : ManagedObject::listAs<Order>(context->executeFetchRequest(copies))) {
        if (isIntakeReference(copy.reference()))
            device.copies.append(copy.refprefix() + u':' + copy.reference());
    }
    std::unique_ptr<SqlStatement> check =
        stack.persistentStoreCoordinator()->prepare(u"PRAGMA integrity_check"_s);
    device.integrity = check && check->step() == SqlStatement::Step::Row
                           ? check->value(0, AttributeDescription::Kind::Text).toString()
                           : u"(no answer)"_s;
    return device;
}

void tst_UploadKill::killedBetweenAcceptanceAndRemoval()
{
    const Device prepared = inspect();
    QCOMPARE(prepared.pending, QStringList{m_orderId});
    const int lines = prepared.pendingLines;
    QVERIFY(lines > 0);

    const Run killed = runDriver(u"sync"_s, u"upload:before-removal"_s);
    QVERIFY2(killed.crashed, qPrintable(killed.output));
    QVERIFY2(killed.errors.contains(u"killed at upload:before-removal"_s),
             qPrintable(killed.errors));
    // The back end took the order; the device still has it, whole.
    QCOMPARE(serverReferences(), QStringList{u"SR:1000001"_s});
    const Device afterKill = inspect();
    QCOMPARE(afterKill.integrity, u"ok"_s);
    QCOMPARE(afterKill.pending, QStringList{m_orderId});
    QCOMPARE(afterKill.pendingLines, lines);
    QVERIFY(afterKill.copies.isEmpty());

    // The next synchronisation sends it again: accepted alike, recorded once.
    const Run again = runDriver(u"sync"_s);
    QVERIFY2(again.output == u"SYNCED 0"_s, qPrintable(again.output + again.errors));
    QCOMPARE(serverReferences(), QStringList{u"SR:1000001"_s});
    const Device synced = inspect();
    QCOMPARE(synced.integrity, u"ok"_s);
    QVERIFY(synced.pending.isEmpty());
    QCOMPARE(synced.copies, QStringList{u"SR:1000001"_s});
}

QTEST_GUILESS_MAIN(tst_UploadKill)
#include "tst_UploadKill.moc"
