/*
 * Loads the reference data through the Sync screen of a running application, with a development
 * server process as back end, and compares the result with replies fetched separately from the
 * same server. A test signs in, usually makes one good load, takes snapshots of row counts and
 * data files, then sets a fault and loads again. A load first writes each reply to its encrypted
 * data file and imports into the store afterwards, which is why a load that stops early can leave
 * new files beside an unchanged store. Faults come from the server or from the data-file writer,
 * and cleanup disarms the latter.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "net/EmailValidator.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "security/DataFileContainer.h"
#include "security/PXRCrypter.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/PendingOrderMaker.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"
#include "sync/PendingUpload.h"
#include "sync/ReferenceDataLoad.h"
#include "sync/SyncView.h"
#include "sync/SyncViewController_iPad.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// A full reference-data load of the small set, through the Sync screen, against the
// development back end over TLS: what lands in the store and the data files, and what a failed
// or odd reply leaves behind.
class tst_ReferenceDataLoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsEveryEntity();
    void stopAtTheFifthService();
    void endedSessionDuringTheLoad();
    void localOrdersSurviveAReload();
    void badReplies_data();
    void badReplies();
    void unwritableDataFile_data();
    void unwritableDataFile();
    void nextLoadShowsNoEarlierMessage_data();
    void nextLoadShowsNoEarlierMessage();

private:
    // One downloaded data set: kind names its data file and path its service, without the leading
    // slash that the server's request log has.
    struct Item
    {
        QString kind;
        QString path;
    };
    // In the order of the load, which unwritableDataFile relies on to tell earlier files from
    // later ones.
    static QList<Item> kinds();
    void signInAndOpenSync(const QString& user = u"repa1"_s);
    QByteArray reply(const QString& path) const;
    QJsonDocument replyJson(const QString& path) const
    {
        return QJsonDocument::fromJson(reply(path));
    }
    qint64 count(const QString& entity, const Predicate& predicate = Predicate()) const;
    QList<ManagedObject> rows(const QString& entity,
                              const Predicate& predicate = Predicate()) const;
    QMap<QString, qint64> entityCounts() const;
    QMap<QString, QByteArray> fileBytes() const;
    // Title first, then message; empty when no alert is up.
    QStringList alert() const { return ApplicationHarness::alertTexts(); }
    // Usable only while the harness runs, so after signInAndOpenSync.
    ManagedObjectContext* context() const { return m_harness.app()->managedObjectContext(); }

    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
    // Not owned. cleanup clears it before the harness stops the application the screen belongs to.
    SyncViewController_iPad* m_screen = nullptr;
};

QList<tst_ReferenceDataLoad::Item> tst_ReferenceDataLoad::kinds()
{
    QList<Item> items;
    for (const ReferenceDataLoad::Item& item : ReferenceDataLoad::items(true)) {
        // This entry is left out, so that each item returned has a service to ask and a data file
        // to read.
        if (item.kind != QLatin1String(ReferenceDataLoad::populatingClient))
            items.append({item.kind, item.path});
    }
    return items;
}

// The process is started once and then reset before each test, which saves a start-up per test.
void tst_ReferenceDataLoad::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    SyncSession::useShortProbeWaits();
}

// The settings are written before the harness starts the application, which happens later in
// signInAndOpenSync.
void tst_ReferenceDataLoad::init()
{
    QVERIFY(m_server->reset());
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(*m_server);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"net/reachabilityStatus"_s, u"2"_s);
}

// Runs after failed checks too, so it disarms write failures and the sleeper that a test may have
// left set.
void tst_ReferenceDataLoad::cleanup()
{
    DataFileContainer::failingWrite().failNth(0);
    DataFileContainer::failingReplace().failNth(0);
    PendingUpload::setSleeper({});
    // A load still running after a failed check must finish before the application and its sandbox
    // are taken away.
    if (m_screen != nullptr)
        SyncSession::waitForLoad(m_screen);
    m_screen = nullptr;
    m_harness.stop();
    m_sandbox.reset();
}

// Leaves m_screen on the Sync tab with no alert showing. A failed check returns from this helper
// only, and m_screen may then still be null.
void tst_ReferenceDataLoad::signInAndOpenSync(const QString& user)
{
    m_harness.start();
    QTest::qWait(50);
    QVERIFY(SyncSession::signIn(m_harness, user, u"Demo-"_s + user));
    m_screen = SyncSession::showSyncTab(m_harness);
    QVERIFY(m_screen != nullptr);
    // Gives the prompt time to appear. Without the wait it could come up after the reset below and
    // be taken for an alert of the test.
    QTest::qWait(50);
    AlertPresenter::instance().reset(); // the first-load prompt of the appearance
}

// Fetches a service's answer again, apart from the application, as the expected value. This works
// because the server gives the same bytes for the same question, which loadsEveryEntity depends on
// when it compares files with replies.
QByteArray tst_ReferenceDataLoad::reply(const QString& path) const
{
    QByteArray body;
    // The client service is asked with a body naming the client; the others get an empty one. The
    // client id must be set by then, as it is dereferenced.
    if (path == u"Services/GetClientById"_s)
        body = ReferenceDataLoad::clientRequestBody(*m_harness.app()->globalClientId);
    return SyncSession::fetch(m_server->baseUrl().toString(), path, body);
}

// With the default predicate the whole entity is counted.
qint64 tst_ReferenceDataLoad::count(const QString& entity, const Predicate& predicate) const
{
    FetchRequest request(entity);
    request.setPredicate(predicate);
    return context()->countForFetchRequest(request);
}

QList<ManagedObject> tst_ReferenceDataLoad::rows(const QString& entity,
                                                 const Predicate& predicate) const
{
    FetchRequest request(entity);
    request.setPredicate(predicate);
    return context()->executeFetchRequest(request);
}

// Catches added or lost rows but not changed values. An import that brings the same number of rows
// looks the same here, so tests that must rule one out also mark a row by hand.
QMap<QString, qint64> tst_ReferenceDataLoad::entityCounts() const
{
    QMap<QString, qint64> counts;
    for (const QString& entity :
         {u"HealthCareProfessional"_s, u"Order"_s, u"OrderLineItem"_s, u"Product"_s,
          u"Allocation"_s, u"AllocationHeader"_s, u"Rep"_s, u"Territory"_s, u"TerritoryFSA"_s,
          u"RepInventory"_s, u"ClientInfo"_s})
        counts.insert(entity, count(entity));
    return counts;
}

// The encrypted bytes as they lie on disk. Each write uses a fresh salt, so different bytes mean a
// rewritten file even when the content is the same. A file that cannot be opened is left out and
// compares as empty.
QMap<QString, QByteArray> tst_ReferenceDataLoad::fileBytes() const
{
    QMap<QString, QByteArray> bytes;
    for (const Item& item : kinds()) {
        QFile file(DataFileContainer::dataFilePath(item.kind));
        if (file.open(QIODevice::ReadOnly))
            bytes.insert(item.kind, file.readAll());
    }
    return bytes;
}

// Works through one good load entity by entity. The expected values are computed from the replies
// rather than written down, and several checks first make sure that the sample holds the odd case
// at all, so that none passes for want of data.
void tst_ReferenceDataLoad::loadsEveryEntity()
{
    signInAndOpenSync();
    QVERIFY(SyncSession::reload(m_screen));
    QVERIFY2(alert().isEmpty(), qPrintable(alert().join(u" / "_s)));
    QVERIFY(!m_screen->load.stopped());
    const QString passPhrase = *m_harness.app()->storagePivot;

    // Every data file exists, is the owner's alone and decrypts to exactly the reply.
    for (const Item& item : kinds()) {
        const QString path = DataFileContainer::dataFilePath(item.kind);
        QVERIFY2(QFile::exists(path), qPrintable(item.kind));
        // Masks out reading and writing by the owner; whatever is left, such as a group or execute
        // bit, fails the comparison.
        QCOMPARE(QFile::permissions(path) &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFileDevice::Permissions());
        // A file that cannot be decrypted yields a question mark, which equals no JSON reply.
        QCOMPARE(DataFileContainer::readDataFile(item.kind, passPhrase).value_or("?"),
                 reply(item.path));
    }

    // HCPs: every record with a first name, with the fallbacks.
    const QJsonArray hcps = replyJson(u"Services/GetActiveHcpsInARepsReach"_s).array();
    qint64 named = 0;
    for (const QJsonValue& hcp : hcps)
        named += hcp[u"FirstName"_s].toString().isEmpty() ? 0 : 1;
    // Makes sure the sample has at least one record without a first name.
    QVERIFY(named < hcps.size());
    QCOMPARE(count(u"HealthCareProfessional"_s), named);
    // The report counts the records received, including those skipped for lack of a first name, so
    // it is higher than the row count.
    QCOMPARE(m_screen->report.tot_hcp, hcps.size());
    // Finds the row made from the reply's record at that index. When the record was skipped,
    // value(0) gives a null object instead of failing.
    const auto hcpAt = [&](int index) {
        const QList<ManagedObject> found =
            rows(u"HealthCareProfessional"_s,
                 Predicate::equal(u"shiptoaddressid"_s, hcps.at(index)[u"AddressId"_s].toString()));
        return found.value(0);
    };
    QCOMPARE(hcpAt(0).value(u"firstname"_s), hcps.at(0)[u"FirstName"_s].toVariant());
    QCOMPARE(hcpAt(0).value(u"clientid"_s).toString(), u"TEST123"_s);
    // An explicit null and an absent key are told apart: null is stored as a single space, while
    // an absent key leaves the attribute unset.
    QVERIFY(hcps.at(1)[u"Fax"_s].isNull());
    QCOMPARE(hcpAt(1).value(u"fax"_s).toString(), u" "_s);
    QVERIFY(!hcps.at(2).toObject().contains(u"Fax"_s));
    QVERIFY(!hcpAt(2).value(u"fax"_s).isValid());
    QCOMPARE(hcpAt(3).value(u"facility"_s).toString(), u" "_s);
    QVERIFY(hcpAt(4).isNull()); // no first name: no row
    QCOMPARE(hcpAt(5).value(u"suite"_s).toString(), u"B"_s);
    QCOMPARE(hcpAt(5).value(u"address2"_s).toString(), u" "_s);
    QCOMPARE(hcpAt(0).value(u"id"_s), hcps.at(0)[u"PHLID"_s].toVariant());
    // The sample addresses pass the request form's e-mail check, so the shipping notification
    // the demo client starts with goes to them as they come.
    qint64 addresses = 0;
    for (const QJsonValue& hcp : hcps) {
        const QString email = hcp[u"Email"_s].toString();
        // Splitting an empty text would give one empty address, which the check below would
        // reject, so a record without e-mail gets an empty list.
        for (const QString& address : email.isEmpty() ? QStringList() : email.split(u',')) {
            QVERIFY2(EmailValidator::validateTrimmed(address), qPrintable(address));
            ++addresses;
        }
    }
    // Keeps the loop from passing on a sample that has hardly any addresses.
    QVERIFY(addresses >= hcps.size() - 1);

    // Orders: the server copies with their lines and the order fallbacks.
    const QJsonArray orders = replyJson(u"Services/GetOrdersByRepId"_s).array();
    const QJsonArray disbursements = replyJson(u"Services/GetDisbursementsByRepId"_s).array();
    // Orders and disbursements share one entity, while the report counts them apart.
    QCOMPARE(count(u"Order"_s), orders.size() + disbursements.size());
    QCOMPARE(m_screen->report.tot_orders, orders.size());
    QCOMPARE(m_screen->report.tot_disb, disbursements.size());
    qint64 lines = 0;
    for (const QJsonValue& o : orders)
        lines += o[u"orderLineItems"_s].toArray().size();
    for (const QJsonValue& d : disbursements)
        lines += d[u"orderLineItems"_s].toArray().size();
    QCOMPARE(count(u"OrderLineItem"_s), lines);
    // Looks up the stored order by its server id, or gives a null object.
    const auto orderWith = [&](const QJsonValue& record) {
        return rows(u"Order"_s, Predicate::equal(u"orderid"_s, record[u"orderId"_s].toString()))
            .value(0);
    };
    // Each flag notes that the sample contained the case; they are checked together after the
    // loop.
    bool sawAir = false, sawLowerAir = false, sawNumber = false, sawNoAck = false;
    for (const QJsonValue& record : orders) {
        const ManagedObject order = orderWith(record);
        QVERIFY(!order.isNull());
        // A server copy has no project code. That is what sets it apart from orders made on the
        // device, and localOrdersSurviveAReload builds on it.
        QVERIFY(!order.value(u"projectcode"_s).isValid());
        const QString carrier = record[u"shipping_carrierType"_s].toString();
        // The comparison is case-sensitive: with Air the tracking number is left unset, with air
        // it is stored.
        if (carrier == u"Air"_s) {
            sawAir = true;
            QVERIFY(!order.value(u"trackingnumbers"_s).isValid());
        } else if (carrier == u"air"_s) {
            sawLowerAir = true;
            QCOMPARE(order.value(u"trackingnumbers"_s),
                     record[u"shipping_trackingnumber"_s].toVariant());
        }
        // A reference sent as a number is stored as text, so 12345 becomes the text 12345.
        if (record[u"reference"_s].isDouble()) {
            sawNumber = true;
            QCOMPARE(order.value(u"reference"_s).toString(),
                     QString::number(record[u"reference"_s].toInteger()));
        }
        // The fallback is an empty text, not an unset attribute. Both checks are needed because an
        // unset value also converts to an empty text.
        if (!record.toObject().contains(u"ShipAcknowledgementType"_s)) {
            sawNoAck = true;
            QCOMPARE(order.value(u"ship_acknowledgement_type"_s).toString(), u""_s);
            QVERIFY(order.value(u"ship_acknowledgement_type"_s).isValid());
        }
        // A time such as 2026-03-14T09:00:00 has 19 characters and is stored. With a fraction like
        // .123 it has 23, and the date stays unset.
        if (record[u"datecreated"_s].toString().size() > 19)
            QVERIFY(!order.value(u"datecreated"_s).isValid());
        else
            QCOMPARE(order.value(u"datecreated"_s).toDateTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s),
                     record[u"datecreated"_s].toString());
    }
    QVERIFY(sawAir && sawLowerAir && sawNumber && sawNoAck);
    const ManagedObject parentOrder = orderWith(orders.at(0));
    QCOMPARE(parentOrder.value(u"related_orders"_s).toString(),
             u"CHILDS: %1, %2"_s.arg(orders.at(0)[u"ChildrenOrders"_s][0].toInteger())
                 .arg(orders.at(0)[u"ChildrenOrders"_s][1].toInteger()));
    // The trailing space belongs to the stored text. A parent number 7 gives PARENT: 7 followed by
    // a space.
    QCOMPARE(orderWith(orders.at(1)).value(u"related_orders"_s).toString(),
             u"PARENT: %1 "_s.arg(orders.at(1)[u"ParentOrderNumber"_s].toInteger()));
    // Disbursements: status, lots, the missing lot.
    const ManagedObject firstDisbursement = orderWith(disbursements.at(0));
    QCOMPARE(firstDisbursement.value(u"status"_s).toString(), u"Disbursement"_s);
    const QList<ManagedObject> disbursedLines =
        firstDisbursement.relatedObjects(u"toOrderDetails"_s);
    QCOMPARE(disbursedLines.size(), disbursements.at(0)[u"orderLineItems"_s].toArray().size());
    // A line without a lot gets a single space, the same fallback as a null fax above.
    QCOMPARE(disbursedLines.first().value(u"productlotnumber"_s).toString(), u" "_s);
    // For a disbursement the line's quantity comes from QuantityDisbursed.
    QCOMPARE(disbursedLines.first().value(u"quantityordered"_s),
             disbursements.at(0)[u"orderLineItems"_s][0][u"QuantityDisbursed"_s].toVariant());

    // Products, territories, postal areas, stock, the representative.
    const QJsonArray products = replyJson(u"Services/GetProductByUserId"_s).array();
    QCOMPARE(count(u"Product"_s), products.size());
    // Whole numbers are kept as 64-bit integers and not turned into doubles or texts.
    QCOMPARE(rows(u"Product"_s).first().value(u"lowlevelquantity"_s).typeId(), QMetaType::LongLong);
    QCOMPARE(count(u"Territory"_s), replyJson(u"Services/GetTerritoriesByUserId"_s).array().size());
    QCOMPARE(count(u"TerritoryFSA"_s), replyJson(u"Services/GetFSAByUserId"_s).array().size());
    QCOMPARE(count(u"RepInventory"_s),
             replyJson(u"Services/GetRepInventoryByRepId"_s).array().size());
    const QJsonObject user = replyJson(u"Services/GetUserById"_s).object();
    QCOMPARE(count(u"Rep"_s), 1);
    // The representative's id is stored encrypted. Comparing optionals makes a failed decryption
    // count as a mismatch.
    QCOMPARE(PXRCrypter::deciphraData(rows(u"Rep"_s).first().value(u"clientid"_s).toString()),
             std::optional<QString>(user[u"Id"_s].toString()));

    // Allocations: only orderable entries; a text id never equals the same id sent as a number.
    const QJsonObject allocation = replyJson(u"Services/GetAllocationByRepId"_s).object();
    qint64 entries = 0, orderable = 0;
    QString numericId;
    // Repeats the importer's rule independently: an entry counts as orderable when its product id
    // is among the text ids of the same territory's order items. If an item sends 42 as a number
    // and an entry names it as text, the two do not match and no row is expected.
    for (const QJsonValue& territory : allocation[u"Territories"_s].toArray()) {
        QStringList texts;
        for (const QJsonValue& item : territory[u"AvailableOrderItems"_s].toArray()) {
            // Ids are collected per territory, so an item of one territory cannot make an entry of
            // another orderable. A numeric id is kept from T01 only, for the check on that
            // territory below.
            if (item[u"ProductId"_s].isString())
                texts.append(item[u"ProductId"_s].toString());
            else if (territory[u"TerritoryId"_s] == u"T01"_s)
                numericId = QString::number(item[u"ProductId"_s].toInteger());
        }
        for (const QJsonValue& entry : territory[u"Allocations"_s].toArray()) {
            ++entries;
            orderable += texts.contains(entry[u"ProductId"_s].toString()) ? 1 : 0;
        }
    }
    // The sample must contain a numeric id, and the next check an entry that cannot be ordered;
    // otherwise the rule would go untested.
    QVERIFY(!numericId.isEmpty());
    QVERIFY(orderable < entries);
    QCOMPARE(count(u"Allocation"_s), orderable);
    // Counts the entries received, so it exceeds the number of rows stored.
    QCOMPARE(m_screen->report.tot_alloc, entries);
    QCOMPARE(m_screen->report.noAllocationFound, 0);
    QCOMPARE(count(u"Allocation"_s, Predicate::equal(u"territoryid"_s, u"T01"_s) &&
                                        Predicate::equal(u"productid"_s, numericId)),
             0);
    QCOMPARE(count(u"AllocationHeader"_s), 1);
    // The allocation's id is kept in three places that have to agree: the user defaults, the
    // application object and the credentials row.
    QCOMPARE(UserDefaultKeys::allocationId.read(),
             std::optional<QString>(allocation[u"Id"_s].toString()));
    QCOMPARE(m_harness.app()->globalAllocationId, OptionalText(allocation[u"Id"_s].toString()));
    QCOMPARE(count(u"Tokenized_Credentials"_s,
                   Predicate::equal(u"allocationid"_s, allocation[u"Id"_s].toString())),
             1);
    QVERIFY(UserDefaultKeys::lastSyncDate.exists());
    QCOMPARE(count(u"ClientInfo"_s), 1);

    // The report of that load.
    m_screen->showAlert();
    QCOMPARE(alert().value(0), u"Data Load Complete"_s);
    QVERIFY(alert().value(1).startsWith(u"Total Time:"_s));
    // The totals shown are those of the replies, so this number includes the records that gave no
    // row.
    QVERIFY(alert().value(1).contains(u"Hcp(s):%1"_s.arg(hcps.size())));
    QCOMPARE(rows(u"Tokenized_Credentials"_s).first().value(u"received_hcp"_s).toString(),
             u"hcps: %1"_s.arg(hcps.size()));
}

// A service that fails midway ends the load before the import. The files fetched up to then are
// already replaced, but the store keeps its old rows.
void tst_ReferenceDataLoad::stopAtTheFifthService()
{
    signInAndOpenSync();
    QVERIFY(SyncSession::reload(m_screen));
    // A change made on the device after the first load shows whether anything was imported.
    ManagedObject hcp = rows(u"HealthCareProfessional"_s).first();
    hcp.setValue(u"firstname"_s, u"Édouard-local"_s);
    QVERIFY(context()->save());
    // Taken after the first load and the manual change, so any later difference comes from the
    // second load.
    const QMap<QString, qint64> before = entityCounts();
    const QMap<QString, QByteArray> filesBefore = fileBytes();

    QVERIFY(m_server->setFault(u"Services/GetAllocationByRepId"_s, u"status:500"_s));
    QVERIFY(SyncSession::reload(m_screen));
    QCOMPARE(alert(), (QStringList{u"INTERRUPTED CONNECTION"_s,
                                   u"Data sync could not complete - Please try again"_s}));
    QVERIFY(m_screen->load.stopped());
    // A failed call stops the load without ending the session, unlike the HTML page in
    // endedSessionDuringTheLoad.
    QVERIFY(!m_screen->load.sessionEnded());
    // No call after the fifth.
    QStringList services;
    // The log also holds other requests, such as those of the sign-in, so just the service calls
    // are picked out.
    for (const QJsonValue& request : m_server->requests()) {
        if (request[u"path"_s].toString().startsWith(u"/Services/"_s))
            services.append(request[u"path"_s].toString());
    }
    QCOMPARE(services.last(), u"/Services/GetAllocationByRepId"_s);
    // The first load's calls are in the log as well. The last five are the second load's, from its
    // first service to the failing one.
    QCOMPARE(services.mid(services.size() - 5),
             (QStringList{u"/Services/GetActiveHcpsInARepsReach"_s, u"/Services/GetOrdersByRepId"_s,
                          u"/Services/GetClientById"_s, u"/Services/GetProductByUserId"_s,
                          u"/Services/GetAllocationByRepId"_s}));
    // The first four files are new copies (fresh salts), the others untouched.
    const QMap<QString, QByteArray> filesAfter = fileBytes();
    for (const QString& kind : {u"HCP"_s, u"ORDER"_s, u"CLIENT"_s, u"PRODUCT"_s})
        QVERIFY2(filesAfter.value(kind) != filesBefore.value(kind), qPrintable(kind));
    for (const QString& kind : {u"ALLOC"_s, u"USER"_s, u"TERR"_s, u"FSA"_s, u"DISB"_s, u"REPINV"_s})
        QVERIFY2(filesAfter.value(kind) == filesBefore.value(kind), qPrintable(kind));
    // The store is as it was.
    QCOMPARE(entityCounts(), before);
    // Equal counts could also follow from a repeated import, which would have overwritten this
    // name. The surviving name rules that out.
    QCOMPARE(
        count(u"HealthCareProfessional"_s, Predicate::equal(u"firstname"_s, u"Édouard-local"_s)),
        1);
    // An interrupted load must release both busy marks, or the next one could not be told from a
    // load still running.
    QVERIFY(!m_screen->isBusy());
    QVERIFY(!m_harness.app()->isInSyncingProcess);
}

// A web page in place of JSON means that the session is over. No good load comes first here, so
// absent files and rows show directly that nothing was kept.
void tst_ReferenceDataLoad::endedSessionDuringTheLoad()
{
    signInAndOpenSync();
    QVERIFY(m_server->setFault(u"Services/GetProductByUserId"_s, u"html"_s));
    QVERIFY(SyncSession::reload(m_screen));
    QCOMPARE(alert(), (QStringList{u"Ended Session"_s, u"Session has expired"_s}));
    // Login is the sole choice offered.
    QCOMPARE(AlertPresenter::instance().current()->actionTitles(), QStringList{u"Login"_s});
    QVERIFY(m_screen->load.sessionEnded());
    // The reply is judged before it is written, so the page never reaches the data file.
    QVERIFY(!QFile::exists(DataFileContainer::dataFilePath(u"PRODUCT"_s)));
    QCOMPARE(count(u"HealthCareProfessional"_s), 0); // nothing imported
}

// Covers each kind of local order through an upload that is refused and two reloads. DRAFT,
// OFFLINE and ERROR stay, while TEMP and the server copies are cleared before the import.
void tst_ReferenceDataLoad::localOrdersSurviveAReload()
{
    signInAndOpenSync();
    // Each order gets one line with the same product name, which makes the lines countable by that
    // name at the end. The line sets no product id, the reason the back end turns the order down.
    const auto addOrder = [&](const QVariant& projectcode, const QString& reference) {
        ManagedObject order = context()->insertNewObject(u"Order"_s);
        order.setValue(u"projectcode"_s, projectcode);
        order.setValue(u"reference"_s, reference);
        order.setValue(u"status"_s, u"New"_s);
        ManagedObject line = context()->insertNewObject(u"OrderLineItem"_s);
        line.setValue(u"stored_product_name"_s, u"Névralis 5 mg"_s);
        line.setRelatedObject(u"toOrderHeader"_s, order);
    };
    addOrder(u"DRAFT"_s, u"d1"_s);
    addOrder(u"OFFLINE"_s, u"999999999"_s);
    addOrder(u"ERROR"_s, u"ERROR"_s);
    addOrder(u"TEMP"_s, u"t1"_s);
    addOrder(QVariant(), u"server-copy"_s);
    QVERIFY(context()->save());
    QTest::qWait(20);
    // OFFLINE and ERROR are pending; the draft, the temporary order and the server copy are not.
    QCOMPARE(m_screen->pendingOrderCount(), 2);

    // The back end refuses these pending orders (their lines name no product): the
    // synchronisation uploads them, keeps them and reloads.
    PendingUpload::setSleeper([](std::chrono::milliseconds) {});
    AlertPresenter::instance().reset();
    m_screen->executeSyncingProcess();
    QVERIFY(m_screen->isBusy());
    // The mark is an optional text: set to YES while synchronising and empty afterwards, hence the
    // plain negation further down.
    QCOMPARE(m_harness.app()->isInSyncingProcess, OptionalText(u"YES"_s));
    // Covers the upload and the load that follows it, as both run under the same busy state.
    QVERIFY(SyncSession::waitForLoad(m_screen));
    PendingUpload::setSleeper({});
    qsizetype uploads = 0;
    for (const QJsonValue& request : m_server->requests())
        uploads += request[u"path"_s].toString() == "/Services/CreateOrder"_L1 ? 1 : 0;
    // Each pending order is sent once, and a refusal is not retried within the same run.
    QCOMPARE(uploads, 2);
    QVERIFY(!m_harness.app()->isInSyncingProcess);
    // A second reload: the server copies are replaced, not added to.
    QVERIFY(SyncSession::reload(m_screen));

    const qsizetype orders = replyJson(u"Services/GetOrdersByRepId"_s).array().size();
    const qsizetype disbursements = replyJson(u"Services/GetDisbursementsByRepId"_s).array().size();
    for (const QString& code : {u"DRAFT"_s, u"OFFLINE"_s, u"ERROR"_s})
        QCOMPARE(count(u"Order"_s, Predicate::equal(u"projectcode"_s, code)), 1);
    // The temporary order and the made-up server copy are gone, since the load replaces what it
    // does not recognise as local work.
    QCOMPARE(count(u"Order"_s, Predicate::equal(u"projectcode"_s, u"TEMP"_s)), 0);
    QCOMPARE(count(u"Order"_s, Predicate::equal(u"reference"_s, u"server-copy"_s)), 0);
    // An empty variant matches orders without a project code. Their number equals one reply's
    // worth after two loads, so the copies did not pile up.
    QCOMPARE(count(u"Order"_s, Predicate::equal(u"projectcode"_s, QVariant())),
             orders + disbursements);
    // Five lines were added; those of TEMP and the server copy went with their orders, leaving
    // three.
    QCOMPARE(
        count(u"OrderLineItem"_s, Predicate::equal(u"stored_product_name"_s, u"Névralis 5 mg"_s)),
        3);
    // Lets the screen refresh its count from the store before it is read.
    QTest::qWait(20);
    QCOMPARE(m_screen->pendingOrderCount(), 2);
}

// Each row gives one service one fault. The outcomes fall into three groups: no usable answer
// interrupts the load, an answer that is no usable JSON ends the session, and valid JSON of the
// wrong shape is reported while the other data is imported.
void tst_ReferenceDataLoad::badReplies_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("outcome"); // "interrupted", "ended", or "imported"
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("entity"); // whose rows must stay as they were ("" none)

    const QString validated = u"File From Server Could Not Be Validated"_s;
    QTest::newRow("HTML at 200") << u"Services/GetActiveHcpsInARepsReach"_s << u"html"_s
                                 << u"ended"_s << QStringList() << u"HealthCareProfessional"_s;
    QTest::newRow("500") << u"Services/GetOrdersByRepId"_s << u"status:500"_s << u"interrupted"_s
                         << QStringList() << u"Order"_s;
    QTest::newRow("time-out") << u"Services/GetFSAByUserId"_s << u"hang"_s << u"interrupted"_s
                              << QStringList() << u"TerritoryFSA"_s;
    // JSON cut short cannot be parsed and is treated like a login page, not like a broken
    // connection.
    QTest::newRow("truncated JSON") << u"Services/GetTerritoriesByUserId"_s << u"truncated"_s
                                    << u"ended"_s << QStringList() << u"Territory"_s;
    // A bare null is valid JSON but still counts as an ended session.
    QTest::newRow("null") << u"Services/GetProductByUserId"_s << u"null"_s << u"ended"_s
                          << QStringList() << u"Product"_s;
    QTest::newRow("[]") << u"Services/GetActiveHcpsInARepsReach"_s << u"empty-array"_s
                        << u"imported"_s << QStringList{u"dataHCP.ktdata "_s + validated}
                        << u"HealthCareProfessional"_s;
    // An empty allocation object is reported twice in the same load, so the same message is
    // expected two times.
    QTest::newRow("{}") << u"Services/GetAllocationByRepId"_s << u"empty-object"_s << u"imported"_s
                        << QStringList{u"dataALLOC.ktdata "_s + validated,
                                       u"dataALLOC.ktdata "_s + validated}
                        << u"Allocation"_s;
    QTest::newRow("an object for an array")
        << u"Services/GetRepInventoryByRepId"_s << u"wrong-kind"_s << u"imported"_s
        << QStringList{u"dataREPINV.ktdata "_s + validated} << u"RepInventory"_s;
    QTest::newRow("an array for an object")
        << u"Services/GetUserById"_s << u"wrong-kind"_s << u"imported"_s
        << QStringList{u"dataUSER.ktdata "_s + validated} << u"Rep"_s;
    QTest::newRow("an array for the client")
        << u"Services/GetClientById"_s << u"wrong-kind"_s << u"imported"_s
        << QStringList{u"dataCLIENT.ktdata "_s + validated} << u"ClientInfo"_s;
    // The array itself has the right shape, so there is no message; its odd elements are passed
    // over one by one.
    QTest::newRow("elements that are not objects")
        << u"Services/GetOrdersByRepId"_s << u"non-objects"_s << u"imported"_s << QStringList()
        << u"Order"_s;
    QTest::newRow("numbers for texts") << u"Services/GetProductByUserId"_s << u"numbers"_s
                                       << u"imported"_s << QStringList() << u"Product"_s;
    QTest::newRow("a missing key") << u"Services/GetAllocationByRepId"_s << u"missing:ProductId"_s
                                   << u"imported"_s << QStringList() << QString();
}

void tst_ReferenceDataLoad::badReplies()
{
    QFETCH(QString, service);
    QFETCH(QString, fault);
    QFETCH(QString, outcome);
    QFETCH(QStringList, messages);
    QFETCH(QString, entity);

    signInAndOpenSync();
    // Lets the hanging service fail after a second and a half. It is set before the good load,
    // which has to finish its calls within it too.
    m_screen->load.timeout = std::chrono::milliseconds(1500);
    // The good load supplies the rows that must survive the bad reply.
    QVERIFY(SyncSession::reload(m_screen));
    QCOMPARE(alert(), QStringList());
    const QMap<QString, qint64> before = entityCounts();
    const qint64 ordersBefore = m_screen->report.tot_orders;

    QVERIFY(m_server->setFault(service, fault));
    QVERIFY(SyncSession::reload(m_screen));
    if (outcome == u"interrupted"_s) {
        QCOMPARE(alert().value(0), u"INTERRUPTED CONNECTION"_s);
        QCOMPARE(entityCounts(), before);
    } else if (outcome == u"ended"_s) {
        QCOMPARE(alert().value(0), u"Ended Session"_s);
        QCOMPARE(entityCounts(), before);
    } else {
        // Nothing is expected here when the importer accepts the odd data quietly, as it does with
        // numbers for texts.
        QCOMPARE(m_screen->report.loadErrorMsg, messages);
        if (!messages.isEmpty())
            QCOMPARE(alert(),
                     (QStringList{u"Error"_s, u"An error has ocurred: "_s + messages.join(u'\n')}));
        else
            QCOMPARE(alert(), QStringList());
    }
    // Applies to the imports that reported a file: its entity must keep its old rows. The
    // interrupted and ended cases have compared all the counts already.
    if (!entity.isEmpty() && !messages.isEmpty())
        QCOMPARE(count(entity), before.value(entity));
    // The cases that import show what the importer made of the odd data.
    if (fault == u"non-objects"_s) {
        QCOMPARE(count(u"Order"_s), before.value(u"Order"_s));
        // The total goes up by the five inserted elements, though none of them gave a row.
        QCOMPARE(m_screen->report.tot_orders, ordersBefore + 5); // the strangers count too
    }
    // The number is stored as it came and not converted to text.
    if (fault == u"numbers"_s)
        QCOMPARE(rows(u"Product"_s).first().value(u"id"_s).typeId(), QMetaType::LongLong);
    // Without product ids no entry can match an order item, so no allocation is stored. The header
    // does not depend on them and is still written.
    if (fault == u"missing:ProductId"_s) {
        QCOMPARE(count(u"Allocation"_s), 0);
        QCOMPARE(count(u"AllocationHeader"_s), 1);
    }
    if (fault == u"empty-array"_s)
        QVERIFY(m_screen->report.tot_hcp > 0); // the counter keeps its earlier value
}

void tst_ReferenceDataLoad::unwritableDataFile_data()
{
    QTest::addColumn<bool>("replace"); // the file is written but cannot replace its old one
    // Counted from 1.
    QTest::addColumn<int>("nth");      // which data file of the load
    QTest::newRow("the first file cannot be written") << false << 1;
    QTest::newRow("the fifth file cannot be written") << false << 5;
    QTest::newRow("the third file cannot replace its old one") << true << 3;
}

// Refuses one chosen data file and expects the same outcome as for a failed service, then shows
// that the next load recovers fully.
void tst_ReferenceDataLoad::unwritableDataFile()
{
    QFETCH(bool, replace);
    QFETCH(int, nth);
    signInAndOpenSync();
    QVERIFY(SyncSession::reload(m_screen));
    // A change made on the device after the first load shows whether anything was imported.
    ManagedObject hcp = rows(u"HealthCareProfessional"_s).first();
    hcp.setValue(u"firstname"_s, u"Édouard-local"_s);
    QVERIFY(context()->save());
    const QMap<QString, qint64> before = entityCounts();
    const QMap<QString, QByteArray> filesBefore = fileBytes();
    // Marks where the second load's requests begin, so the first load's calls are not mistaken for
    // them.
    const qsizetype requestsBefore = m_server->requests().size();

    // The disk refuses: the load stops as a failed call would.
    (replace ? DataFileContainer::failingReplace() : DataFileContainer::failingWrite())
        .failNth(nth);
    QVERIFY(SyncSession::reload(m_screen));
    // Disarmed as soon as the load is over, because the last part of the test needs a disk that
    // writes.
    DataFileContainer::failingWrite().failNth(0);
    DataFileContainer::failingReplace().failNth(0);
    QCOMPARE(alert(), (QStringList{u"INTERRUPTED CONNECTION"_s,
                                   u"Data sync could not complete - Please try again"_s}));
    QVERIFY(m_screen->load.stopped());
    QVERIFY(!m_screen->load.sessionEnded());
    QVERIFY(!m_screen->isBusy());
    QVERIFY(!m_harness.app()->isInSyncingProcess);

    // The files before it are new copies; it and every later one are as they were.
    const QList<Item> items = kinds();
    const QMap<QString, QByteArray> filesAfter = fileBytes();
    // The index starts at 0 and nth at 1. With nth = 5 the files at 0 to 3 must be new and those
    // from 4 on unchanged; with nth = 1 none may be new.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& kind = items.at(i).kind;
        if (i < nth - 1)
            QVERIFY2(filesAfter.value(kind) != filesBefore.value(kind), qPrintable(kind));
        else
            QVERIFY2(filesAfter.value(kind) == filesBefore.value(kind), qPrintable(kind));
    }
    // A file that cannot be written stops the calls at once.
    if (!replace) {
        QStringList services;
        const QJsonArray requests = m_server->requests();
        // Starts behind the first load's entries, so the last service found belongs to the refused
        // load.
        for (qsizetype i = requestsBefore; i < requests.size(); ++i) {
            const QString path = requests.at(i)[u"path"_s].toString();
            if (path.startsWith(u"/Services/"_s))
                services.append(path);
        }
        // The last service called is the one whose file was refused. value() gives an empty text
        // when there was no call, which fails the comparison instead of reading outside the list.
        QCOMPARE(services.value(services.size() - 1), u"/"_s + items.at(nth - 1).path);
    }
    // Nothing was imported.
    QCOMPARE(entityCounts(), before);
    QCOMPARE(
        count(u"HealthCareProfessional"_s, Predicate::equal(u"firstname"_s, u"Édouard-local"_s)),
        1);

    // With the disk writing again the next load replaces every file and imports them.
    AlertPresenter::instance().reset();
    QVERIFY(SyncSession::reload(m_screen));
    QCOMPARE(alert(), QStringList());
    QVERIFY(!m_screen->load.stopped());
    // Compared with the files left by the refused load, so those it had already renewed must
    // change once more.
    const QMap<QString, QByteArray> filesNext = fileBytes();
    for (const Item& item : items)
        QVERIFY2(filesNext.value(item.kind) != filesAfter.value(item.kind), qPrintable(item.kind));
    // The hand-made name is gone, which shows that this time the import ran and replaced the row.
    QCOMPARE(
        count(u"HealthCareProfessional"_s, Predicate::equal(u"firstname"_s, u"Édouard-local"_s)),
        0);
}

// The three ways to start a load from the screen; the last one reaches it through an upload.
void tst_ReferenceDataLoad::nextLoadShowsNoEarlierMessage_data()
{
    QTest::addColumn<QString>("start"); // how the next load is started
    QTest::newRow("Reload") << u"reload"_s;
    QTest::newRow("Sync with nothing waiting") << u"sync"_s;
    QTest::newRow("Sync with an order waiting: upload, then the load") << u"upload"_s;
}

// Leaves a message behind with one faulty load, then starts a good one by button and watches for
// alerts until it ends.
void tst_ReferenceDataLoad::nextLoadShowsNoEarlierMessage()
{
    QFETCH(QString, start);
    signInAndOpenSync();
    // A load whose import reports a data file.
    QVERIFY(m_server->setFault(u"Services/GetRepInventoryByRepId"_s, u"wrong-kind"_s));
    QVERIFY(SyncSession::reload(m_screen));
    const QString message = u"dataREPINV.ktdata File From Server Could Not Be Validated"_s;
    QCOMPARE(m_screen->report.loadErrorMsg, QStringList{message});
    QCOMPARE(alert(), (QStringList{u"Error"_s, u"An error has ocurred: "_s + message}));
    // Dismisses the first load's alert and lifts the fault, so that anything shown from here on
    // would be a leftover message.
    AlertPresenter::instance().reset();
    QVERIFY(m_server->clearFaults());

    // The next load starts with no messages, whichever way it is started.
    if (start == u"upload"_s) {
        QVERIFY(!PendingOrderMaker::offlineOrder(*context(), 0, 1).isNull());
        // Saved before the click, so that the synchronisation finds the order waiting.
        QVERIFY(context()->save());
        PendingUpload::setSleeper([](std::chrono::milliseconds) {});
    }
    // Collects alerts as they are shown. Looking at the end would miss one that had been replaced
    // or dismissed in the meantime.
    QStringList shown;
    // Ties the connection to this function: the watcher is declared after the list and so is
    // destroyed first, which disconnects the lambda before its reference goes stale.
    QObject watcher;
    QObject::connect(&AlertPresenter::instance(), &AlertPresenter::alertShown, &watcher,
                     [&shown](AlertController* alert) {
                         shown.append(alert->title() + u": "_s + alert->message());
                     });
    // Presses the screen's real buttons, because the clearing of old messages has to work from
    // each of these entry points.
    if (start == u"reload"_s)
        QTest::mouseClick(m_screen->view()->btnLoadHCPs, Qt::LeftButton);
    else
        QTest::mouseClick(m_screen->view()->btnSync, Qt::LeftButton);
    // Busy right after the click, so the wait below cannot return before the load has begun.
    QVERIFY(m_screen->isBusy());
    QVERIFY(SyncSession::waitForLoad(m_screen));
    QVERIFY(!m_screen->load.stopped());
    QCOMPARE(m_screen->report.loadErrorMsg, QStringList());
    QCOMPARE(shown, QStringList());
    // The upload removed the accepted order, so the load did follow a real upload.
    if (start == u"upload"_s)
        QCOMPARE(m_screen->pendingOrderCount(), 0);
}

QTEST_MAIN(tst_ReferenceDataLoad)
#include "tst_ReferenceDataLoad.moc"
