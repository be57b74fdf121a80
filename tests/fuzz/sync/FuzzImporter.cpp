// Feeds arbitrary JSON text to one importer (chosen at build time by KESTROVA_FUZZ_IMPORTER)
// against a scratch store, as the import frame would after reading a data file. Whatever the
// text, the importer must not stop the program, and the rows it leaves must match the records
// it was given.
#include "app/AppDelegate.h"
#include "login/ClientConfigurationLoader.h"
#include "platform/foundation/Paths.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/AllocationImporter.h"
#include "sync/CatalogueImporter.h"
#include "sync/HcpImporter.h"
#include "sync/LoadReport.h"
#include "sync/OrderImporter.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
// The build sets KESTROVA_FUZZ_IMPORTER to one of these, and the switch below compares it with
// them. A further importer needs a name here and a case there.
enum Importer {
    Hcp,
    Order,
    Disbursement,
    Product,
    AllocationHeader,
    AllocationDetail,
    User,
    Territory,
    PostalArea,
    RepInventory,
    Client
};

// Made once and never destroyed: the fuzzer ends the process with exit(), and the order in which
// statics go then is not one the application and widgets could rely on.
QTemporaryDir* g_root = nullptr;
// The application object has to exist before the delegate and stay for the whole run, so both are
// plain pointers filled once in LLVMFuzzerInitialize.
QApplication* g_application = nullptr;
AppDelegate* g_app = nullptr;

// Counts every stored row of one entity, with no filter. The store lives on from input to input,
// so a count equal to this input's records also shows that the rows of the input before are gone.
qint64 rows(const char* entity)
{
    return g_app->managedObjectContext()->countForFetchRequest(FetchRequest(QLatin1String(entity)));
}

// The number of rows a list should leave: only JSON objects count. For [{}, 5, {"Id":1}] it is 2.
qint64 objects(const QJsonArray& records)
{
    qint64 count = 0;
    for (const QJsonValue& record : records)
        count += record.isObject() ? 1 : 0;
    return count;
}

// Aborts rather than asserts, so the check also works in builds with NDEBUG, and the fuzzer
// records the input as a crash.
void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

// Runs once, before the first input. The scratch folder becomes the root before the delegate is
// made, so paths the delegate takes from Paths lie inside it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Both variables must be set before QApplication is constructed, because Qt reads them while
    // starting up.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false");
    g_application = new QApplication(*argc, *argv);
    g_root = new QTemporaryDir();
    Paths::setRoot(g_root->path());
    g_app = new AppDelegate();
    g_app->storagePivot = QStringLiteral("fuzz pass phrase");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error);
    // Nothing is imported here, so the rows of an earlier input simply stay until a later input
    // replaces them.
    if (error.error != QJsonParseError::NoError || document.isNull())
        return 0; // the frame stops before any importer runs
    ManagedObjectContext& context = *g_app->managedObjectContext();
    LoadReport report;
    // Both reads work on either kind of document: array() of an object is empty, and so is
    // object() of an array.
    const QJsonArray records = document.array();
    const QJsonObject object = document.object();
    // Empty documents are left out because no importer runs for them: after an input with three
    // records, "[]" would leave three rows where objects() says none.
    const bool array = document.isArray() && !records.isEmpty();
    const bool single = document.isObject() && !object.isEmpty();
    switch (KESTROVA_FUZZ_IMPORTER) {
    case Hcp:
        if (array) {
            HcpImporter::importRecords(context, records, report);
            // HCP records have a rule of their own, so the expected rows are the objects accepts()
            // takes, while tot_hcp counts every element. One accepted object, one refused object
            // and a number give 1 row and a total of 3.
            qint64 named = 0;
            for (const QJsonValue& record : records)
                named += record.isObject() && HcpImporter::accepts(record.toObject()) ? 1 : 0;
            check(rows("HealthCareProfessional") == named && report.tot_hcp == records.size());
        }
        break;
    case Order:
        if (array) {
            OrderImporter::importOrders(context, records, report);
            check(rows("Order") == objects(records));
        }
        break;
    case Disbursement:
        if (array) {
            report.ordersReplaced = false; // the earlier copies go first
            // Disbursements are stored as Order rows too, so the count is taken on the same entity
            // as for orders.
            OrderImporter::importDisbursements(context, records, report);
            check(rows("Order") == objects(records));
        }
        break;
    case Product:
        if (array) {
            CatalogueImporter::importList(context, CatalogueImporter::ListKind::Product, records);
            check(rows("Product") == objects(records));
        }
        break;
    case AllocationHeader:
        if (single) {
            // The header is a single record: a second input must replace the first row, not add to
            // it.
            AllocationImporter::importHeader(context, object);
            check(rows("AllocationHeader") == 1);
        }
        break;
    case AllocationDetail:
        if (single) {
            AllocationImporter::importDetail(context, object, report);
            // An upper bound, not an equality: fewer rows than the total are fine, and with a
            // total of 0 the rows are not compared.
            check(rows("Allocation") <= report.tot_alloc || report.tot_alloc == 0);
        }
        break;
    case User:
        if (single) {
            CatalogueImporter::importRep(context, object);
            check(rows("Rep") == 1);
        }
        break;
    case Territory:
        if (array) {
            CatalogueImporter::importList(context, CatalogueImporter::ListKind::Territory, records);
            check(rows("Territory") == objects(records));
        }
        break;
    case PostalArea:
        if (array) {
            // Postal areas are stored under the entity name TerritoryFSA, not under the name of
            // the list kind.
            CatalogueImporter::importList(context, CatalogueImporter::ListKind::PostalArea,
                                          records);
            check(rows("TerritoryFSA") == objects(records));
        }
        break;
    case RepInventory:
        if (array) {
            CatalogueImporter::importList(context, CatalogueImporter::ListKind::RepInventory,
                                          records);
            check(rows("RepInventory") == objects(records));
        }
        break;
    case Client:
        if (single) {
            // This loader is given no context, so the count also shows that it wrote to the store
            // the delegate reads.
            ClientConfigurationLoader::apply(object, ClientConfigurationLoader::Loader::Reload);
            check(rows("ClientInfo") == 1);
        }
        break;
    }
    return 0;
}
