// The request form with 200 working lines. A keystroke on one line (the entry rules, the
// message text, the stored quantity in its own unit) against a prepared raw UPDATE of the value
// with its commit; Done offline with every line ordered (the order, 200 lines, 200 allocation
// updates, one commit) against raw SQLite doing the same in one transaction. Each prints the
// ratio of the best runs (limits 1.5 and 2).

#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/OrderDictionary.h"
#include "request_form/OrderStorage.h"
#include "request_form/QuantityEntry.h"
#include "request_form/WorkingLineStore.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/Order.h"
#include "store/StoreStack.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

using Clock = std::chrono::steady_clock;
using namespace Qt::Literals::StringLiterals;

constexpr int kLines = 200;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Makes one allocation and one working line for each product "1000" to "1199", all in territory
// T1, and returns the lines for the form's side to work on.
QList<ActiveOrder> fillStore(ManagedObjectContext& context)
{
    QList<ActiveOrder> lines;
    for (int i = 0; i < kLines; ++i) {
        const QString product = QString::number(1000 + i);
        Allocation allocation(context.insertNewObject(Allocation::entityName()));
        allocation.setTerritoryid(u"T1"_s);
        allocation.setProductid(product);
        // The stock is huge next to what the runs use up: raw.done() takes 1 per product each
        // time, so 60 iterations remove only 60 of 100000000.
        allocation.setAvail_allocation(qint64(100000000));
        allocation.setAvail_inventory(qint64(100000000));
        allocation.setQuantity_used(qint64(0));
        allocation.setTotalmax(qint64(100000000));
        ActiveOrder line(context.insertNewObject(ActiveOrder::entityName()));
        line.setTerritoryid(u"T1"_s);
        line.setProductid(product);
        line.setProductname(u"Product "_s + product);
        line.setProductdescription(u"Box of 10"_s);
        line.setAvail_allocation(qint64(500));
        line.setAvail_inventory(qint64(900));
        line.setMax_computed(qint64(50));
        line.setOrdermax(qint64(60));
        line.setLowlevelquantity(qint64(5));
        // A quantity of 1 matches the raw side, which binds 1 as the ordered quantity of each line
        // item.
        line.setUser_input(qint64(1));
        lines.append(line);
    }
    // The rows must be committed before Raw uses them, since its separate connection sees only
    // committed data.
    context.save();
    return lines;
}

// The figures of one allocation row, kept in memory while an order is written. They are doubles so
// that used / total is not an integer division, which would give 0 here.
struct Amounts
{
    qint64 row = 0;
    double allocation = 0;
    double inventory = 0;
    double used = 0;
    double total = 0;
};

// Owns one SQLite connection and five statements, prepared once so that parsing SQL stays out of
// the timed work. It must not be copied, since two destructors would then finalize the same
// handles.
struct Raw
{
    sqlite3* db = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* order = nullptr;
    sqlite3_stmt* item = nullptr;
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* stock = nullptr;

    explicit Raw(const QString& file)
    {
        // This is a second connection to the file the store stack has open. NOMUTEX drops SQLite's
        // own locking on the connection, so it may be used by only one thread at a time.
        sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // If the other connection holds a lock, a statement retries for up to 5 seconds before it
        // fails with SQLITE_BUSY.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_prepare_v2(db, "UPDATE \"ActiveOrder\" SET \"user_input\" = ? WHERE \"Z_PK\" = ?",
                           -1, &update, nullptr);
        // The order's header as the form writes it: 27 values.
        sqlite3_prepare_v2(
            db,
            "INSERT INTO \"Order\" (\"clientid\", \"shiptoid\", \"shipping_firstname\", "
            "\"shipping_lastname\", \"shipping_facilityname\", \"shipping_addressid\", "
            "\"shipping_addressline1\", \"shipping_addressline2\", \"shipping_addressline3\", "
            "\"shipping_city\", \"shipping_postalcode\", \"shipping_province\", "
            "\"shipping_email\", \"shipping_phone\", \"shipping_fax\", "
            "\"ship_acknowledgement_type\", \"signature_request_type\", "
            "\"scheduled_order_months\", \"scheduled_order_times\", \"shipping_partner\", "
            "\"signature\", \"allocationid\", \"shipping_instructions\", \"shipping_type\", "
            "\"territoryid\", \"iPadOrderId\", \"orderid\", \"unique_reference\", \"status\", "
            "\"reference\", \"projectcode\", \"datecreated\", \"datesigned\") VALUES "
            "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            -1, &order, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO \"OrderLineItem\" (\"orderid\", \"clientid\", "
                           "\"productid\", \"stored_product_name\", "
                           "\"stored_product_description\", \"stored_product_code\", "
                           "\"quantityordered\", \"datecreated\", \"toOrderHeader\") VALUES "
                           "(?,?,?,?,?,?,?,?,?)",
                           -1, &item, nullptr);
        // The ascending key order matters: done() lets later rows replace earlier ones, so the row
        // with the highest Z_PK wins for each product.
        sqlite3_prepare_v2(db,
                           "SELECT \"Z_PK\", \"avail_allocation\", \"avail_inventory\", "
                           "\"quantity_used\", \"totalmax\", \"productid\" FROM "
                           "\"Allocation\" WHERE \"territoryid\" = ? ORDER BY \"Z_PK\"",
                           -1, &find, nullptr);
        sqlite3_prepare_v2(db,
                           "UPDATE \"Allocation\" SET \"avail_allocation\" = ?, "
                           "\"avail_inventory\" = ?, \"percentage_used\" = ?, "
                           "\"quantity_used\" = ? WHERE \"Z_PK\" = ?",
                           -1, &stock, nullptr);
    }
    // Statements are finalized before the connection is closed. Finalizing a null statement does
    // nothing, so one that was never prepared needs no check.
    ~Raw()
    {
        for (sqlite3_stmt* s : {update, order, item, find, stock})
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }

    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers pass temporaries such
    // as "Product " + product, which are gone before the statement is stepped. Parameter numbers
    // start at 1.
    void text(sqlite3_stmt* s, int i, const QByteArray& t)
    {
        sqlite3_bind_text(s, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }

    // No BEGIN surrounds the update, so each step is a transaction of its own and its time
    // includes the commit. The reset is needed before the statement can take new values on the
    // next call.
    void keystroke(qint64 rowId, qint64 value)
    {
        sqlite3_bind_int64(update, 1, value);
        sqlite3_bind_int64(update, 2, rowId);
        sqlite3_step(update);
        sqlite3_reset(update);
    }

    // Writes one order header, a line item for each product and the reduced stock inside a single
    // transaction, so there is one commit however many products are passed. All rows of the order
    // share the same time in milliseconds.
    void done(const QList<QByteArray>& products)
    {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Parameters 1 to 25, clientid to territoryid, get the same filler text. The ones after
        // them are bound one by one.
        for (int i = 1; i <= 25; ++i)
            text(order, i, "value of the request");
        text(order, 26, "5A1C9E22-7B3D-4F08-8C61-2D4E6F8A0B1C");
        text(order, 27, "unassigned");
        text(order, 28, "5A1C9E22-7B3D-4F08-8C61-2D4E6F8A0B1D");
        text(order, 29, "New");
        text(order, 30, "999999999");
        text(order, 31, "OFFLINE");
        sqlite3_bind_int64(order, 32, now);
        sqlite3_bind_int64(order, 33, now);
        sqlite3_step(order);
        sqlite3_reset(order);
        // The header's row id has to be read before the line items go in, because each insert on
        // this connection changes it. It links every item to the header through toOrderHeader.
        const qint64 header = sqlite3_last_insert_rowid(db);
        // The territory's allocation rows read once, the latest row of each product kept.
        QHash<QByteArray, Amounts> latest;
        text(find, 1, "T1");
        while (sqlite3_step(find) == SQLITE_ROW) {
            const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(find, 5));
            // The text pointer is valid only until the next step, so it is copied into a
            // QByteArray at once. insert() replaces the value of a product already in the hash.
            latest.insert(QByteArray(id),
                          Amounts{sqlite3_column_int64(find, 0), sqlite3_column_double(find, 1),
                                  sqlite3_column_double(find, 2), sqlite3_column_double(find, 3),
                                  sqlite3_column_double(find, 4)});
        }
        sqlite3_reset(find);
        for (const QByteArray& product : products) {
            text(item, 1, "unassigned");
            text(item, 2, "CL-42");
            text(item, 3, product);
            text(item, 4, "Product " + product);
            text(item, 5, "Box of 10");
            text(item, 6, "--");
            sqlite3_bind_int64(item, 7, 1);
            sqlite3_bind_int64(item, 8, now);
            sqlite3_bind_int64(item, 9, header);
            sqlite3_step(item);
            sqlite3_reset(item);
            // A product without an allocation row still has its line item stored; only the stock
            // update is left out.
            const auto found = latest.find(product);
            if (found == latest.end())
                continue;
            // The reference changes the entry in the hash itself, so a product listed twice would
            // have its second deduction start from the result of the first.
            Amounts& a = *found;
            a.allocation -= 1;
            a.inventory -= 1;
            a.used += 1;
            sqlite3_bind_double(stock, 1, a.allocation);
            sqlite3_bind_double(stock, 2, a.inventory);
            // With a total of 100000000, the first unit used gives 1 / 100000000 * 100 = 0.000001
            // percent.
            sqlite3_bind_double(stock, 3, a.used / a.total * 100.0);
            sqlite3_bind_double(stock, 4, a.used);
            sqlite3_bind_int64(stock, 5, a.row);
            sqlite3_step(stock);
            sqlite3_reset(stock);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

// Each iteration times the raw update and then the form's work on the same line. Only the form's
// time goes to the benchmark library; the raw time serves the printed ratio.
void BM_Keystroke(benchmark::State& state)
{
    QTemporaryDir dir;
    // The root is set before the store stack is made. The inner block then destroys Raw first and
    // the stack after it, so both connections end before the root is reset and the temporary
    // folder is removed.
    Paths::setRoot(dir.path());
    double bestForm = std::numeric_limits<double>::max();
    double bestRaw = std::numeric_limits<double>::max();
    {
        StoreStack stack;
        ManagedObjectContext& context = *stack.managedObjectContext();
        QList<ActiveOrder> lines = fillStore(context);
        Raw raw(stack.storeFilePath());
        const QuantityEntry::Conditions online{true, false, u"0"_s, u"0"_s};
        int k = 0;
        for (auto _ : state) {
            ActiveOrder& line = lines[k % kLines];
            const QString digit = QString::number(2 + k % 7);
            ++k;
            auto start = Clock::now();
            raw.keystroke(line.objectId(), 2 + k % 7);
            const double rawTime = seconds(start);

            start = Clock::now();
            const QuantityEntry::Keystroke typed =
                QuantityEntry::apply(false, u"1"_s, digit, QuantityEntry::Line::of(line), online);
            // Looking up the warning text is part of what a keystroke costs. Nothing reads the
            // message, so DoNotOptimize keeps the compiler from dropping it.
            const QString message = typed.warning ? localized(*typed.warning) : QString();
            benchmark::DoNotOptimize(message);
            // The store call is part of the timed work. If it fails the benchmark is marked as an
            // error, so a run that stored nothing does not pass for a fast one.
            if (!WorkingLineStore::UpdateAOValue(context, line, typed.quantity.toLongLong()))
                state.SkipWithError("the quantity was not stored");
            const double formTime = seconds(start);
            bestRaw = std::min(bestRaw, rawTime);
            bestForm = std::min(bestForm, formTime);
            // UseManualTime() takes its figures from this call, in seconds. Without it the library
            // would have no time for the iteration.
            state.SetIterationTime(formTime);
        }
    }
    Paths::setRoot(QString());
    // This compares the fastest single iterations, while the library's own report shows the mean
    // form time.
    const double ratio = bestForm / bestRaw;
    state.counters["ratio"] = ratio;
    std::printf("keystroke on one of %d lines: form %.3f ms, raw UPDATE and commit %.3f ms, "
                "ratio %.2f (limit 1.5) %s\n",
                kLines, bestForm * 1000.0, bestRaw * 1000.0, ratio, ratio <= 1.5 ? "ok" : "OVER");
    std::fflush(stdout);
}

// Both sides add an order on every iteration and nothing is deleted, so the tables grow during the
// run. Taking turns in one store lets both meet tables of nearly the same size.
void BM_DoneOffline(benchmark::State& state)
{
    QTemporaryDir dir;
    Paths::setRoot(dir.path());
    double bestForm = std::numeric_limits<double>::max();
    double bestRaw = std::numeric_limits<double>::max();
    {
        StoreStack stack;
        ManagedObjectContext& context = *stack.managedObjectContext();
        const QList<ActiveOrder> lines = fillStore(context);
        QList<QByteArray> products;
        // The product ids are turned into UTF-8 before the loop, so the raw side's time holds no
        // conversion of them.
        for (const ActiveOrder& line : lines)
            products.append(line.productid().toUtf8());
        Raw raw(stack.storeFilePath());
        OrderDictionary::Inputs inputs;
        inputs.hcp = {{u"firstname"_s, u"Élise"_s}, {u"identitymanagerid"_s, u"IM-7"_s}};
        inputs.territoryId = u"T1"_s;
        inputs.now = QDateTime::currentDateTime();
        OrderStorage::Request request;
        request.kind = OrderStorage::Kind::Offline;
        request.territoryId = u"T1"_s;
        // The same lines are ordered again on each iteration; the store is not refilled between
        // them.
        request.lines = lines;
        request.now = inputs.now;
        for (auto _ : state) {
            auto start = Clock::now();
            raw.done(products);
            const double rawTime = seconds(start);

            start = Clock::now();
            // Building the order dictionary is inside the timed span, so the form's figure covers
            // preparing the values as well as storing them.
            const OrderStorage::Result result = OrderStorage::createOrder(
                context, OrderDictionary::populateOrderDictionary(inputs, u"offline"_s), request);
            const double formTime = seconds(start);
            // The check comes after the time is taken, so it adds nothing to the form's figure.
            if (!result.stored)
                state.SkipWithError("the request was not stored");
            bestRaw = std::min(bestRaw, rawTime);
            bestForm = std::min(bestForm, formTime);
            state.SetIterationTime(formTime);
        }
    }
    Paths::setRoot(QString());
    const double ratio = bestForm / bestRaw;
    state.counters["ratio"] = ratio;
    std::printf("Done offline with %d ordered lines: form %.2f ms, raw SQLite %.2f ms, ratio "
                "%.2f (limit 2) %s\n",
                kLines, bestForm * 1000.0, bestRaw * 1000.0, ratio, ratio <= 2.0 ? "ok" : "OVER");
    std::fflush(stdout);
}

} // namespace

// A fixed iteration count stops the library from calling the function repeatedly to find a
// suitable one. Each such call would build a new store and print another ratio line.
BENCHMARK(BM_Keystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_DoneOffline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Initialize() takes the library's own flags out of argc and argv, and has to run before the
    // benchmarks so that options such as a filter apply.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
