#include "platform/foundation/Paths.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqlStatement.h"
#include "request_form/TemplateCreation.h"
#include "store/ActiveOrder.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/OrderTemplate.h"
#include "store/OrderTemplateLine.h"
#include "store/OrderVocabulary.h"
#include "store/StoreStack.h"
#include "support/DevServerProcess.h"
#include "support/PendingOrderMaker.h"
#include "support/ServerOrders.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

// The crash campaign. A real application process (crash_driver) runs one step of a scenario
// against the development back end and is killed with SIGKILL before its Nth store call or web
// call, N drawn from a seeded generator and printed; then it is started again on the same
// device. After every kill the store passes its integrity check, every entity the scenario
// replaces holds its rows from before or from after (never a mix), no order line is without its
// order, and no order waiting on the device (OFFLINE, ERROR) or kept as a draft is lost. After
// the restart the step completes; for the upload, a second synchronisation leaves exactly one
// server copy of every order and none pending. The request form's saves (an order sent online,
// one saved offline, a draft, the reopened draft replaced, a template deleted) start every kill
// from one copied device and must leave it as before the step or as after it, whole: the new
// order with all its lines and its allocations' stock lowered, or none of it; the restart there
// is a synchronisation, with the same checks as the upload's.
//
// KESTROVA_CRASH_RUNS sets the kills per scenario (50 by default, the size CI runs);
// KESTROVA_CRASH_SEED repeats a campaign (each scenario prints the seed it used).
class tst_CrashCampaign : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void campaign_data();
    void campaign();

private:
    // What a scenario puts on the device before each kill and what it checks after it.
    enum class Scenario {
        ReferenceDataLoad, // a full reload over a complete earlier load
        Upload,            // a synchronisation with orders waiting
        NewUserWipe,       // another representative signs in on a device full of data
        // The request form's saves, each from the same device: an order, its lines and its
        // allocations' decrement stored together; a draft; the reopened draft replaced by the
        // new one; the template deleted with its lines.
        OnlineOrder,
        OfflineOrder,
        Draft,
        DraftReplaced,
        TemplateDeleted,
    };

    struct Launch
    {
        QString root;
        QString user;
        QString step;
        QString killPoint;
    };
    struct Run
    {
        bool crashed = false;
        QString output;
        QString errors;
        qint64 storeCalls = 0;
        qint64 requests = 0;
    };
    struct Device
    {
        QString integrity;
        QMap<QString, qint64> rows;     // per replaced entity
        QMap<QString, bool> marked;     // per replaced entity: the marker row is there
        QMap<QString, int> localOrders; // iPadOrderId -> lines, for OFFLINE, ERROR and DRAFT
        qint64 orphanLines = -1;
        QString credentialsUser; // the enciphered user name of the credentials record
        QStringList copies;      // "SR:NUMBER" of the server copies of uploaded orders
        // The request form's records: iPadOrderId -> "projectcode lines" of every order made
        // on the device (OFFLINE, ERROR, DRAFT, and TEMP for one the back end took); each
        // allocation's stock; template name -> lines; template lines without their template.
        QMap<QString, QString> madeOrders;
        QStringList allocations;
        QMap<QString, int> templates;
        qint64 orphanTemplateLines = -1;
    };
    // One device of the campaign, with the representative whose data it holds.
    struct Lane
    {
        QString owner; // whose reference data and orders the device holds
        QString user;  // who signs in for the step
        QString root;
        QString snapshot; // the device before the step (the wipe starts from it each time)
        Device full;      // after the first complete load, with the orders of its own
        QMap<QString, int> localOrders; // what must never be lost
        QString draft;
        QString newUser;       // the credentials after a completed step
        int uploaded = 0;      // orders the back end holds for the owner
        qint64 storeCalls = 0; // the kills are drawn from the first ... store calls
        qint64 requests = 0;   // ... and web calls of the step
    };

    QList<Run> runDrivers(const QList<Launch>& launches);
    // The form's scenarios: every kill starts from the same device.
    void formCampaign(Scenario kind, const QString& step, const QStringList& points,
                      const QString& tag, quint32 seed);
    static bool plantTemplate(const QString& root);
    static Device inspect(const QString& root);
    static void addMarkers(const QString& root, const Device& device);
    // Local orders saved on the device: count waiting for upload and one draft; their ids.
    static QStringList plantOrders(const QString& root, int waiting, bool draft);
    int serverOrders(const QString& user);
    static bool copyTree(const QString& from, const QString& to);

    static QList<QPair<QString, QString>> markers();

    std::unique_ptr<DevServerProcess> m_server;
};

namespace {
QString passwordOf(const QString& user)
{
    return u"Demo-"_s + user;
}

int crashRuns()
{
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("KESTROVA_CRASH_RUNS", &ok);
    return ok && runs > 0 ? runs : 50;
}

quint32 campaignSeed(int row)
{
    bool ok = false;
    const qint64 seed = qEnvironmentVariable("KESTROVA_CRASH_SEED").toLongLong(&ok);
    if (ok)
        return quint32(seed) + quint32(row);
    return QRandomGenerator::global()->generate();
}

QString scalarText(PersistentStoreCoordinator* coordinator, const QString& sql)
{
    std::unique_ptr<SqlStatement> statement = coordinator->prepare(sql);
    if (!statement || statement->step() != SqlStatement::Step::Row)
        return u"(no answer)"_s;
    return statement->value(0, AttributeDescription::Kind::Text).toString();
}
} // namespace

// Every entity a load replaces, with the attribute its marker row carries.
QList<QPair<QString, QString>> tst_CrashCampaign::markers()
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

void tst_CrashCampaign::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void tst_CrashCampaign::cleanupTestCase()
{
    if (m_server)
        QVERIFY(m_server->stop());
}

void tst_CrashCampaign::cleanup()
{
    Paths::setRoot(QString());
}

QList<tst_CrashCampaign::Run> tst_CrashCampaign::runDrivers(const QList<Launch>& launches)
{
    // The devices run side by side, each process on its own folders.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const Launch& launch : launches) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"QT_LOGGING_RULES"_s, u"kestrova.*=false"_s);
        environment.remove(u"KESTROVA_CONFIG"_s);
        if (!launch.killPoint.isEmpty())
            environment.insert(u"KESTROVA_KILL_AT"_s, launch.killPoint);
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(CRASH_DRIVER),
                       {launch.root, m_server->baseUrl().toString(), m_server->caFile(),
                        launch.user, passwordOf(launch.user), launch.step});
        processes.push_back(std::move(process));
    }
    QList<Run> runs;
    for (const std::unique_ptr<QProcess>& process : processes) {
        if (!process->waitForFinished(180000)) {
            process->kill();
            process->waitForFinished();
        }
        Run run;
        run.crashed = process->exitStatus() == QProcess::CrashExit;
        run.output = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
        run.errors = QString::fromUtf8(process->readAllStandardError());
        static const QRegularExpression calls(u"CALLS store=(\\d+) request=(\\d+)"_s);
        const QRegularExpressionMatch match = calls.match(run.output);
        if (match.hasMatch()) {
            run.storeCalls = match.captured(1).toLongLong();
            run.requests = match.captured(2).toLongLong();
            run.output = run.output.left(match.capturedStart()).trimmed();
        }
        runs.append(run);
    }
    return runs;
}

tst_CrashCampaign::Device tst_CrashCampaign::inspect(const QString& root)
{
    Paths::setRoot(root);
    Device device;
    StoreStack stack;
    ManagedObjectContext* context = stack.managedObjectContext();
    PersistentStoreCoordinator* store = stack.persistentStoreCoordinator();
    if (!stack.isStoreOpen())
        return device;
    device.integrity = scalarText(store, u"PRAGMA integrity_check"_s);
    for (const auto& [entity, key] : markers()) {
        FetchRequest marker(entity);
        marker.setPredicate(Predicate::equal(key, u"marker"_s));
        device.rows.insert(entity, context->countForFetchRequest(FetchRequest(entity)));
        device.marked.insert(entity, context->countForFetchRequest(marker) > 0);
    }
    device.orphanLines =
        scalarText(store, u"SELECT count(*) FROM \"OrderLineItem\" WHERE \"toOrderHeader\" IS "
                          u"NULL OR \"toOrderHeader\" NOT IN (SELECT \"Z_PK\" FROM \"Order\")"_s)
            .toLongLong();
    FetchRequest local(Order::entityName());
    local.setPredicate(Predicate::in(u"projectcode"_s, {OrderVocabulary::projectCodeOffline(),
                                                        OrderVocabulary::projectCodeError(),
                                                        OrderVocabulary::projectCodeDraft()}));
    for (const Order& order : ManagedObject::listAs<Order>(context->executeFetchRequest(local)))
        device.localOrders.insert(order.iPadOrderId(), int(order.toOrderDetails().size()));
    FetchRequest made(Order::entityName());
    made.setPredicate(
        Predicate::in(u"projectcode"_s,
                      {OrderVocabulary::projectCodeOffline(), OrderVocabulary::projectCodeError(),
                       OrderVocabulary::projectCodeDraft(), OrderVocabulary::projectCodeTemp()}));
    for (const Order& order : ManagedObject::listAs<Order>(context->executeFetchRequest(made)))
        device.madeOrders.insert(order.iPadOrderId(),
                                 order.projectcode() + u' ' +
                                     QString::number(order.toOrderDetails().size()));
    for (const ManagedObject& allocation :
         context->executeFetchRequest(FetchRequest(u"Allocation"_s))) {
        QStringList values;
        for (const char* name : {"territoryid", "productid", "avail_allocation", "avail_inventory",
                                 "quantity_used", "percentage_used"})
            values.append(allocation.value(QLatin1String(name)).toString());
        device.allocations.append(values.join(u'|'));
    }
    device.allocations.sort();
    for (const ManagedObject& saved :
         context->executeFetchRequest(FetchRequest(u"OrderTemplate"_s)))
        device.templates.insert(saved.value(u"templatename"_s).toString(),
                                int(OrderTemplate(saved).toOrdTempDetails().size()));
    device.orphanTemplateLines =
        scalarText(store, u"SELECT count(*) FROM \"OrderTemplateLine\" WHERE \"toOrdTempHdr\" "
                          u"IS NULL OR \"toOrdTempHdr\" NOT IN (SELECT \"Z_PK\" FROM "
                          u"\"OrderTemplate\")"_s)
            .toLongLong();
    device.credentialsUser =
        scalarText(store, u"SELECT \"username\" FROM \"Tokenized_Credentials\" LIMIT 1"_s);
    FetchRequest copies(Order::entityName());
    copies.setPredicate(Predicate::equal(u"refprefix"_s, u"SR"_s));
    for (const Order& copy : ManagedObject::listAs<Order>(context->executeFetchRequest(copies))) {
        if (copy.reference().startsWith(u"100"_s) && copy.reference().size() == 7)
            device.copies.append(copy.refprefix() + u':' + copy.reference());
    }
    return device;
}

void tst_CrashCampaign::addMarkers(const QString& root, const Device& device)
{
    Paths::setRoot(root);
    StoreStack stack;
    ManagedObjectContext* context = stack.managedObjectContext();
    for (const auto& [entity, key] : markers()) {
        if (device.marked.value(entity))
            continue; // still there from before: one marker per entity
        ManagedObject row = context->insertNewObject(entity);
        row.setValue(key, u"marker"_s);
    }
    QVERIFY(context->save());
}

QStringList tst_CrashCampaign::plantOrders(const QString& root, int waiting, bool draft)
{
    Paths::setRoot(root);
    StoreStack stack;
    ManagedObjectContext* context = stack.managedObjectContext();
    QStringList ids;
    for (int i = 0; i < waiting + (draft ? 1 : 0); ++i) {
        Order order = PendingOrderMaker::offlineOrder(*context, i % 3, 1 + i % 3);
        if (order.isNull())
            return {};
        if (i == waiting) {
            order.setProjectcode(OrderVocabulary::projectCodeDraft());
            order.setStatus(OrderVocabulary::statusDraft());
        } else if (i % 2 == 1) {
            // Refused once before, waiting to be sent again.
            order.setProjectcode(OrderVocabulary::projectCodeError());
            order.setRefprefix(OrderVocabulary::errorRefprefix());
            order.setReference(OrderVocabulary::errorReference());
        }
        ids.append(order.iPadOrderId());
    }
    if (!context->save())
        return {};
    return ids;
}

bool tst_CrashCampaign::plantTemplate(const QString& root)
{
    // Saved from the form as the representative does: the request map's ship-to values and
    // one line per working line.
    Paths::setRoot(root);
    StoreStack stack;
    ManagedObjectContext* context = stack.managedObjectContext();
    const QList<ManagedObject> allocations =
        context->executeFetchRequest(FetchRequest(u"Allocation"_s));
    const QList<ManagedObject> hcps =
        context->executeFetchRequest(FetchRequest(u"HealthCareProfessional"_s));
    if (allocations.size() < 2 || hcps.isEmpty())
        return false;
    QList<ActiveOrder> lines;
    for (int i = 0; i < 2; ++i) {
        ActiveOrder line(context->insertNewObject(ActiveOrder::entityName()));
        line.setValue(u"productid"_s, allocations.at(i).value(u"productid"_s));
        line.setValue(u"productname"_s, allocations.at(i).value(u"productname"_s));
        line.setValue(u"user_input"_s, qint64(i + 1));
        lines.append(line);
    }
    const QMap<QString, QString> values{
        {u"ShipToId"_s, hcps.first().value(u"identitymanagerid"_s).toString()},
        {u"ShippingFirstName"_s, hcps.first().value(u"firstname"_s).toString()},
        {u"ShippingLastName"_s, hcps.first().value(u"lastname"_s).toString()}};
    if (!TemplateCreation::createTemplate(*context, u"Crash template"_s, values,
                                          {u""_s, u"Ground"_s,
                                           allocations.first().value(u"territoryid"_s).toString(),
                                           QDateTime::currentDateTime()},
                                          lines))
        return false;
    for (const ActiveOrder& line : lines)
        context->deleteObject(line);
    return context->save();
}

int tst_CrashCampaign::serverOrders(const QString& user)
{
    // The orders the back end took from a representative come back in their order download.
    const std::optional<QJsonArray> orders =
        ServerOrders::download(*m_server, user, passwordOf(user));
    if (!orders)
        return -1;
    QSet<QString> references;
    int taken = 0;
    for (const QJsonValue& order : *orders) {
        const QJsonObject o = order.toObject();
        const QString reference = o.value("reference"_L1).toString();
        if (reference.startsWith(u"100"_s) && reference.size() == 7) {
            references.insert(reference);
            ++taken;
        }
    }
    // A reference given twice would be an order recorded twice.
    return references.size() == taken ? taken : -1;
}

bool tst_CrashCampaign::copyTree(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    if (!QDir().mkpath(to))
        return false;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
        QFile::setPermissions(target, it.fileInfo().permissions());
    }
    return true;
}

void tst_CrashCampaign::campaign_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QString>("step");       // the driver's step
    QTest::addColumn<QStringList>("points"); // the kinds of kill point, taken in turn
    // One row per scenario.
    QTest::newRow("load") << int(Scenario::ReferenceDataLoad) << u"load"_s
                          << QStringList{u"store"_s, u"request"_s};
    QTest::newRow("upload") << int(Scenario::Upload) << u"sync"_s
                            << QStringList{u"upload:accepted"_s, u"store"_s, u"request"_s};
    QTest::newRow("wipe") << int(Scenario::NewUserWipe) << u"signin"_s
                          << QStringList{u"store"_s, u"store"_s, u"request"_s};
    QTest::newRow("online") << int(Scenario::OnlineOrder) << u"online"_s
                            << QStringList{u"store"_s, u"request"_s, u"store"_s};
    QTest::newRow("offline") << int(Scenario::OfflineOrder) << u"offline"_s
                             << QStringList{u"store"_s};
    QTest::newRow("draft") << int(Scenario::Draft) << u"draft"_s << QStringList{u"store"_s};
    QTest::newRow("replace") << int(Scenario::DraftReplaced) << u"replace"_s
                             << QStringList{u"store"_s};
    QTest::newRow("untemplate") << int(Scenario::TemplateDeleted) << u"untemplate"_s
                                << QStringList{u"store"_s};
}

void tst_CrashCampaign::campaign()
{
    QFETCH(int, scenario);
    QFETCH(QString, step);
    QFETCH(QStringList, points);
    const auto kind = Scenario(scenario);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const quint32 seed = campaignSeed(int(qHash(tag) % 1000));
    QRandomGenerator random(seed);
    std::printf("crash campaign %s: seed %u\n", qPrintable(tag), seed);
    std::fflush(stdout);
    if (kind >= Scenario::OnlineOrder) {
        formCampaign(kind, step, points, tag, seed);
        return;
    }
    const QString completed = kind == Scenario::ReferenceDataLoad ? u"LOAD OK"_s
                              : kind == Scenario::Upload          ? u"SYNCED 0"_s
                                                                  : u"SIGNED IN"_s;

    // Two devices side by side, one per demo representative (the wipe signs the other in).
    QTemporaryDir workspace;
    QList<Lane> lanes(2);
    lanes[0].owner = u"repa1"_s;
    lanes[1].owner = u"repa2"_s;
    QList<Launch> launches;
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        Lane& lane = lanes[i];
        lane.user = kind == Scenario::NewUserWipe ? lanes[1 - i].owner : lane.owner;
        lane.root = workspace.filePath(u"device%1"_s.arg(i));
        lane.snapshot = workspace.filePath(u"snapshot%1"_s.arg(i));
        QVERIFY(QDir().mkpath(lane.root));
        launches.append({lane.root, lane.owner, u"load"_s, {}});
    }
    int runs = 0;
    // Each device after a complete load of its owner's reference data, with orders of its own:
    // two waiting for upload (OFFLINE, ERROR) and a draft.
    const QList<Run> firsts = runDrivers(launches);
    runs += int(firsts.size());
    launches.clear();
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        Lane& lane = lanes[i];
        QVERIFY2(firsts[i].output == u"LOAD OK"_s, qPrintable(firsts[i].output + firsts[i].errors));
        QCOMPARE(plantOrders(lane.root, 2, true).size(), 3);
        lane.full = inspect(lane.root);
        QCOMPARE(lane.full.integrity, u"ok"_s);
        QCOMPARE(lane.full.orphanLines, 0);
        QVERIFY(lane.full.rows.value(u"HealthCareProfessional"_s) > 0);
        lane.localOrders = lane.full.localOrders;
        QVERIFY(copyTree(lane.root, lane.snapshot));
        if (kind == Scenario::ReferenceDataLoad)
            addMarkers(lane.root, lane.full);
        launches.append({lane.root, lane.user, step, {}});
    }

    // The length of the step, from which the kill points are drawn.
    const QList<Run> measures = runDrivers(launches);
    runs += int(measures.size());
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        Lane& lane = lanes[i];
        const Run& measure = measures[i];
        QVERIFY2(measure.output == completed, qPrintable(measure.output + measure.errors));
        QVERIFY(measure.storeCalls > 0 && measure.requests > 0);
        const Device after = inspect(lane.root);
        QCOMPARE(after.integrity, u"ok"_s);
        lane.newUser = after.credentialsUser;
        lane.storeCalls = measure.storeCalls;
        lane.requests = measure.requests;
        if (kind == Scenario::Upload) {
            // The kills of a synchronisation land in its upload, not in the reload after it.
            lane.storeCalls = qMax<qint64>(1, measure.storeCalls - firsts[i].storeCalls + 20);
            lane.requests = qMax<qint64>(1, measure.requests - firsts[i].requests + 1);
            lane.uploaded = serverOrders(lane.owner);
            QCOMPARE(lane.uploaded, 2);
            lane.localOrders = after.localOrders; // the draft stays
            QCOMPARE(lane.localOrders.size(), 1);
            lane.draft = lane.localOrders.firstKey();
        }
        std::printf("crash campaign %s: the step makes %lld store calls and %lld web calls; "
                    "kills drawn from the first %lld and %lld\n",
                    qPrintable(tag), static_cast<long long>(measure.storeCalls),
                    static_cast<long long>(measure.requests),
                    static_cast<long long>(lane.storeCalls), static_cast<long long>(lane.requests));
    }
    std::fflush(stdout);

    const int kills = crashRuns();
    constexpr int restartEvery = 10; // kills between two restarts that must complete
    constexpr int waiting = 3;       // orders waiting at each kill of the upload: j of 3
    int lost = 0;
    int ended = 0; // runs that ended before the drawn call
    for (int k = 0; k < kills;) {
        // One kill per device, side by side.
        QStringList what;
        QList<Device> before;
        launches.clear();
        for (Lane& lane : lanes) {
            if (k + int(launches.size()) == kills)
                break;
            const int n = k + int(launches.size());
            const QString pointKind = points.at(n % points.size());
            QString point;
            if (pointKind == u"upload:accepted"_s) {
                point = pointKind + u'#' + QString::number(1 + (n / int(points.size())) % waiting);
            } else {
                const qint64 length = pointKind == u"store"_s ? lane.storeCalls : lane.requests;
                point = pointKind + u'#' + QString::number(1 + random.bounded(quint32(length)));
            }
            what.append(u"%1, kill %2 at %3 (%4)"_s.arg(tag).arg(n + 1).arg(point, lane.root));

            // The device as the scenario wants it before the step.
            if (kind == Scenario::ReferenceDataLoad) {
                addMarkers(lane.root, inspect(lane.root));
            } else if (kind == Scenario::Upload) {
                const int pendingNow = int(inspect(lane.root).localOrders.size()) - 1;
                const QStringList planted = plantOrders(lane.root, waiting - pendingNow, false);
                QCOMPARE(planted.size(), waiting - pendingNow);
                const Device now = inspect(lane.root);
                for (const QString& id : planted)
                    lane.localOrders.insert(id, now.localOrders.value(id));
            } else {
                QVERIFY(copyTree(lane.snapshot, lane.root));
            }
            before.append(inspect(lane.root));
            launches.append({lane.root, lane.user, step, point});
        }
        const QList<Run> killed = runDrivers(launches);
        runs += int(killed.size());

        for (qsizetype i = 0; i < killed.size(); ++i) {
            Lane& lane = lanes[i];
            const QString& where = what.at(i);
            if (!killed[i].crashed) {
                // The run ended before the drawn call (a run can be shorter than the measured).
                ++ended;
                QVERIFY2(killed[i].output == completed,
                         qPrintable(where + u": "_s + killed[i].output + killed[i].errors));
            }
            const Device now = inspect(lane.root);
            QVERIFY2(now.integrity == u"ok"_s, qPrintable(where + u": "_s + now.integrity));
            QVERIFY2(now.orphanLines == 0, qPrintable(where + u": a line without its order"_s));

            // Nothing waiting or kept as a draft is lost: each is on the device with every
            // line, or (uploaded) the back end took it. The new-user wipe takes the earlier
            // representative's orders only with everything else.
            const bool wiped = kind == Scenario::NewUserWipe && now.credentialsUser == lane.newUser;
            int gone = 0;
            for (auto it = lane.localOrders.cbegin(); it != lane.localOrders.cend() && !wiped;
                 ++it) {
                const bool there = now.localOrders.contains(it.key());
                gone += there ? 0 : 1;
                if ((there && now.localOrders.value(it.key()) != it.value()) ||
                    (!there && (kind != Scenario::Upload || it.key() == lane.draft))) {
                    ++lost;
                    QFAIL(qPrintable(where + u": order lost or cut "_s + it.key()));
                }
            }

            if (kind == Scenario::ReferenceDataLoad) {
                // Every entity is as before (with its marker) or wholly replaced.
                for (const auto& [entity, key] : markers()) {
                    const qint64 rows = now.rows.value(entity);
                    const QString detail = where + u": "_s + entity + u' ' + QString::number(rows);
                    if (now.marked.value(entity)) {
                        QVERIFY2(rows == before[i].rows.value(entity), qPrintable(detail));
                    } else if (entity == u"Order"_s) {
                        // Between the order import and the disbursement import the
                        // disbursement copies are away.
                        QVERIFY2(rows > lane.localOrders.size() &&
                                     rows <= lane.full.rows.value(entity),
                                 qPrintable(detail));
                    } else {
                        QVERIFY2(rows == lane.full.rows.value(entity), qPrintable(detail));
                    }
                }
            } else if (kind == Scenario::NewUserWipe) {
                // The earlier representative's device whole, or the new one's: never a mix.
                if (wiped) {
                    for (const auto& [entity, key] : markers())
                        QVERIFY2(now.rows.value(entity) == 0, qPrintable(where + u' ' + entity));
                    QVERIFY2(now.localOrders.isEmpty(), qPrintable(where));
                } else {
                    QVERIFY2(now.credentialsUser == lane.full.credentialsUser, qPrintable(where));
                    QVERIFY2(now.rows == lane.full.rows, qPrintable(where));
                }
            } else {
                // An order gone from the device was taken by the back end.
                QVERIFY2(serverOrders(lane.owner) >= lane.uploaded + gone, qPrintable(where));
            }
        }
        const int before10 = k / restartEvery;
        k += int(killed.size());
        if (k / restartEvery == before10 && k != kills)
            continue;

        // The restarted applications complete the step.
        launches.clear();
        for (const Lane& lane : lanes)
            launches.append({lane.root, lane.user, step, {}});
        const QList<Run> again = runDrivers(launches);
        runs += int(again.size());
        for (qsizetype i = 0; i < again.size(); ++i) {
            Lane& lane = lanes[i];
            QVERIFY2(
                again[i].output == completed,
                qPrintable(u"%1, restart after kill %2 (%3): "_s.arg(tag).arg(k).arg(lane.root) +
                           again[i].output + again[i].errors));
            const Device done = inspect(lane.root);
            QCOMPARE(done.integrity, u"ok"_s);
            QCOMPARE(done.orphanLines, 0);
            if (kind == Scenario::ReferenceDataLoad) {
                QCOMPARE(done.rows, lane.full.rows);
                QCOMPARE(done.localOrders, lane.localOrders);
            } else if (kind == Scenario::NewUserWipe) {
                QCOMPARE(done.credentialsUser, lane.newUser);
                for (const auto& [entity, key] : markers())
                    QCOMPARE(done.rows.value(entity), 0);
            } else {
                // A second synchronisation: every order once on the back end, none waiting.
                for (auto it = lane.localOrders.begin(); it != lane.localOrders.end();) {
                    if (it.key() == lane.draft) {
                        ++it;
                        continue;
                    }
                    ++lane.uploaded;
                    it = lane.localOrders.erase(it);
                }
                QCOMPARE(done.localOrders, lane.localOrders); // the draft
                QCOMPARE(serverOrders(lane.owner), lane.uploaded);
                QCOMPARE(done.copies.size(), lane.uploaded);
                QCOMPARE(QSet<QString>(done.copies.cbegin(), done.copies.cend()).size(),
                         lane.uploaded);
            }
        }
    }
    const QString summary =
        u"crash campaign %1: runs %2, kills %3 (and %4 runs ended before the drawn call), "
        u"faults injected %5, %6 lost, seed %7"_s.arg(tag)
            .arg(runs)
            .arg(kills - ended)
            .arg(ended)
            .arg(kills)
            .arg(lost)
            .arg(seed);
    std::printf("%s\n", qPrintable(summary));
    std::fflush(stdout);
}

void tst_CrashCampaign::formCampaign(Scenario kind, const QString& step, const QStringList& points,
                                     const QString& tag, quint32 seed)
{
    QRandomGenerator random(seed);
    const QString completed = kind == Scenario::TemplateDeleted ? u"DELETED"_s : u"STORED"_s;
    const auto newOnes = [](const Device& now, const Device& from) {
        QMap<QString, QString> fresh;
        for (auto it = now.madeOrders.cbegin(); it != now.madeOrders.cend(); ++it) {
            if (!from.madeOrders.contains(it.key()))
                fresh.insert(it.key(), it.value());
        }
        return fresh;
    };
    const auto waiting = [](const Device& device) {
        QStringList ids;
        for (auto it = device.madeOrders.cbegin(); it != device.madeOrders.cend(); ++it) {
            if (!it.value().startsWith(OrderVocabulary::projectCodeDraft() + u' '))
                ids.append(it.key());
        }
        return ids;
    };

    // Each device after a complete load of its owner's reference data with orders of its own
    // (two waiting for upload, a draft) and a template: the device every kill starts from.
    QTemporaryDir workspace;
    struct FormLane
    {
        QString owner;
        QString root;
        QString snapshot;
        Device start; // the device before the step
        Device done;  // after the step, run to its end once
        QString draft;
        qint64 storeCalls = 0;
        qint64 requests = 0;
        QSet<QString> sent; // orders of the device the back end holds
        int onServer = 0;
    };
    QList<FormLane> lanes(2);
    lanes[0].owner = u"repa1"_s;
    lanes[1].owner = u"repa2"_s;
    QList<Launch> launches;
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        lanes[i].root = workspace.filePath(u"device%1"_s.arg(i));
        lanes[i].snapshot = workspace.filePath(u"snapshot%1"_s.arg(i));
        QVERIFY(QDir().mkpath(lanes[i].root));
        launches.append({lanes[i].root, lanes[i].owner, u"load"_s, {}});
    }
    int runs = 0;
    const QList<Run> firsts = runDrivers(launches);
    runs += int(firsts.size());
    launches.clear();
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        FormLane& lane = lanes[i];
        QVERIFY2(firsts[i].output == u"LOAD OK"_s, qPrintable(firsts[i].output + firsts[i].errors));
        QCOMPARE(plantOrders(lane.root, 2, true).size(), 3);
        QVERIFY(plantTemplate(lane.root));
        lane.start = inspect(lane.root);
        QCOMPARE(lane.start.integrity, u"ok"_s);
        QCOMPARE(lane.start.madeOrders.size(), 3);
        QCOMPARE(lane.start.templates.value(u"Crash template"_s), 2);
        for (auto it = lane.start.madeOrders.cbegin(); it != lane.start.madeOrders.cend(); ++it) {
            if (it.value().startsWith(OrderVocabulary::projectCodeDraft() + u' '))
                lane.draft = it.key();
        }
        QVERIFY(!lane.draft.isEmpty());
        QVERIFY(copyTree(lane.root, lane.snapshot));
        launches.append({lane.root, lane.owner, step, {}});
    }

    // The step run to its end: the state a kill may leave instead of the one before, and the
    // length of the step, from which the kill points are drawn.
    const QList<Run> measures = runDrivers(launches);
    runs += int(measures.size());
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        FormLane& lane = lanes[i];
        const Run& measure = measures[i];
        QVERIFY2(measure.output == completed, qPrintable(measure.output + measure.errors));
        QVERIFY(measure.storeCalls > 0);
        lane.done = inspect(lane.root);
        QCOMPARE(lane.done.integrity, u"ok"_s);
        const QMap<QString, QString> fresh = newOnes(lane.done, lane.start);
        if (kind == Scenario::TemplateDeleted) {
            QVERIFY(fresh.isEmpty());
            QVERIFY(!lane.done.templates.contains(u"Crash template"_s));
        } else {
            // One new order with its lines: the two with a quantity, every line for a draft.
            QCOMPARE(fresh.size(), 1);
            const QString expected = kind == Scenario::OnlineOrder    ? u"TEMP 2"_s
                                     : kind == Scenario::OfflineOrder ? u"OFFLINE 2"_s
                                                                      : u"DRAFT 3"_s;
            QCOMPARE(fresh.first(), expected);
            QCOMPARE(lane.done.madeOrders.contains(lane.draft), kind != Scenario::DraftReplaced);
            // The stock follows an order at once, and a draft not at all.
            const bool lowers = kind == Scenario::OnlineOrder || kind == Scenario::OfflineOrder;
            QCOMPARE(lane.done.allocations != lane.start.allocations, lowers);
        }
        if (kind == Scenario::OnlineOrder)
            QVERIFY(measure.requests > 0);
        lane.storeCalls = measure.storeCalls;
        lane.requests = qMax<qint64>(1, measure.requests);
        lane.onServer = serverOrders(lane.owner);
        QVERIFY(lane.onServer >= 0);
        std::printf("crash campaign %s: the step makes %lld store calls and %lld web calls\n",
                    qPrintable(tag), static_cast<long long>(measure.storeCalls),
                    static_cast<long long>(measure.requests));
    }
    std::fflush(stdout);

    const int kills = crashRuns();
    constexpr int restartEvery = 10;
    int lost = 0;
    int ended = 0;
    for (int k = 0; k < kills;) {
        QStringList what;
        launches.clear();
        for (FormLane& lane : lanes) {
            if (k + int(launches.size()) == kills)
                break;
            const int n = k + int(launches.size());
            const QString pointKind = points.at(n % points.size());
            const qint64 length = pointKind == u"store"_s ? lane.storeCalls : lane.requests;
            const QString point =
                pointKind + u'#' + QString::number(1 + random.bounded(quint32(length)));
            what.append(u"%1, kill %2 at %3 (%4)"_s.arg(tag).arg(n + 1).arg(point, lane.root));
            QVERIFY(copyTree(lane.snapshot, lane.root));
            launches.append({lane.root, lane.owner, step, point});
        }
        const QList<Run> killed = runDrivers(launches);
        runs += int(killed.size());

        for (qsizetype i = 0; i < killed.size(); ++i) {
            FormLane& lane = lanes[i];
            const QString& where = what.at(i);
            if (!killed[i].crashed) {
                ++ended;
                QVERIFY2(killed[i].output == completed,
                         qPrintable(where + u": "_s + killed[i].output + killed[i].errors));
            }
            const Device now = inspect(lane.root);
            QVERIFY2(now.integrity == u"ok"_s, qPrintable(where + u": "_s + now.integrity));
            QVERIFY2(now.orphanLines == 0, qPrintable(where + u": a line without its order"_s));
            QVERIFY2(now.orphanTemplateLines == 0,
                     qPrintable(where + u": a template line without its template"_s));

            // The step's work is there whole, or not at all: the new order with every line and
            // the stock lowered for it, the reopened draft gone for its replacement, the
            // template gone with its lines.
            const QMap<QString, QString> fresh = newOnes(now, lane.start);
            const QMap<QString, QString> whole = newOnes(lane.done, lane.start);
            const bool stepDone = kind == Scenario::TemplateDeleted
                                      ? !now.templates.contains(u"Crash template"_s)
                                      : !fresh.isEmpty();
            const Device& expected = stepDone ? lane.done : lane.start;
            QVERIFY2(fresh.size() <= 1, qPrintable(where + u": more than one new order"_s));
            if (stepDone && kind != Scenario::TemplateDeleted)
                QVERIFY2(fresh.first() == whole.first(),
                         qPrintable(where + u": the new order is "_s + fresh.first()));
            QVERIFY2(now.allocations == expected.allocations,
                     qPrintable(where + (stepDone ? u": the stock is not lowered for the order"_s
                                                  : u": the stock is lowered without an order"_s)));
            QVERIFY2(now.templates == expected.templates,
                     qPrintable(where + u": the templates are cut"_s));

            // Nothing waiting or kept as a draft is lost, nor cut: the reopened draft stays
            // until its replacement is there.
            for (auto it = lane.start.madeOrders.cbegin(); it != lane.start.madeOrders.cend();
                 ++it) {
                const bool replaced =
                    kind == Scenario::DraftReplaced && stepDone && it.key() == lane.draft;
                if (now.madeOrders.value(it.key()) != (replaced ? QString() : it.value())) {
                    ++lost;
                    QFAIL(qPrintable(where + u": order lost or cut "_s + it.key()));
                }
            }
        }
        const int before10 = k / restartEvery;
        k += int(killed.size());
        if (k / restartEvery == before10 && k != kills)
            continue;

        // The restarted applications synchronise: every order waiting reaches the back end
        // once, none is left waiting, the drafts and templates stay.
        QList<Device> left;
        launches.clear();
        for (const FormLane& lane : lanes) {
            left.append(inspect(lane.root));
            launches.append({lane.root, lane.owner, u"sync"_s, {}});
        }
        const QList<Run> again = runDrivers(launches);
        runs += int(again.size());
        for (qsizetype i = 0; i < again.size(); ++i) {
            FormLane& lane = lanes[i];
            const QString where =
                u"%1, synchronisation after kill %2 (%3)"_s.arg(tag).arg(k).arg(lane.root);
            QVERIFY2(again[i].output == u"SYNCED 0"_s,
                     qPrintable(where + u": "_s + again[i].output + again[i].errors));
            const Device done = inspect(lane.root);
            QCOMPARE(done.integrity, u"ok"_s);
            QCOMPARE(done.orphanLines, 0);
            QVERIFY2(waiting(done).isEmpty(),
                     qPrintable(where + u": still waiting: "_s + waiting(done).join(u", "_s)));
            QMap<QString, QString> drafts = left[i].madeOrders;
            for (const QString& id : waiting(left[i]))
                drafts.remove(id);
            QCOMPARE(done.madeOrders, drafts);
            QCOMPARE(done.templates, left[i].templates);
            // Each order the back end had not yet taken is there now, once.
            int newlySent = 0;
            for (const QString& id : waiting(left[i])) {
                if (!lane.sent.contains(id) &&
                    !left[i].madeOrders.value(id).startsWith(OrderVocabulary::projectCodeTemp()))
                    ++newlySent;
                lane.sent.insert(id);
            }
            const int onServer = serverOrders(lane.owner);
            QVERIFY2(onServer >= lane.onServer + newlySent,
                     qPrintable(where +
                                u": the back end holds %1, expected %2 or more"_s.arg(onServer).arg(
                                    lane.onServer + newlySent)));
            lane.onServer = onServer;
            QCOMPARE(done.copies.size(), onServer);
            QCOMPARE(QSet<QString>(done.copies.cbegin(), done.copies.cend()).size(), onServer);
        }
    }
    const QString summary =
        u"crash campaign %1: runs %2, kills %3 (and %4 runs ended before the drawn call), "
        u"faults injected %5, %6 lost, seed %7"_s.arg(tag)
            .arg(runs)
            .arg(kills - ended)
            .arg(ended)
            .arg(kills)
            .arg(lost)
            .arg(seed);
    std::printf("%s\n", qPrintable(summary));
    std::fflush(stdout);
}

QTEST_GUILESS_MAIN(tst_CrashCampaign)
#include "tst_CrashCampaign.moc"
