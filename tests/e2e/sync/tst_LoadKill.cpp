#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqlStatement.h"
#include "security/DataFileContainer.h"
#include "security/SecuritySettings.h"
#include "store/StoreStack.h"
#include "support/DevServerProcess.h"
#include "sync/ReferenceDataLoad.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// A real application process is killed (SIGKILL, no clean-up of any kind) at points of a load:
// while downloading, while writing a data file, while importing. Afterwards every entity holds
// its rows from before or from after its own replacement, never a mix; every data file is the
// old or the new one; the store passes its integrity check; and the next start loads again.
class tst_LoadKill : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void killedAt_data();
    void killedAt();

private:
    struct Run
    {
        bool crashed = false;
        QString output;
        QString errors;
    };
    Run runDriver(const QString& killPoint = {});
    // Per entity: the row count and whether the marker row added before the load is there.
    QMap<QString, QPair<qint64, bool>> inspect(QString* integrity = nullptr);
    void addMarkers();
    QMap<QString, QByteArray> files() const;

    static QList<QPair<QString, QString>> markers();
    static QStringList entities();
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<QTemporaryDir> m_root;
};

// Every entity a load replaces, with the attribute its marker row carries.
QList<QPair<QString, QString>> tst_LoadKill::markers()
{
    return {{u"HealthCareProfessional"_s, u"firstname"_s},
            {u"Order"_s, u"reference"_s}, // a server copy: no projectcode
            {u"Product"_s, u"name"_s},
            {u"Allocation"_s, u"productname"_s},
            {u"AllocationHeader"_s, u"name"_s},
            {u"Rep"_s, u"firstname"_s},
            {u"Territory"_s, u"name"_s},
            {u"TerritoryFSA"_s, u"fsa"_s},
            {u"RepInventory"_s, u"lotcode"_s}};
}

QStringList tst_LoadKill::entities()
{
    QStringList names;
    for (const auto& [entity, key] : markers())
        names.append(entity);
    return names;
}

void tst_LoadKill::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    InstallationSettings::instance().clear();
    // One device for every row: each row's last load leaves the complete state for the next.
    m_root = std::make_unique<QTemporaryDir>();
    const Run first = runDriver();
    QVERIFY2(first.output == u"LOAD OK"_s, qPrintable(first.output + first.errors));
}

void tst_LoadKill::cleanup()
{
    Paths::setRoot(QString());
    UserDefaults::standard().setFilePath(QString());
}

tst_LoadKill::Run tst_LoadKill::runDriver(const QString& killPoint)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"QT_LOGGING_RULES"_s, u"kestrova.*.debug=false"_s);
    environment.remove(u"KESTROVA_CONFIG"_s);
    if (!killPoint.isEmpty())
        environment.insert(u"KESTROVA_KILL_AT"_s, killPoint);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SYNC_LOAD_DRIVER),
                  {m_root->path(), m_server->baseUrl().toString(), m_server->caFile()});
    Run run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QMap<QString, QPair<qint64, bool>> tst_LoadKill::inspect(QString* integrity)
{
    Paths::setRoot(m_root->path());
    QMap<QString, QPair<qint64, bool>> result;
    StoreStack stack;
    ManagedObjectContext* context = stack.managedObjectContext();
    if (context == nullptr)
        return result;
    for (const auto& [entity, key] : markers()) {
        FetchRequest marker(entity);
        marker.setPredicate(Predicate::equal(key, u"marker"_s));
        result.insert(entity, {context->countForFetchRequest(FetchRequest(entity)),
                               context->countForFetchRequest(marker) == 1});
    }
    FetchRequest disbursements(u"Order"_s);
    disbursements.setPredicate(Predicate::equal(u"status"_s, u"Disbursement"_s));
    result.insert(u"Disbursement"_s, {context->countForFetchRequest(disbursements), false});
    if (integrity != nullptr) {
        std::unique_ptr<SqlStatement> check =
            stack.persistentStoreCoordinator()->prepare(u"PRAGMA integrity_check"_s);
        *integrity = check && check->step() == SqlStatement::Step::Row
                         ? check->value(0, AttributeDescription::Kind::Text).toString()
                         : u"(no answer)"_s;
    }
    return result;
}

void tst_LoadKill::addMarkers()
{
    Paths::setRoot(m_root->path());
    StoreStack stack;
    ManagedObjectContext* context = stack.managedObjectContext();
    QVERIFY(context != nullptr);
    for (const auto& [entity, key] : markers()) {
        ManagedObject row = context->insertNewObject(entity);
        row.setValue(key, u"marker"_s);
    }
    QVERIFY(context->save());
}

QMap<QString, QByteArray> tst_LoadKill::files() const
{
    Paths::setRoot(m_root->path());
    QMap<QString, QByteArray> bytes;
    for (const ReferenceDataLoad::Item& item : ReferenceDataLoad::items(true)) {
        QFile file(DataFileContainer::dataFilePath(item.kind));
        if (file.open(QIODevice::ReadOnly))
            bytes.insert(item.kind, file.readAll());
    }
    return bytes;
}

void tst_LoadKill::killedAt_data()
{
    QTest::addColumn<QString>("point");
    QTest::addColumn<QStringList>("replaced"); // entities whose replacement was committed
    QTest::newRow("downloading") << u"download:ORDER"_s << QStringList();
    QTest::newRow("writing a file") << u"write:PRODUCT"_s << QStringList();
    QTest::newRow("importing HCPs") << u"import:HCP:0"_s << QStringList{u"AllocationHeader"_s};
    QTest::newRow("importing orders")
        << u"import:ORDER:10"_s << QStringList{u"AllocationHeader"_s, u"HealthCareProfessional"_s};
    QTest::newRow("importing allocations")
        << u"import:ALLOC:0"_s
        << QStringList{u"AllocationHeader"_s, u"HealthCareProfessional"_s, u"Order"_s,
                       u"Product"_s};
    QTest::newRow("importing postal areas") << u"import:FSA:30"_s
                                            << QStringList{u"AllocationHeader"_s,
                                                           u"HealthCareProfessional"_s,
                                                           u"Order"_s,
                                                           u"Product"_s,
                                                           u"Allocation"_s,
                                                           u"Rep"_s,
                                                           u"Territory"_s};
}

void tst_LoadKill::killedAt()
{
    QFETCH(QString, point);
    QFETCH(QStringList, replaced);
    const QString passPhrase = SecuritySettings::storagePivot();

    // After a complete load, a marker row in every entity: rows from before the next load.
    const QMap<QString, QPair<qint64, bool>> full = inspect();
    QVERIFY(full.value(u"HealthCareProfessional"_s).first > 0);
    addMarkers();
    const QMap<QString, QByteArray> before = files();
    QCOMPARE(before.size(), 10);

    const Run killed = runDriver(point);
    QVERIFY2(killed.crashed, qPrintable(killed.output));
    QVERIFY2(killed.errors.contains(u"killed at "_s + point), qPrintable(killed.errors));

    QString integrity;
    const QMap<QString, QPair<qint64, bool>> after = inspect(&integrity);
    QCOMPARE(integrity, u"ok"_s);
    for (const QString& entity : entities()) {
        const auto [rows, marked] = after.value(entity);
        if (replaced.contains(entity)) {
            // The order import removes the disbursement copies; the disbursement import, last
            // of all, brings them back.
            const qint64 expected =
                full.value(entity).first -
                (entity == u"Order"_s ? full.value(u"Disbursement"_s).first : 0);
            QCOMPARE(rows, expected);
            QVERIFY2(!marked, qPrintable(entity));
        } else {
            // As before: the complete earlier rows and the marker.
            QCOMPARE(rows, full.value(entity).first + 1);
            QVERIFY2(marked, qPrintable(entity));
        }
    }
    // Every data file is the old one or a whole new one.
    const QMap<QString, QByteArray> now = files();
    QCOMPARE(now.keys(), before.keys());
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const std::optional<QByteArray> plain = DataFileContainer::decrypt(it.value(), passPhrase);
        QVERIFY2(plain.has_value(), qPrintable(it.key()));
        QCOMPARE(*plain, DataFileContainer::decrypt(before.value(it.key()), passPhrase).value());
    }
    if (point.startsWith(u"write:"_s))
        QCOMPARE(now.value(point.mid(6)), before.value(point.mid(6)));

    // The application starts and loads again.
    const Run again = runDriver();
    QVERIFY2(again.output == u"LOAD OK"_s, qPrintable(again.output + again.errors));
    const QMap<QString, QPair<qint64, bool>> reloaded = inspect(&integrity);
    QCOMPARE(integrity, u"ok"_s);
    QCOMPARE(reloaded, full);
}

QTEST_GUILESS_MAIN(tst_LoadKill)
#include "tst_LoadKill.moc"
