// The full reference-data load of the large set against the raw pipeline on the same replies.
//
// The application's side: the Sync screen's "Reload" against the development back end over
// loopback TLS (download, encrypt, write, read, decrypt, parse, import into the store through
// the context). The baseline, in the same run: the same reply bytes parsed with the same JSON
// reader and the same rows inserted with prepared SQLite statements in one transaction. It
// prints the ratio (limit 2) and the peak resident memory of the load above the idle footprint
// against four times the largest reply.

#include "app/AppDelegate.h"
#include "net/CheckingInternet.h"
#include "platform/foundation/InstallationSettings.h"
#include "security/DataFileContainer.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"
#include "sync/ReferenceDataLoad.h"
#include "sync/SyncViewController_iPad.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Only picks the word printed after the ratio: 2.00 still prints "ok", 2.01 prints "OVER". The
// exit code does not depend on it, so a caller that wants a verdict has to read the output.
constexpr double g_limit = 2.0;

// Takes the field name without its colon and returns the value in kB, or -1 when no line starts
// with that name or the file cannot be opened.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon is part of the match, so a name that is only the beginning of a longer one does
    // not match. For "VmHWM:  204800 kB" stol skips the blanks, stops at the unit and gives
    // 204800.
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// Resets the peak resident size (VmHWM) to the current one.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear);
}

// Ties one reply to one SQL table: kind is the key in the map of replies, name the table the rows
// go to. Two entries may share a table.
struct Table
{
    const char* kind;
    const char* name;
    QList<const char*> keys; // JSON keys, one column each
};

// The mapped keys of each data set, as the importers read them.
const QList<Table>& tables()
{
    // Each key's position is its column number, and spelling must match the reply exactly, because
    // a key that is not found binds as NULL. ORDER and DISB both fill "orders" but differ from
    // position 12 on: c12 holds shipping_instructions for one and shipping_phone for the other.
    // ORDER has the longest list, 29 keys, and that number is repeated in rawPipeline().
    static const QList<Table> list{
        {"HCP", "hcp", {"FirstName",    "LastName",     "AddressId", "Id",     "Phone",
                        "Fax",          "FacilityName", "Deparment", "Suite",  "AddressLine1",
                        "AddressLine2", "AddressLine3", "Email",     "City",   "Province",
                        "PostalCode",   "Title",        "Language",  "Gender", "PHLID",
                        "Specialty",    "Specialty2"}},
        {"ORDER",
         "orders",
         {"orderId",
          "reference",
          "refprefix",
          "shipping_facilityname",
          "shipping_firstname",
          "shipping_lastname",
          "shipping_line1",
          "shipping_line2",
          "shipping_line3",
          "shipping_postalcode",
          "shipping_city",
          "shipping_provinces",
          "shipping_instructions",
          "shipping_carrierType",
          "shipping_trackingnumber",
          "ShipAcknowledgementType",
          "SignatureRequestType",
          "shipping_email",
          "shipping_phone",
          "shipping_fax",
          "shipping_phoneextension",
          "FormNumber",
          "status",
          "statusReason",
          "shipping_signature64",
          "datecreated",
          "datesigned",
          "dateshipped",
          "ParentOrderNumber"}},
        {"DISB",
         "orders",
         {"orderId", "reference", "refprefix", "shipping_facilityname", "shipping_firstname",
          "shipping_lastname", "shipping_line1", "shipping_line2", "shipping_line3",
          "shipping_postalcode", "shipping_city", "shipping_provinces", "shipping_phone",
          "shipping_phoneextension", "FormNumber", "shipping_signature64", "datecreated",
          "datesigned"}},
        {"PRODUCT",
         "product",
         {"Code", "Name", "Description", "LowLevelQuantity", "Type", "Status", "UnitMultiplier",
          "Id"}},
        {"TERR", "territory", {"Name", "Id"}},
        {"FSA", "fsa", {"FSA", "FSAGrnShipDays", "FSAAirShipDays", "TerritoryId"}},
        {"REPINV", "repinv", {"LotCode", "ProductId", "QtyAvailable", "ProductName"}},
    };
    return list;
}

// Seven keys, while the "line" table has eight columns: the last one takes the row id of the order
// the item belongs to.
const QList<const char*> g_lineKeys{"Orderid",
                                    "ProductId",
                                    "Stored_Product_Name",
                                    "Stored_Product_Description",
                                    "Stored_Product_Code",
                                    "quantityordered",
                                    "LotCode"};
const QList<const char*> g_allocationKeys{
    "TerritoryId",        "EntityName", "ProductId",           "ProductName",
    "ProductDescription", "Max",        "AvailableAllocation", "AvailableInventory",
    "LowLevelQuantity",   "OrderMax"};

// Binds a reply's values. Texts go in as UTF-8, the database's own encoding, from a buffer per
// parameter that is reused row after row and bound without a copy (each row is stepped before
// the next is bound), so SQLite converts and copies nothing.
class RawBinder
{
public:
    // The index is SQLite's parameter number, which starts at 1, and also picks the buffer, so
    // slot 0 stays unused. Null, missing, boolean, array and object values all end up as NULL.
    void bind(sqlite3_stmt* statement, int index, const QJsonValue& value)
    {
        if (value.isString()) {
            const QString text = value.toString();
            // Growing the vector moves the QByteArray handles but not the bytes they own, so
            // pointers already bound for earlier parameters of the same row stay valid.
            if (m_buffers.size() <= size_t(index))
                m_buffers.resize(size_t(index) + 1);
            QByteArray& buffer = m_buffers[size_t(index)];
            // Three bytes per UTF-16 unit are enough: a single unit takes at most three, and a
            // surrogate pair takes four for its two units. A text of 10 units asks for 31 bytes.
            // Buffers only grow, so after a few rows most texts need no allocation.
            if (buffer.size() < text.size() * 3 + 1)
                buffer.resize(text.size() * 3 + 1);
            // The returned end pointer gives the exact length, so leftovers of a longer text from
            // an earlier row are not bound and no terminating zero is needed.
            char* end = m_encoder.appendToBuffer(buffer.data(), text);
            sqlite3_bind_text(statement, index, buffer.constData(), int(end - buffer.constData()),
                              SQLITE_STATIC);
        } else if (value.isDouble()) {
            sqlite3_bind_int64(statement, index, value.toInteger());
        } else {
            sqlite3_bind_null(statement, index);
        }
    }

private:
    // Stateless, so that nothing from one value, such as an unfinished surrogate pair, carries
    // over into the next.
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::vector<QByteArray> m_buffers;
};

// Builds an INSERT without a column list, so the number of placeholders must equal the table's
// column count or preparing fails and null comes back. With 7 columns and a parent, the first "?"
// plus seven more make 8. The caller must finalize the statement.
sqlite3_stmt* prepareInsert(sqlite3* db, const char* table, qsizetype columns, bool withParent)
{
    QByteArray sql = QByteArray("INSERT INTO ") + table + " VALUES (?";
    for (qsizetype i = 1; i < columns + (withParent ? 1 : 0); ++i)
        sql += ",?";
    sql += ")";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    return statement;
}

// The columns have no declared type, so SQLite stores texts and integers as they were bound,
// without conversion. IF NOT EXISTS is needed because "orders" is asked for twice, once for ORDER
// and once for DISB.
void createTable(sqlite3* db, const char* name, qsizetype columns)
{
    QByteArray sql = QByteArray("CREATE TABLE IF NOT EXISTS ") + name + " (c0";
    for (qsizetype i = 1; i < columns; ++i)
        sql += ", c" + QByteArray::number(i);
    sql += ")";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

// Parses each reply and inserts the same rows with prepared statements in one transaction.
qint64 rawPipeline(const QMap<QString, QByteArray>& replies, const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // Has to come before BEGIN, since SQLite cannot switch to WAL inside a transaction.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // Every data set table gets 29 columns, the length of the longest key list, so that one insert
    // loop fits them all. A longer list would need this number, the one given to prepareInsert()
    // and the loop bound below changed together.
    for (const Table& table : tables())
        createTable(db, table.name, std::max<qsizetype>(table.keys.size(), 29));
    createTable(db, "line", g_lineKeys.size() + 1);
    createTable(db, "allocation", g_allocationKeys.size());
    createTable(db, "header", 8);
    createTable(db, "rep", 2);
    qint64 rows = 0;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Prepared once outside the loop, because the line items of both ORDER and DISB go through it.
    sqlite3_stmt* line = prepareInsert(db, "line", g_lineKeys.size(), true);
    RawBinder lineValues;
    RawBinder values;
    // A kind without a reply yields an empty byte array, which parses to an empty document, so its
    // table simply gets no rows.
    for (const Table& table : tables()) {
        const QJsonDocument document =
            QJsonDocument::fromJson(replies.value(QLatin1String(table.kind)));
        sqlite3_stmt* insert = prepareInsert(db, table.name, 29, false);
        for (const QJsonValue& element : document.array()) {
            const QJsonObject record = element.toObject();
            // Pads short records with NULL up to 29 values: TERR binds its 2 keys and then 27
            // nulls. All parameters are bound for each record because sqlite3_reset() keeps old
            // bindings, which would otherwise leak into the next row.
            for (qsizetype k = 0; k < 29; ++k)
                values.bind(insert, int(k + 1),
                            k < table.keys.size() ? record.value(QLatin1String(table.keys.at(k)))
                                                  : QJsonValue());
            sqlite3_step(insert);
            sqlite3_reset(insert);
            ++rows;
            // Read before the first line item goes in, because each of those inserts changes the
            // last row id. All items of this record then share the saved value.
            const qint64 parent = sqlite3_last_insert_rowid(db);
            // Records without this key give an empty array, so the loop does nothing for them.
            for (const QJsonValue& item : record.value("orderLineItems"_L1).toArray()) {
                const QJsonObject object = item.toObject();
                for (qsizetype k = 0; k < g_lineKeys.size(); ++k)
                    lineValues.bind(line, int(k + 1),
                                    object.value(QLatin1String(g_lineKeys.at(k))));
                sqlite3_bind_int64(line, int(g_lineKeys.size() + 1), parent);
                sqlite3_step(line);
                sqlite3_reset(line);
                ++rows;
            }
        }
        sqlite3_finalize(insert);
    }
    sqlite3_finalize(line);
    // The allocation object: the header, then the orderable entries of every territory.
    const QJsonObject allocation = QJsonDocument::fromJson(replies.value(u"ALLOC"_s)).object();
    static const char* const headerKeys[] = {"Id",        "ClientId", "Name",     "Description",
                                             "DateStart", "DateEnd",  "Inactive", "Year"};
    // The header is a single row, so its statement is prepared, stepped once and finalized without
    // a reset.
    sqlite3_stmt* header = prepareInsert(db, "header", 8, false);
    for (int k = 0; k < 8; ++k)
        values.bind(header, k + 1, allocation.value(QLatin1String(headerKeys[k])));
    sqlite3_step(header);
    sqlite3_finalize(header);
    sqlite3_stmt* entry = prepareInsert(db, "allocation", g_allocationKeys.size(), false);
    for (const QJsonValue& territory : allocation.value("Territories"_L1).toArray()) {
        // The list of orderable items belongs to one territory, so the same product can be kept in
        // one territory and dropped in another.
        const QJsonArray available = territory["AvailableOrderItems"_L1].toArray();
        for (const QJsonValue& value : territory["Allocations"_L1].toArray()) {
            const QJsonObject object = value.toObject();
            const QJsonValue id = object.value("ProductId"_L1);
            // Scans the whole list for the entry's product. QJsonValue compares type as well as
            // content, so the number 12 does not match the text "12". Entries without a match are
            // neither inserted nor counted.
            bool orderable = false;
            for (const QJsonValue& item : available)
                orderable = orderable || item["ProductId"_L1] == id;
            if (!orderable)
                continue;
            for (qsizetype k = 0; k < g_allocationKeys.size(); ++k)
                values.bind(entry, int(k + 1), object.value(QLatin1String(g_allocationKeys.at(k))));
            sqlite3_step(entry);
            sqlite3_reset(entry);
            ++rows;
        }
    }
    sqlite3_finalize(entry);
    const QJsonObject user = QJsonDocument::fromJson(replies.value(u"USER"_s)).object();
    sqlite3_stmt* rep = prepareInsert(db, "rep", 2, false);
    values.bind(rep, 1, user.value("Id"_L1));
    values.bind(rep, 2, user.value("Name"_L1));
    sqlite3_step(rep);
    sqlite3_finalize(rep);
    // The client configuration is read as a document too.
    QJsonDocument::fromJson(replies.value(u"CLIENT"_s));
    // The commit happens inside the measured time, so the cost of writing the transaction counts
    // towards the baseline. All statements are finalized by now, which sqlite3_close() needs in
    // order to succeed.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Counts records, line items and allocation entries. The single "header" and "rep" rows are
    // left out.
    return rows;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must be set before QApplication is constructed, because that is when Qt picks its platform
    // plugin. With "offscreen" the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keeps debug and info lines out of the measured run unless the caller has set logging rules
    // of their own.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "kestrova.*.debug=false;kestrova.*.info=false");
    QApplication application(argc, argv);

    DevServerProcess server({u"--data-set"_s, u"large"_s});
    if (!server.start(60000)) {
        std::fprintf(stderr, "bench_sync: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    TestSandbox sandbox;
    DevServerSettings::apply(server);
    InstallationSettings::instance().setValue(u"bundle/PXRClient"_s, u"demo"_s);
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"2"_s);
    // Ignores the requested length: any wait that goes through this hook takes 30 ms.
    CheckingInternet::setSleeper([](std::chrono::milliseconds) { QThread::msleep(30); });

    ApplicationHarness harness;
    harness.start();
    if (!SyncSession::signIn(harness, u"repa1"_s, u"Demo-repa1"_s)) {
        std::fprintf(stderr, "bench_sync: sign-in failed\n");
        return 1;
    }
    SyncViewController_iPad* screen = SyncSession::showSyncTab(harness);
    // The back end makes each reply once: a first pass warms it (and the code paths).
    for (const ReferenceDataLoad::Item& item : ReferenceDataLoad::items(true)) {
        // Only paths below Services/ are fetched in the warm-up, and the fetched replies are
        // dropped.
        if (!item.path.startsWith(u"Services/"_s))
            continue;
        const QByteArray body =
            item.kind == u"CLIENT"_s
                ? ReferenceDataLoad::clientRequestBody(*harness.app()->globalClientId)
                : QByteArray();
        SyncSession::fetch(server.baseUrl().toString(), item.path, body);
    }

    // Taken after the warm-up, so memory that the first pass leaves behind counts as idle and not
    // as part of the load. The peak is reset straight afterwards, so both figures start from the
    // same point.
    const long idleKb = statusKb("VmRSS");
    const bool peakReset = resetPeak();
    // Where the peak falls, for KESTROVA_BENCH_TRACE=1 (with the load's own log lines).
    std::atomic<bool> sampling{qEnvironmentVariableIsSet("KESTROVA_BENCH_TRACE")};
    QElapsedTimer since;
    since.start();
    // Captures by reference, so the flag and the clock must outlive the thread.
    std::thread sampler([&] {
        long highest = 0;
        while (sampling) {
            const long now = statusKb("VmRSS");
            // Prints only when memory has grown by more than 20 MB since the last printed value.
            // After a line for 100 MB, a sample of 115 MB is silent and one of 121 MB is printed.
            // Falls are not shown.
            if (now > highest + 20 * 1024) {
                highest = now;
                std::fprintf(stderr, "%7.2f s: %ld MB\n", double(since.elapsed()) / 1000.0,
                             now / 1024);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    QElapsedTimer timer;
    timer.start();
    // Two ways to fail: reload() reports failure, or it returns true although the load was
    // stopped. Either would make the time meaningless.
    if (!SyncSession::reload(screen, 600000) || screen->load.stopped()) {
        std::fprintf(stderr, "bench_sync: the load did not complete\n");
        return 1;
    }
    const double loadSeconds = double(timer.nsecsElapsed()) / 1e9;
    // Must be read before the raw pipeline runs, because that works in this same process and could
    // raise the peak with its own parsing.
    const long peakKb = statusKb("VmHWM");
    // The flag goes down before the join, which then waits for little more than one 20 ms sleep.
    // The load time has already been taken.
    sampling = false;
    sampler.join();

    // The same replies, from the data files just written (not timed).
    QMap<QString, QByteArray> replies;
    qsizetype largest = 0;
    for (const ReferenceDataLoad::Item& item : ReferenceDataLoad::items(true)) {
        // A kind whose file gives no content is left out of the map, and rawPipeline() then treats
        // it as empty. The size compared is that of the decrypted reply, not of the file.
        const auto plain = DataFileContainer::readDataFile(item.kind, *harness.app()->storagePivot);
        if (plain) {
            replies.insert(item.kind, *plain);
            largest = std::max(largest, plain->size());
        }
    }
    // A start value far above any real run, so the first result replaces it.
    double rawSeconds = 1e9;
    qint64 rawRows = 0;
    // Each run gets a fresh directory; otherwise the tables would already exist and later runs
    // would append to them. The fastest run counts, which gives the strictest ratio: a load of 6 s
    // against runs of 4.0, 3.5 and 3.2 s is rated 6 / 3.2 = 1.88, not 1.50.
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir scratch;
        timer.restart();
        rawRows = rawPipeline(replies, QDir(scratch.path()).filePath(u"raw.sqlite"_s));
        rawSeconds = std::min(rawSeconds, double(timer.nsecsElapsed()) / 1e9);
    }

    // A second load replaces every row (for information).
    timer.restart();
    // Comes after the peak and the replies have been read, so it affects neither the ratio nor the
    // memory figure.
    SyncSession::reload(screen, 600000);
    const double reloadSeconds = double(timer.nsecsElapsed()) / 1e9;

    const double ratio = loadSeconds / rawSeconds;
    // Both figures are in kB: an idle 204800 and a peak of 307200 give 100 MB. With a largest
    // reply of 30 MB the limit is 120 MB, so that load prints "ok".
    const double aboveIdleMb = double(peakKb - idleKb) / 1024.0;
    const double memoryLimitMb = 4.0 * double(largest) / (1024.0 * 1024.0);
    std::printf("full load of the large set: %.2f s (a second load replacing it: %.2f s)\n",
                loadSeconds, reloadSeconds);
    std::printf("raw pipeline (parse + prepared inserts, one transaction, %lld rows): %.2f s\n",
                static_cast<long long>(rawRows), rawSeconds);
    std::printf("ratio %.2f (limit %.1f) %s\n", ratio, g_limit, ratio <= g_limit ? "ok" : "OVER");
    // When the reset failed, the peak may stem from sign-in or the warm-up and not from the load,
    // so the output says so.
    std::printf("peak resident memory of the load: %.0f MB above the idle %.0f MB%s; largest reply "
                "%.1f MB, limit %.0f MB %s\n",
                aboveIdleMb, double(idleKb) / 1024.0, peakReset ? "" : " (peak not reset)",
                double(largest) / (1024.0 * 1024.0), memoryLimitMb,
                aboveIdleMb <= memoryLimitMb ? "ok" : "OVER");
    // The application goes down first, while the back end it talks to is still running.
    harness.stop();
    server.stop();
    return 0;
}
