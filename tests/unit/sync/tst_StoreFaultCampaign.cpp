#include "app/AppDelegate.h"
#include "login/ClientConfigurationLoader.h"
#include "login/SignIn.h"
#include "orders/TemplateListQuery.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqlStatement.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/MessageBar.h"
#include "request_form/OrderDictionary.h"
#include "request_form/OrderStorage.h"
#include "request_form/RequestCompletion.h"
#include "request_form/TemplateCreation.h"
#include "security/DataFileContainer.h"
#include "security/PXRCrypter.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/HealthCareProfessional.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/OrderTemplate.h"
#include "store/OrderTemplateLine.h"
#include "store/OrderVocabulary.h"
#include "store/StoreStack.h"
#include "support/PendingOrderMaker.h"
#include "support/TestSandbox.h"
#include "sync/AllocationImporter.h"
#include "sync/CatalogueImporter.h"
#include "sync/HcpImporter.h"
#include "sync/ImportFrame.h"
#include "sync/LoadReport.h"
#include "sync/OrderImporter.h"
#include "sync/PendingUpload.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The store fault campaign. Every operation that writes the store runs on a device holding
// reference data, orders waiting for upload, a draft, a template and the credentials record,
// once without faults (the fault-free state) and then with the Nth read, write or commit failing
// for N = 1, 2, ... until no fault fires: once (a transient fault) and from the Nth on (a
// persistent one); and once on a full disk (the store may not grow). Each time: no crash; either
// the failure is shown (the store-failure message or the operation's own) and the rows, as the
// store keeps them and as the application sees them, equal those before the operation, or the
// fault changed nothing and the rows are the fault-free state; and once the fault is gone a retry
// reaches the fault-free state row for row.
class tst_StoreFaultCampaign : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void campaign_data();
    void campaign();

public:
    // What an operation told its caller: whether it reported a failure.
    using Operation = std::function<bool(AppDelegate& app)>;

private:
    void restoreDevice();
    void openApp();
    // Every row of every entity, as text; through the application's own connection (what it
    // sees, unsaved work included) or through a connection of its own (what the file keeps).
    QStringList rows(bool applicationView);
    static QStringList dump(PersistentStoreCoordinator& store, const ManagedObjectModel& model);
    static bool copyTree(const QString& from, const QString& to);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<QSignalSpy> m_storeFailed;
    QTemporaryDir m_template;
    int m_iterations = 0;
    int m_injected = 0;
    int m_shown = 0;
    int m_fullDisk = 0; // operations a full disk stopped
    int m_noGrowth = 0; // operations that need no new page, which a full disk cannot stop
};

Q_DECLARE_METATYPE(tst_StoreFaultCampaign::Operation)

namespace {
const QString g_passPhrase = u"campaign pass phrase"_s;
const QStringList g_kinds = {u"HCP"_s,  u"ORDER"_s, u"PRODUCT"_s, u"ALLOC"_s,  u"USER"_s,
                             u"TERR"_s, u"FSA"_s,   u"DISB"_s,    u"REPINV"_s, u"CLIENT"_s};

QByteArray dataSet(const QString& kind, const char* which)
{
    QFile file(
        TestSandbox::dataPath(u"sync/campaign/%1.%2.json"_s.arg(kind, QLatin1String(which))));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The failure an operation shows through the store: the store-failure message.
bool storeFailureShown(QSignalSpy& spy)
{
    const bool shown = !spy.isEmpty();
    spy.clear();
    return shown;
}

using Import = void (*)(ManagedObjectContext&, const QString&, LoadReport&);

// The rows one state has and the other lacks, for a failure's message.
QString difference(const QStringList& now, const QStringList& expected)
{
    QStringList lines;
    for (const QString& row : now)
        if (!expected.contains(row))
            lines.append(u"+ "_s + row);
    for (const QString& row : expected)
        if (!now.contains(row))
            lines.append(u"- "_s + row);
    return lines.mid(0, 12).join(u'\n');
}

// A fresh identity (an order's iPadOrderId or unique_reference) differs from run to run: rows
// compare it as such.
bool freshIdentity(const QString& value)
{
    static const QRegularExpression uuid(
        u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    return uuid.match(value).hasMatch();
}

// A photo signature of the size the form stores: a save carrying it needs new pages.
QString photoSignature()
{
    QByteArray image(24 * 1024, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char((i * 7919) % 251);
    return QString::fromLatin1(image.toBase64());
}

// The request as the form hands it to Done and Save Draft: the first HCP, the stored working
// lines; nothing when the store could not read them.
std::optional<RequestCompletion::Request> formRequest(ManagedObjectContext& context)
{
    bool read = false;
    const QList<ManagedObject> hcps =
        context.executeFetchRequest(FetchRequest(HealthCareProfessional::entityName()), &read);
    if (!read || hcps.isEmpty())
        return std::nullopt;
    FetchRequest working(ActiveOrder::entityName());
    working.setSortDescriptors({SortDescriptor(u"productid"_s)});
    const QList<ManagedObject> lines = context.executeFetchRequest(working, &read);
    if (!read || lines.isEmpty())
        return std::nullopt;
    RequestCompletion::Request request;
    OrderDictionary::Inputs& in = request.inputs;
    for (const QString& key : OrderDictionary::hcpKeys())
        in.hcp.insert(key, hcps.first().value(key).toString());
    in.instructions = u"Back door"_s;
    in.carrier = u"Ground"_s;
    in.signature = photoSignature();
    in.territoryId = ActiveOrder(lines.first()).territoryid();
    in.now = Clock::now();
    request.lines = ManagedObject::listAs<ActiveOrder>(lines);
    return request;
}

// The draft the form reopened (mode "DRAFT").
Order reopenedDraft(ManagedObjectContext& context)
{
    FetchRequest draft(Order::entityName());
    draft.setPredicate(Predicate::equal(u"iPadOrderId"_s, u"I-DRAFT"_s));
    const QList<ManagedObject> found = context.executeFetchRequest(draft);
    return found.size() == 1 ? Order(found.first()) : Order();
}

// An order stored after the back end's reply to its online submission.
bool storeOnline(AppDelegate& app, const QString& reply)
{
    ManagedObjectContext& context = *app.managedObjectContext();
    const std::optional<RequestCompletion::Request> request = formRequest(context);
    if (!request)
        return true;
    RequestCompletion::Request made = *request;
    made.inputs.iPadOrderId = u"I-ONLINE"_s;
    OrderStorage::Request stored =
        RequestCompletion::storageRequest(made, OrderStorage::Kind::Online);
    stored.identifier = u"ONLINE-ID-0001"_s;
    stored.reply = reply;
    const OrderStorage::Result result = OrderStorage::createOrder(
        context, OrderDictionary::populateOrderDictionary(made.inputs, stored.identifier), stored);
    // A refused reply leaves the order only here: its loss is the form's "Action not
    // completed"; an accepted one is on the back end whatever the store did.
    return !result.stored;
}

} // namespace

void tst_StoreFaultCampaign::initTestCase()
{
    // Each injected fault is logged as a store failure; hundreds of them say nothing here.
    QLoggingCategory::setFilterRules(u"kestrova.store.warning=false"_s);
    // Hundreds of stores are copied and committed: a memory file system where there is one
    // (the campaign is about the store's logic, not the disk's).
    if (QFileInfo(u"/dev/shm"_s).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    m_sandbox = std::make_unique<TestSandbox>();
    // Fixed, so that every run writes the same dates.
    Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC));
    // The device before each operation: the earlier load's rows and the device's own records.
    openApp();
    ManagedObjectContext& context = *m_app->managedObjectContext();
    LoadReport report;
    for (const QString& kind : g_kinds) {
        const QByteArray before = dataSet(kind, "before");
        QVERIFY2(!before.isEmpty(), qPrintable(kind));
        QVERIFY(DataFileContainer::writeDataFile(kind, before, g_passPhrase));
    }
    AllocationImporter::popAllocHdrData(context, g_passPhrase, report);
    HcpImporter::popHcpData(context, g_passPhrase, report);
    OrderImporter::popOrderData(context, g_passPhrase, report);
    CatalogueImporter::popProductData(context, g_passPhrase, report);
    QVERIFY(ClientConfigurationLoader::popClientData(report.loadErrorMsg));
    AllocationImporter::popAllocDetailData(context, g_passPhrase, report);
    CatalogueImporter::popRepData(context, g_passPhrase, report);
    CatalogueImporter::popTerrData(context, g_passPhrase, report);
    CatalogueImporter::popFsaData(context, g_passPhrase, report);
    CatalogueImporter::popRepInv(context, g_passPhrase, report);
    OrderImporter::popDisbData(context, g_passPhrase, report);
    QVERIFY2(report.loadErrorMsg.isEmpty(), qPrintable(report.loadErrorMsg.join(u'\n')));

    Order offline = PendingOrderMaker::offlineOrder(context, 0, 2);
    QVERIFY(!offline.isNull());
    offline.setUnique_reference(u"U-OFFLINE"_s);
    offline.setIPadOrderId(u"I-OFFLINE"_s);
    Order refused = PendingOrderMaker::offlineOrder(context, 1, 1);
    refused.setProjectcode(OrderVocabulary::projectCodeError());
    refused.setRefprefix(OrderVocabulary::errorRefprefix());
    refused.setReference(OrderVocabulary::errorReference());
    refused.setUnique_reference(u"U-ERROR"_s);
    refused.setIPadOrderId(u"I-ERROR"_s);
    Order draft = PendingOrderMaker::offlineOrder(context, 2, 2);
    draft.setProjectcode(OrderVocabulary::projectCodeDraft());
    draft.setStatus(OrderVocabulary::statusDraft());
    draft.setUnique_reference(u"U-DRAFT"_s);
    draft.setIPadOrderId(u"I-DRAFT"_s);
    ManagedObject saved = context.insertNewObject(u"OrderTemplate"_s);
    saved.setValue(u"templatename"_s, u"Monday round"_s);
    for (int i = 0; i < 2; ++i) {
        ManagedObject line = context.insertNewObject(u"OrderTemplateLine"_s);
        line.setValue(u"productid"_s, u"2000%1"_s.arg(i));
        line.setValue(u"quantityordered"_s, qint64(i + 1));
        line.setRelatedObject(u"toOrdTempHdr"_s, saved);
    }
    // The request form's working lines, stored as the form keeps them while it is open.
    const QList<Allocation> allocations = ManagedObject::listAs<Allocation>(
        context.executeFetchRequest(FetchRequest(Allocation::entityName())));
    QVERIFY2(allocations.size() >= 2, qPrintable(QString::number(allocations.size())));
    // Two lines ordered and one left at 0, from the first territory's allocations.
    for (int i = 0; i < 3; ++i) {
        const Allocation& from = allocations.at(i % 2);
        ActiveOrder line(context.insertNewObject(ActiveOrder::entityName()));
        line.setTerritoryid(allocations.first().territoryid());
        line.setProductid(i == 2 ? u"20099"_s : from.productid());
        line.setProductname(i == 2 ? u"Not ordered"_s : from.productname());
        line.setUser_input(qint64(i == 2 ? 0 : i + 1));
    }
    QVERIFY(SignIn::recordFirstUser(PXRCrypter::enciphraData(u"c7e2a1d4"_s).value(),
                                    PXRCrypter::enciphraData(u"repa1"_s).value()));
    QVERIFY(context.save());
    // The next load's files.
    for (const QString& kind : g_kinds)
        QVERIFY(DataFileContainer::writeDataFile(kind, dataSet(kind, "after"), g_passPhrase));
    // No free page left: a save that adds rows needs new pages, which a full disk refuses.
    QVERIFY(m_app->storeStack().persistentStoreCoordinator()->execute(u"VACUUM"_s));
    m_storeFailed.reset();
    m_app.reset();
    QVERIFY(copyTree(m_sandbox->root(), m_template.path()));
}

void tst_StoreFaultCampaign::cleanupTestCase()
{
    m_storeFailed.reset();
    m_app.reset();
    m_sandbox.reset();
    Clock::useSystemTime();
    std::printf("store fault campaign: runs %d, faults injected %d (and %d operations stopped by a "
                "full disk, %d that need no new page), failures shown %d, 0 lost\n",
                m_iterations, m_injected, m_fullDisk, m_noGrowth, m_shown);
    std::fflush(stdout);
}

void tst_StoreFaultCampaign::cleanup()
{
    StoreFaultInjection::reset();
    AlertPresenter::instance().reset();
    MessageBar::dismiss();
}

bool tst_StoreFaultCampaign::copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
            continue;
        }
        QFile::remove(target);
        if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

void tst_StoreFaultCampaign::openApp()
{
    m_app = std::make_unique<AppDelegate>();
    m_app->storagePivot = g_passPhrase;
    m_storeFailed = std::make_unique<QSignalSpy>(&m_app->storeStack(), &StoreStack::storeFailed);
    m_app->managedObjectContext();
}

void tst_StoreFaultCampaign::restoreDevice()
{
    m_storeFailed.reset();
    m_app.reset();
    QDir documents(Paths::documentsDirectory());
    for (const QString& name : documents.entryList(QDir::Files))
        QFile::remove(documents.filePath(name));
    QVERIFY(copyTree(m_template.path(), m_sandbox->root()));
    openApp();
}

QStringList tst_StoreFaultCampaign::dump(PersistentStoreCoordinator& store,
                                         const ManagedObjectModel& model)
{
    QStringList out;
    for (int e = 0; e < model.entityCount(); ++e) {
        const EntityDescription& entity = model.entityAt(e);
        QStringList columns{u"\"Z_PK\""_s};
        for (const AttributeDescription& attribute : entity.attributes())
            columns.append(u'"' + attribute.name() + u'"');
        for (const int r : entity.toOneRelationships())
            columns.append(u'"' + entity.relationships().at(r).name() + u'"');
        std::unique_ptr<SqlStatement> select = store.prepare(
            u"SELECT %1 FROM \"%2\" ORDER BY \"Z_PK\""_s.arg(columns.join(u','), entity.name()));
        if (!select) {
            out.append(entity.name() + u": (no answer)"_s);
            continue;
        }
        for (;;) {
            const SqlStatement::Step step = select->step();
            if (step != SqlStatement::Step::Row) {
                if (step == SqlStatement::Step::Error)
                    out.append(entity.name() + u": (failed)"_s);
                break;
            }
            QStringList values;
            for (int column = 0; column < columns.size(); ++column) {
                if (select->isNull(column)) {
                    values.append(u"NULL"_s);
                    continue;
                }
                const QString value =
                    select->value(column, AttributeDescription::Kind::Text).toString();
                values.append(freshIdentity(value) ? u"(fresh identity)"_s
                                                   : QString::fromLatin1(value.toUtf8().toHex()));
            }
            out.append(entity.name() + u": "_s + values.join(u'|'));
        }
    }
    return out;
}

QStringList tst_StoreFaultCampaign::rows(bool applicationView)
{
    StoreFaultInjection::reset();
    if (applicationView) {
        // A fetch first: writes the context holds back (kept for a retry) reach its connection.
        m_app->managedObjectContext()->countForFetchRequest(FetchRequest(Order::entityName()));
        return dump(*m_app->storeStack().persistentStoreCoordinator(),
                    *m_app->storeStack().managedObjectModel());
    }
    PersistentStoreCoordinator other(m_app->storeStack().managedObjectModel());
    if (!other.addSqliteStore(m_app->storeStack().storeFilePath()))
        return {u"(the store does not open)"_s};
    return dump(other, *m_app->storeStack().managedObjectModel());
}

void tst_StoreFaultCampaign::campaign_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("keepsUnsaved"); // a failed save keeps the work for the next save

    const auto importer = [](Import import) {
        return Operation([import](AppDelegate& app) {
            // Counted for the load, which shows the store-failure message once.
            LoadReport report;
            ImportFrame::resetFailedReplacements();
            import(*app.managedObjectContext(), g_passPhrase, report);
            return ImportFrame::failedReplacements() > 0;
        });
    };
    const struct
    {
        const char* name;
        Import import;
    } importers[] = {
        {"importer: allocation header", &AllocationImporter::popAllocHdrData},
        {"importer: HCPs", &HcpImporter::popHcpData},
        {"importer: orders", &OrderImporter::popOrderData},
        {"importer: products", &CatalogueImporter::popProductData},
        {"importer: allocations", &AllocationImporter::popAllocDetailData},
        {"importer: representative", &CatalogueImporter::popRepData},
        {"importer: territories", &CatalogueImporter::popTerrData},
        {"importer: postal areas", &CatalogueImporter::popFsaData},
        {"importer: stock", &CatalogueImporter::popRepInv},
        {"importer: disbursements", &OrderImporter::popDisbData},
    };
    for (const auto& row : importers)
        QTest::newRow(row.name) << importer(row.import) << false;
    QTest::newRow("importer: client configuration") << Operation([](AppDelegate& app) {
        QStringList messages;
        QSignalSpy failed(&app.storeStack(), &StoreStack::storeFailed);
        const bool kept = ClientConfigurationLoader::popClientData(messages);
        return storeFailureShown(failed) || !kept;
    }) << false;
    QTest::newRow("upload: removal of accepted orders") << Operation([](AppDelegate& app) {
        // Its own report: fewer removed than accepted tells the representative
        // ("Upload Not Complete").
        return PendingUpload::removeAccepted(*app.managedObjectContext(),
                                             {u"U-OFFLINE"_s, u"U-ERROR"_s}) != 2;
    }) << false;
    QTest::newRow("new-user wipe") << Operation([](AppDelegate& app) {
        QSignalSpy failed(&app.storeStack(), &StoreStack::storeFailed);
        const bool done = SignIn::newUserWipe(PXRCrypter::enciphraData(u"c7e2a1d4"_s).value(),
                                              PXRCrypter::enciphraData(u"repa2"_s).value());
        return storeFailureShown(failed) || !done;
    }) << false;
    // The request form's saves, as the store takes them: one save for an order with its lines,
    // a draft replaced by another, a template deleted with its lines, a template kept.
    QTest::newRow("unit of work: an offline order with its lines")
        << Operation([](AppDelegate& app) {
               ManagedObjectContext& context = *app.managedObjectContext();
               Order order = PendingOrderMaker::offlineOrder(context, 1, 3);
               if (order.isNull()) {
                   context.rollback(); // the form could not read what it needs
                   return true;
               }
               order.setIPadOrderId(u"I-NEW"_s);
               order.setUnique_reference(u"U-NEW"_s);
               return !context.save();
           })
        << true;
    QTest::newRow("unit of work: a draft replaced") << Operation([](AppDelegate& app) {
        ManagedObjectContext& context = *app.managedObjectContext();
        FetchRequest drafts(Order::entityName());
        drafts.setPredicate(
            Predicate::equal(u"projectcode"_s, OrderVocabulary::projectCodeDraft()));
        bool read = false;
        const QList<ManagedObject> old = context.executeFetchRequest(drafts, &read);
        Order draft;
        if (read && context.deleteObjects(old))
            draft = PendingOrderMaker::offlineOrder(context, 0, 1);
        if (draft.isNull()) {
            // The form could not read or remove what it needs: it keeps nothing of it.
            context.rollback();
            return true;
        }
        draft.setIPadOrderId(u"I-DRAFT-2"_s);
        draft.setProjectcode(OrderVocabulary::projectCodeDraft());
        draft.setStatus(OrderVocabulary::statusDraft());
        draft.setUnique_reference(u"U-DRAFT-2"_s);
        return !context.save();
    }) << true;
    QTest::newRow("unit of work: a template deleted") << Operation([](AppDelegate& app) {
        ManagedObjectContext& context = *app.managedObjectContext();
        bool read = false;
        const QList<ManagedObject> templates =
            context.executeFetchRequest(FetchRequest(u"OrderTemplate"_s), &read);
        if (!read || templates.isEmpty() || !context.deleteObject(templates.first())) {
            context.rollback();
            return true;
        }
        return !context.save();
    }) << true;

    // The request form's own saves, through the routines its Done, Save Draft, template save
    // and template list call; each is one unit, taken back whole on failure.
    QTest::newRow("form: an offline order") << Operation([](AppDelegate& app) {
        ManagedObjectContext& context = *app.managedObjectContext();
        const std::optional<RequestCompletion::Request> request = formRequest(context);
        if (!request)
            return true;
        const RequestCompletion::Result result = RequestCompletion::done(context, *request, false);
        return result.ending == RequestCompletion::Ending::StaysOpen;
    }) << false;
    QTest::newRow("form: a draft") << Operation([](AppDelegate& app) {
        ManagedObjectContext& context = *app.managedObjectContext();
        const std::optional<RequestCompletion::Request> request = formRequest(context);
        if (!request)
            return true;
        return RequestCompletion::saveDraft(context, *request, true).ending ==
               RequestCompletion::Ending::StaysOpen;
    }) << false;
    QTest::newRow("form: the reopened draft replaced") << Operation([](AppDelegate& app) {
        ManagedObjectContext& context = *app.managedObjectContext();
        std::optional<RequestCompletion::Request> request = formRequest(context);
        if (!request)
            return true;
        request->reopenedDraft = reopenedDraft(context);
        if (request->reopenedDraft.isNull())
            return true;
        return RequestCompletion::saveDraft(context, *request, true).ending ==
               RequestCompletion::Ending::StaysOpen;
    }) << false;
    QTest::newRow("form: an order the back end took")
        << Operation([](AppDelegate& app) { return storeOnline(app, u"Order [SR:1000123]"_s); })
        << false;
    QTest::newRow("form: an order the back end refused")
        << Operation([](AppDelegate& app) { return storeOnline(app, u"An error: [SR:1]"_s); })
        << false;
    QTest::newRow("form: a template saved") << Operation([](AppDelegate& app) {
        ManagedObjectContext& context = *app.managedObjectContext();
        const std::optional<RequestCompletion::Request> request = formRequest(context);
        if (!request)
            return true;
        QMap<QString, QString> values;
        for (auto it = request->inputs.hcp.cbegin(); it != request->inputs.hcp.cend(); ++it)
            values.insert(it.key(), it.value());
        values.insert(u"Signature"_s, request->inputs.signature);
        return !TemplateCreation::createTemplate(
            context, u"Tuesday round"_s, values,
            {u"Back door"_s, u"Ground"_s, request->inputs.territoryId, Clock::now()},
            request->lines);
    }) << false;
    QTest::newRow("form: a template deleted") << Operation([](AppDelegate& app) {
        ManagedObjectContext& context = *app.managedObjectContext();
        FetchRequest named(OrderTemplate::entityName());
        named.setPredicate(Predicate::equal(u"templatename"_s, u"Monday round"_s));
        bool read = false;
        const QList<ManagedObject> found = context.executeFetchRequest(named, &read);
        if (!read || found.size() != 1)
            return true;
        return !TemplateListQuery::deleteTemplate(context, OrderTemplate(found.first()));
    }) << false;
}

void tst_StoreFaultCampaign::campaign()
{
    QFETCH(Operation, operation);
    QFETCH(bool, keepsUnsaved);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());

    // The fault-free run: the state every successful run must reach.
    restoreDevice();
    const QStringList before = rows(false);
    QVERIFY(!before.isEmpty());
    const auto pageCount = [this] {
        std::unique_ptr<SqlStatement> pages =
            m_app->storeStack().persistentStoreCoordinator()->prepare(u"PRAGMA page_count"_s);
        return pages && pages->step() == SqlStatement::Step::Row ? pages->int64Value(0)
                                                                 : qint64(-1);
    };
    const qint64 pagesBefore = pageCount();
    QVERIFY2(!operation(*m_app), qPrintable(tag + u": fails without a fault"_s));
    // The pages the operation adds: a full disk stops it only when it needs one.
    const qint64 growth = pageCount() - pagesBefore;
    QVERIFY(pagesBefore > 0);
    const QStringList faultFree = rows(false);
    QVERIFY2(faultFree != before, qPrintable(tag + u": changes nothing"_s));
    QCOMPARE(rows(true), faultFree);

    enum class Fault { Read, Write, Commit, FullDisk };
    const auto arm = [](Fault fault, int n, bool persistent) {
        switch (fault) {
        case Fault::Read:
            persistent ? StoreFaultInjection::failFromNthRead(n)
                       : StoreFaultInjection::failNthRead(n);
            break;
        case Fault::Write:
            persistent ? StoreFaultInjection::failFromNthWrite(n)
                       : StoreFaultInjection::failNthWrite(n);
            break;
        case Fault::Commit:
            persistent ? StoreFaultInjection::failFromNthCommit(n)
                       : StoreFaultInjection::failNthCommit(n);
            break;
        case Fault::FullDisk:
            break;
        }
    };
    const char* const faultNames[] = {"read", "write", "commit", "full disk"};
    for (const Fault fault : {Fault::Read, Fault::Write, Fault::Commit, Fault::FullDisk}) {
        for (const bool persistent : {false, true}) {
            if (fault == Fault::FullDisk && persistent)
                continue;
            for (int n = 1;; ++n) {
                const QString what = u"%1: %2 %3 %4"_s.arg(tag)
                                         .arg(persistent ? u"persistent"_s : u"transient"_s)
                                         .arg(QLatin1String(faultNames[int(fault)]))
                                         .arg(n);
                restoreDevice();
                PersistentStoreCoordinator* store =
                    m_app->storeStack().persistentStoreCoordinator();
                if (fault == Fault::FullDisk) {
                    // Room for part of what the operation adds, never all of it.
                    const qint64 count = pageCount();
                    QCOMPARE(count, pagesBefore);
                    const qint64 room = growth >= 2 ? 1 : 0;
                    QVERIFY(store->execute(u"PRAGMA max_page_count = %1"_s.arg(count + room)));
                }
                arm(fault, n, persistent);
                ++m_iterations;
                const bool reported = operation(*m_app);
                const int injected = StoreFaultInjection::injected();
                StoreFaultInjection::reset();
                if (fault == Fault::FullDisk) {
                    QVERIFY(store->execute(u"PRAGMA max_page_count = 1073741823"_s));
                    // An operation that needs new pages cannot complete on a full disk.
                    QVERIFY2(reported || growth <= 0,
                             qPrintable(what + u": a full disk did not stop it (it adds "_s +
                                        QString::number(growth) + u" pages)"_s));
                    m_noGrowth += growth <= 0 ? 1 : 0;
                } else if (injected == 0)
                    break; // the operation made fewer than n such calls: done
                m_injected += injected;
                if (reported) {
                    ++m_shown;
                    m_fullDisk += fault == Fault::FullDisk ? 1 : 0;
                    // Nothing of the operation is kept, nor shown as if it were.
                    const QStringList file = rows(false);
                    QVERIFY2(file == before, qPrintable(what + u": the file changed\n"_s +
                                                        difference(file, before)));
                    if (!keepsUnsaved) {
                        const QStringList seen = rows(true);
                        QVERIFY2(seen == before,
                                 qPrintable(what + u": the application sees a change\n"_s +
                                            difference(seen, before)));
                    }
                    // Once the fault is gone, a retry completes the operation: the save again
                    // when the work waits unsaved, else the whole operation again.
                    ManagedObjectContext& context = *m_app->managedObjectContext();
                    const bool again = context.hasChanges() ? !context.save() : operation(*m_app);
                    QVERIFY2(!again, qPrintable(what + u": the retry failed"_s));
                } else {
                    // The fault did not stop the operation: the whole operation is done.
                    const QStringList seen = rows(true);
                    QVERIFY2(seen == faultFree,
                             qPrintable(what + u": reported success, not all done\n"_s +
                                        difference(seen, faultFree)));
                }
                const QStringList kept = rows(false);
                QVERIFY2(kept == faultFree, qPrintable(what + u": not the fault-free state\n"_s +
                                                       difference(kept, faultFree)));
                if (fault == Fault::FullDisk)
                    break;
            }
        }
    }
}

QTEST_MAIN(tst_StoreFaultCampaign)
#include "tst_StoreFaultCampaign.moc"
