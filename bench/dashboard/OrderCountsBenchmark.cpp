// The Home screen's order counts: each iteration counts the five groups through the context
// (OrderStatusCounts) and, as the baseline, reads one prepared "SELECT status, count(*) ...
// GROUP BY status" on its own connection to the same file; it reports their ratio of the best
// runs (limit 1.5).

#include "dashboard/OrderStatusCounts.h"
#include "platform/foundation/Paths.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Order.h"
#include "store/StoreStack.h"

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

// Spread over the twelve statuses of fillStore this is 4166 full rounds and 8 more orders, so the
// first eight statuses get 4167 orders and the last four 4166. The total without "DRAFT" is
// therefore 50000 - 4167 = 45833.
constexpr int kOrders = 50000;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void fillStore(ManagedObjectContext& context)
{
    // The server's statuses, local ones, a case variant and orders without a status.
    const QStringList statuses{u"Shipped"_s,    u"SentToWarehouse"_s, u"ReadyForShipping"_s,
                               u"OnHold"_s,     u"Cancelled"_s,       u"Active"_s,
                               u"New"_s,        u"DRAFT"_s,           u"Disbursement"_s,
                               u"CallReport"_s, u"shipped"_s,         QString()};
    context.beginBulkChange();
    for (int i = 0; i < kOrders; ++i) {
        ManagedObject order = context.insertNewObject(Order::entityName());
        const QString& status = statuses.at(i % statuses.size());
        // A null entry leaves the attribute unset, which gives the store orders without a status
        // rather than orders with a blank one.
        if (!status.isNull())
            order.setValue(u"status"_s, status);
        order.setValue(u"reference"_s, QString::number(400000 + i));
        order.setValue(u"projectcode"_s, i % 9 == 0 ? u"OFFLINE"_s : QString());
    }
    context.endBulkChange();
}

// The baseline's total: every status but "DRAFT", no status included.
qint64 rawTotal(sqlite3_stmt* statement, qint64* cancelled)
{
    // Adds up the group sizes in one pass. The cancelled count is written only when such a group
    // turns up, so the caller must set it to 0 beforehand.
    qint64 total = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const qint64 n = sqlite3_column_int64(statement, 1);
        const auto* text = sqlite3_column_text(statement, 0);
        const QByteArray status =
            text ? QByteArray(reinterpret_cast<const char*>(text)) : QByteArray();
        // The group of orders without a status has a NULL text and must stay in the total.
        if (text != nullptr && status == "DRAFT")
            continue;
        total += n;
        if (status == "Cancelled")
            *cancelled = n;
    }
    // Rewinds the statement so that the next iteration can step through it again without preparing
    // it anew.
    sqlite3_reset(statement);
    return total;
}

void BM_FiveCounts(benchmark::State& state)
{
    // Declared before the stack, so the folder is removed after the stack is gone.
    QTemporaryDir dir;
    Paths::setRoot(dir.path());
    StoreStack stack;
    ManagedObjectContext& context = *stack.managedObjectContext();
    fillStore(context);

    sqlite3* db = nullptr;
    // A separate connection sees just what has been committed to the file. NOMUTEX leaves locking
    // to the caller, which is enough for the one thread used here.
    sqlite3_open_v2(QFile::encodeName(stack.storeFilePath()).constData(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* grouped = nullptr;
    sqlite3_prepare_v2(db, "SELECT \"status\", count(*) FROM \"Order\" GROUP BY \"status\"", -1,
                       &grouped, nullptr);

    double bestContext = std::numeric_limits<double>::max();
    double bestRaw = std::numeric_limits<double>::max();
    for (auto _ : state) {
        // Both sides run in every iteration, but Google Benchmark is given the context's time
        // alone; the raw time goes into the ratio.
        auto start = Clock::now();
        qint64 rawCancelled = 0;
        const qint64 total = rawTotal(grouped, &rawCancelled);
        const double rawTime = seconds(start);

        start = Clock::now();
        const std::optional<OrderStatusCounts::Counts> counts = OrderStatusCounts::count(context);
        const double contextTime = seconds(start);
        // Checked after both clocks have been read, so the comparison costs neither side anything.
        // Group 4 is held against the raw "Cancelled" count.
        if (!counts || counts->total != total || counts->group(4) != rawCancelled)
            state.SkipWithError("the counts disagree");
        bestRaw = std::min(bestRaw, rawTime);
        bestContext = std::min(bestContext, contextTime);
        state.SetIterationTime(contextTime);
    }
    sqlite3_finalize(grouped);
    sqlite3_close_v2(db);
    Paths::setRoot(QString());
    // The two best times may come from different iterations. Going over the limit changes the
    // printed word and does not fail the run.
    const double ratio = bestContext / bestRaw;
    state.counters["ratio"] = ratio;
    std::printf("five order counts over %d orders: context %.2f ms, raw GROUP BY %.2f ms, "
                "ratio %.2f (limit 1.5) %s\n",
                kOrders, bestContext * 1000.0, bestRaw * 1000.0, ratio,
                ratio <= 1.5 ? "ok" : "OVER");
    std::fflush(stdout);
}

} // namespace

BENCHMARK(BM_FiveCounts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

BENCHMARK_MAIN();
