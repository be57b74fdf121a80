// Order list benchmarks: 50,000 orders of 3 lines. Each iteration runs the list's own way and a
// hand-written raw SQLite way of the same work on the same store (same predicate, same sort,
// the store's registered functions), and reports their ratio (list / raw) of the best runs.
// The work of an appearance: the duplicate check, the draft and pending counts, the result
// set, the rows of every section and the rows of the first screen; of a search: the result
// set for the text and the first screen's rows, once per Search press as a name is typed.
// The related-order picker over the same orders: its appearance (result set without drafts
// and call reports, every section's rows, the record count, the first screen) and a search
// for the whole text per Search press.

#include "orders/OrderCardText.h"
#include "orders/OrderDuplicates.h"
#include "orders/OrderListModel.h"
#include "orders/OrderListQuery.h"
#include "orders/RelatedOrders.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SqlFunctions.h"
#include "store/OrderLineItem.h"
#include "store/PendingOrders.h"
#include "store/StoreStack.h"
#include "support/SampleOrders.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace Qt::Literals::StringLiterals;

constexpr int kOrders = 50000;
constexpr int kLinesPerOrder = 3;
// Rows of 44 points on a screen of 768.
constexpr int kScreenRows = 18;
// Decides between "ok" and "OVER" in the printed line; the exit code does not depend on it.
constexpr double kLimit = 1.5;

double seconds(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// Keeps the fastest run of each side separately, because disturbances from the machine can only
// make a run slower. Runs of 12 and 10 ms, then 11 and 9 ms, give 11 / 9 = 1.22, and the two
// minima need not come from the same iteration.
struct Timings
{
    double bestList = std::numeric_limits<double>::max();
    double bestRaw = std::numeric_limits<double>::max();

    void add(double list, double raw)
    {
        bestList = std::min(bestList, list);
        bestRaw = std::min(bestRaw, raw);
    }
    void report(benchmark::State& state, const char* name) const
    {
        const double ratio = bestList / bestRaw;
        state.counters["list_ms"] = bestList * 1000.0;
        state.counters["raw_ms"] = bestRaw * 1000.0;
        state.counters["ratio"] = ratio;
        std::printf("%s: list %.1f ms, raw %.1f ms, ratio %.2f (limit %.1f) %s\n", name,
                    bestList * 1000.0, bestRaw * 1000.0, ratio, kLimit,
                    ratio <= kLimit ? "ok" : "OVER");
        std::fflush(stdout);
    }
};

// One store for every benchmark of the run, its duplicates already dropped (the first
// appearance's deletion is not what later appearances do).
struct Fixture
{
    // Must stay above the stack: members are destroyed in reverse order, so the store goes before
    // its folder is deleted.
    QTemporaryDir dir;
    std::unique_ptr<StoreStack> stack;

    Fixture()
    {
        // The root is set before the stack is made. Time zone and language are fixed because the
        // benchmarks compare formatted texts, and the raw side turns its dates into UTC.
        Paths::setRoot(dir.path());
        Clock::setTimeZone(QTimeZone::utc());
        Localization::setPreferredLanguages({u"en"_s});
        stack = std::make_unique<StoreStack>();
        SampleOrders::insertMany(*stack->managedObjectContext(), kOrders, kLinesPerOrder);
        OrderDuplicates::RemoveDuplicates(*stack->managedObjectContext());
    }
    ManagedObjectContext& context() { return *stack->managedObjectContext(); }
    QString path() const { return stack->storeFilePath(); }
};

// Made by the first benchmark that runs; main drops it (and its folder) before the
// application object goes.
std::unique_ptr<Fixture>& sharedFixture()
{
    static std::unique_ptr<Fixture> shared;
    return shared;
}

// Builds the store on first use, outside the timed part of a benchmark, and hands the same one to
// those that follow. Call it before making a Raw, which opens the file by path and does not create
// it.
Fixture& fixture()
{
    std::unique_ptr<Fixture>& shared = sharedFixture();
    if (!shared)
        shared = std::make_unique<Fixture>();
    return *shared;
}

// The texts of the first screen, as the cells show them.
QStringList listScreen(const OrderListModel& model)
{
    QStringList texts;
    // A short list ends before the screen is full, so the row count caps the loop.
    for (int row = 0; row < std::min(kScreenRows, model.rowCount()); ++row) {
        const FetchedResultsController::IndexPath path = model.indexPathForRow(row);
        const Order order = model.orderAt(path.section);
        switch (model.kindOfRow(row)) {
        case OrderListModel::RowKind::Heading:
            texts << OrderCardText::headingDate(order) << OrderCardText::headingName(order);
            break;
        case OrderListModel::RowKind::Line: {
            const OrderLineItem line = model.linesAt(path.section).value(path.row - 1);
            texts << OrderCardText::lineProduct(order, line) << OrderCardText::lineQuantity(line);
            break;
        }
        case OrderListModel::RowKind::Summary:
            texts << OrderCardText::summaryStatus(order);
            break;
        }
    }
    return texts;
}

// The picker's first screen: heading (date, name, status), then the lines; no summary.
QStringList pickerScreen(const OrderListModel& model)
{
    QStringList texts;
    for (int row = 0; row < std::min(kScreenRows, model.rowCount()); ++row) {
        const FetchedResultsController::IndexPath path = model.indexPathForRow(row);
        const Order order = model.orderAt(path.section);
        // Relies on the model having its summaries switched off: whatever is not a heading is read
        // as a line.
        if (model.kindOfRow(row) == OrderListModel::RowKind::Heading) {
            texts << RelatedOrders::headerDate(order) << OrderCardText::headingName(order)
                  << order.status();
            continue;
        }
        const OrderLineItem line = model.linesAt(path.section).value(path.row - 1);
        texts << OrderCardText::lineProduct(order, line) << OrderCardText::lineQuantity(line);
    }
    return texts;
}

// The raw side: the C API on its own connection with the store's functions, statements
// prepared once and reused.
struct Raw
{
    sqlite3* db = nullptr;
    sqlite3_stmt* ownReferences = nullptr;
    sqlite3_stmt* drafts = nullptr;
    sqlite3_stmt* pending = nullptr;
    sqlite3_stmt* lineCounts = nullptr;
    sqlite3_stmt* order = nullptr;
    sqlite3_stmt* lines = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* search = nullptr;
    sqlite3_stmt* pickerAll = nullptr;
    sqlite3_stmt* pickerSearch = nullptr;
    sqlite3_stmt* related = nullptr;
    // Number of lines by order key, where a missing key means no lines. appearance() and
    // pickerAppearance() fill it; find() and pickerFind() just read it, so one of the first two
    // must have run before a search. Without it each order would seem to take up fewer rows and
    // too many sections would land on the first screen.
    std::unordered_map<qint64, qint64> counts;

    explicit Raw(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // Must come before the statements are prepared: SQLite looks up kv_match and the
        // KV_STANDARD collation while preparing and rejects a statement that names an unknown one.
        SqlFunctions::registerAll(db);
        // IS NOT treats NULL as an ordinary value, so an order without a status passes this test;
        // with <> the comparison would give NULL and drop it.
        ownReferences = prepare("SELECT \"reference\" FROM \"Order\" WHERE (\"status\" IS NOT ? "
                                "AND \"unique_reference\" IS NOT NULL)");
        drafts = prepare("SELECT count(*) FROM \"Order\" WHERE \"status\" IS ?");
        pending = prepare("SELECT count(*) FROM \"Order\" WHERE (\"projectcode\" IS NOT NULL AND "
                          "\"projectcode\" IN (?,?))");
        // One grouped pass yields the line counts of all orders, instead of a query per order.
        lineCounts = prepare("SELECT \"toOrderHeader\", count(*) FROM \"OrderLineItem\" WHERE "
                             "\"toOrderHeader\" IS NOT NULL GROUP BY \"toOrderHeader\"");
        order = prepare("SELECT \"projectcode\", \"status\", \"refprefix\", \"reference\", "
                        "\"datecreated\", \"datesigned\", \"shipping_firstname\", "
                        "\"shipping_lastname\", \"statusreason\" FROM \"Order\" WHERE \"Z_PK\"=?");
        lines = prepare("SELECT \"stored_product_name\", \"stored_product_description\", "
                        "\"productlotnumber\", \"quantityordered\" FROM \"OrderLineItem\" WHERE "
                        "\"toOrderHeader\"=? ORDER BY \"stored_product_name\" ASC, \"Z_PK\" ASC");
        // The primary key at the end settles ties between equal references and dates. Without it
        // tied orders could come out in either sequence and the two sides' texts would differ.
        const char* order_by = " ORDER BY \"reference\" COLLATE KV_STANDARD DESC, \"datecreated\" "
                               "DESC, \"Z_PK\" ASC";
        // The NULL test keeps orders without a status: for them the inner AND is false and NOT
        // makes it true. A bare NOT IN would give NULL and lose them.
        const char* scope = "(NOT ((\"status\" IS NOT NULL AND \"status\" IN (?))))";
        all = prepare(QByteArray("SELECT \"Z_PK\" FROM \"Order\" WHERE ") + scope + order_by);
        // Parameter 1 is the excluded status and parameters 2 to 5 take the search text, once for
        // each searched column; find() binds by these positions.
        search = prepare(QByteArray("SELECT \"Z_PK\" FROM \"Order\" WHERE (") + scope +
                         " AND (kv_match(\"shipping_lastname\", ?, 3, 0) OR "
                         "kv_match(\"shipping_firstname\", ?, 3, 0) OR "
                         "kv_match(\"shipping_postalcode\", ?, 3, 0) OR "
                         "kv_match(\"reference\", ?, 3, 0)))" +
                         order_by);
        // Two excluded statuses here, so in the picker's search the text moves to parameters 3 to
        // 6.
        const char* listed = "(NOT ((\"status\" IS NOT NULL AND \"status\" IN (?,?))))";
        pickerAll =
            prepare(QByteArray("SELECT \"Z_PK\" FROM \"Order\" WHERE ") + listed + order_by);
        pickerSearch = prepare(QByteArray("SELECT \"Z_PK\" FROM \"Order\" WHERE (") + listed +
                               " AND (kv_match(\"shipping_lastname\", ?, 3, 0) OR "
                               "kv_match(\"shipping_firstname\", ?, 3, 0) OR "
                               "kv_match(\"shipping_postalcode\", ?, 3, 0) OR "
                               "kv_match(\"reference\", ?, 3, 0)))" +
                               order_by);
        related = prepare("SELECT count(*) FROM \"CRS_Order\"");
    }
    ~Raw()
    {
        // Statements are finalized before the connection closes, since sqlite3_close_v2 would
        // otherwise keep it alive until the last one is gone. Finalizing a null statement does
        // nothing, so one that failed to prepare needs no check.
        for (sqlite3_stmt* statement : {ownReferences, drafts, pending, lineCounts, order, lines,
                                        all, search, pickerAll, pickerSearch, related})
            sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }
    // On failure the message is printed and a null statement returned. Stepping it yields no row,
    // so it shows up as a zero count or an empty list instead of stopping the run. The caller
    // finalizes the result.
    sqlite3_stmt* prepare(const QByteArray& sql)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) !=
            SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
        return statement;
    }
    // Reads a column of the current row, so the statement must be standing on a row and must not
    // have been reset yet.
    static QString text(sqlite3_stmt* statement, int column)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            return QString(u""_s);
        case SQLITE_INTEGER:
            return QString::number(sqlite3_column_int64(statement, column));
        default:
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                sqlite3_column_bytes(statement, column));
        }
    }
    static QString date(sqlite3_stmt* statement, int column)
    {
        if (sqlite3_column_type(statement, column) == SQLITE_NULL)
            return QString(u""_s);
        // The column holds milliseconds since the epoch. The cells' own formatter is used, so both
        // sides carry the cost of formatting and the texts can match.
        return OrderCardText::dateText(QDateTime::fromMSecsSinceEpoch(
            sqlite3_column_int64(statement, column), QTimeZone::utc()));
    }
    // Expects the parameters to be bound already and returns 0 when no row comes. The reset makes
    // the statement reusable and keeps its bindings.
    qint64 count(sqlite3_stmt* statement)
    {
        const qint64 value =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
        sqlite3_reset(statement);
        return value;
    }

    // The duplicate check: the stored orders' references, then their server copies.
    void duplicates()
    {
        sqlite3_bind_text(ownReferences, 1, "DRAFT", -1, SQLITE_STATIC);
        // The bytes are copied because the pointer SQLite returns is valid only until the next
        // step.
        std::vector<QByteArray> references;
        while (sqlite3_step(ownReferences) == SQLITE_ROW)
            references.emplace_back(
                reinterpret_cast<const char*>(sqlite3_column_text(ownReferences, 0)),
                sqlite3_column_bytes(ownReferences, 0));
        sqlite3_reset(ownReferences);
        // Split into batches to stay below SQLite's cap on parameters in one statement: 1200
        // references run as 500, 500 and 200.
        for (size_t first = 0; first < references.size(); first += 500) {
            const size_t n = std::min<size_t>(500, references.size() - first);
            QByteArray sql =
                "SELECT \"Z_PK\" FROM \"Order\" WHERE (\"unique_reference\" IS NULL AND "
                "((\"reference\" IS NOT NULL AND \"reference\" IN (?";
            // Starts at 1 because the text above already holds the first placeholder; n = 3 ends
            // up as (?,?,?.
            for (size_t i = 1; i < n; ++i)
                sql += ",?";
            sql += "))))";
            sqlite3_stmt* copies = prepare(sql);
            // SQLITE_STATIC avoids a copy and is valid here because the references outlive the
            // statement, which is finalized at the end of this batch.
            for (size_t i = 0; i < n; ++i)
                sqlite3_bind_text(copies, int(i + 1), references[first + i].constData(),
                                  int(references[first + i].size()), SQLITE_STATIC);
            // The rows are fetched for the cost of finding them and nothing is deleted.
            while (sqlite3_step(copies) == SQLITE_ROW) {
            }
            sqlite3_finalize(copies);
        }
    }

    // Returns the keys in the statement's own order. The reset matters for the callers, since
    // SQLite refuses new bindings on a statement that is still being stepped.
    std::vector<qint64> ids(sqlite3_stmt* statement)
    {
        std::vector<qint64> result;
        while (sqlite3_step(statement) == SQLITE_ROW)
            result.push_back(sqlite3_column_int64(statement, 0));
        sqlite3_reset(statement);
        return result;
    }

    // Rows of every section, then the first screen's texts.
    QStringList screen(const std::vector<qint64>& orders)
    {
        // First row of each section, plus one closing entry that lets the last section's end be
        // read as the next start minus one. All orders are walked, although few are shown, because
        // the list has to know the rows of every section too.
        std::vector<int> starts;
        starts.reserve(orders.size() + 1);
        int row = 0;
        for (const qint64 id : orders) {
            starts.push_back(row);
            const auto it = counts.find(id);
            // Two rows on top of the lines, for heading and summary. With 3 lines each the
            // sections start at 0, 5, 10, 15 and 20, so four of them reach an 18-row screen.
            row += int(it == counts.end() ? 0 : it->second) + 2;
        }
        starts.push_back(row);
        QStringList texts;
        for (size_t section = 0; section < orders.size() && starts[section] < kScreenRows;
             ++section) {
            sqlite3_bind_int64(order, 1, orders[section]);
            if (sqlite3_step(order) != SQLITE_ROW) {
                sqlite3_reset(order);
                continue;
            }
            const QString code = text(order, 0);
            const QString status = text(order, 1);
            const bool disbursement = status == u"Disbursement"_s;
            // Orders with these codes show their creation date alone. The others add prefix and
            // reference in brackets, and a disbursement takes the signing date in place of the
            // creation date. The three values go into one arg() call, so a percent sign inside a
            // value is not taken for a placeholder.
            if (code == u"OFFLINE"_s || code == u"DRAFT"_s)
                texts << date(order, 4);
            else
                texts << u"%1 [%2%3]"_s.arg(date(order, disbursement ? 5 : 4), text(order, 2),
                                            text(order, 3));
            texts << text(order, 6) + u", "_s + text(order, 7);
            // Built now although it is shown last, because the order's columns can't be read after
            // the reset below. The space between status and reason is there even when the order
            // has no reason.
            const QString summary =
                (status.isEmpty() ? status : localized(status)) + u' ' +
                (text(order, 8).isEmpty() ? QString(u""_s) : localized(text(order, 8)));
            sqlite3_reset(order);
            // Counts in rows of the whole list, not of the section; the heading has used the first
            // one.
            int shown = starts[section] + 1;
            sqlite3_bind_int64(lines, 1, orders[section]);
            // The row limit is tested first, so no line is fetched that would not fit. In the
            // section starting at row 15, the lines at 16 and 17 are shown and the third is left
            // unread.
            while (shown < kScreenRows && sqlite3_step(lines) == SQLITE_ROW) {
                QString product = text(lines, 0);
                // Disbursement lines also carry the description, skipped with its space when NULL,
                // and then the lot number: a product "A" without a description and with lot 7
                // reads "A 7".
                if (disbursement) {
                    if (sqlite3_column_type(lines, 1) != SQLITE_NULL)
                        product += u' ' + text(lines, 1);
                    product += u' ' + text(lines, 2);
                }
                texts << product << text(lines, 3);
                ++shown;
            }
            // The loop may have stopped in mid-result, so the statement is rewound before the next
            // section binds its own key.
            sqlite3_reset(lines);
            // The summary is the section's last row. For the section at rows 15 to 19 that is row
            // 19, past the limit of 18, so it is left out.
            if (starts[section + 1] - 1 < kScreenRows)
                texts << summary;
        }
        return texts;
    }

    // The picker's rows of every section (heading and lines), then its first screen's texts.
    QStringList pickerRows(const std::vector<qint64>& orders)
    {
        std::vector<int> starts;
        starts.reserve(orders.size() + 1);
        int row = 0;
        for (const qint64 id : orders) {
            starts.push_back(row);
            const auto it = counts.find(id);
            // One row on top of the lines, as the picker has no summary. With 3 lines each the
            // sections start at 0, 4, 8, 12 and 16; the fifth shows its heading and one line.
            row += int(it == counts.end() ? 0 : it->second) + 1;
        }
        starts.push_back(row);
        QStringList texts;
        for (size_t section = 0; section < orders.size() && starts[section] < kScreenRows;
             ++section) {
            sqlite3_bind_int64(order, 1, orders[section]);
            if (sqlite3_step(order) != SQLITE_ROW) {
                sqlite3_reset(order);
                continue;
            }
            const QString code = text(order, 0);
            const QString status = text(order, 1);
            const bool disbursement = status == u"Disbursement"_s;
            // Unlike screen(), the picker shows the creation date for disbursements as well.
            if (code == u"OFFLINE"_s || code == u"DRAFT"_s)
                texts << date(order, 4);
            else
                texts << date(order, 4) + u" ["_s + text(order, 2) + text(order, 3) + u']';
            // The status is part of the heading here and stays untranslated, as in pickerScreen().
            texts << text(order, 6) + u", "_s + text(order, 7) << status;
            sqlite3_reset(order);
            int shown = starts[section] + 1;
            sqlite3_bind_int64(lines, 1, orders[section]);
            while (shown < kScreenRows && sqlite3_step(lines) == SQLITE_ROW) {
                QString product = text(lines, 0);
                if (disbursement) {
                    if (sqlite3_column_type(lines, 1) != SQLITE_NULL)
                        product += u' ' + text(lines, 1);
                    product += u' ' + text(lines, 2);
                }
                texts << product << text(lines, 3);
                ++shown;
            }
            sqlite3_reset(lines);
        }
        return texts;
    }

    QStringList pickerAppearance()
    {
        sqlite3_bind_text(pickerAll, 1, "DRAFT", -1, SQLITE_STATIC);
        sqlite3_bind_text(pickerAll, 2, "CallReport", -1, SQLITE_STATIC);
        const std::vector<qint64> orders = ids(pickerAll);
        // Cleared first because emplace keeps an existing entry, so old counts would survive a
        // second appearance.
        counts.clear();
        while (sqlite3_step(lineCounts) == SQLITE_ROW)
            counts.emplace(sqlite3_column_int64(lineCounts, 0),
                           sqlite3_column_int64(lineCounts, 1));
        sqlite3_reset(lineCounts);
        // Run for its cost; the list side counts the related orders too, and neither result is
        // compared.
        count(related);
        return pickerRows(orders);
    }

    // Lays out its rows with the line counts left by an earlier appearance. The text is bound as
    // UTF-8 and measured in bytes, which can exceed its number of characters.
    QStringList pickerFind(const QString& text)
    {
        const QByteArray needle = text.toUtf8();
        sqlite3_bind_text(pickerSearch, 1, "DRAFT", -1, SQLITE_STATIC);
        sqlite3_bind_text(pickerSearch, 2, "CallReport", -1, SQLITE_STATIC);
        // SQLITE_TRANSIENT makes SQLite copy the text, since the bindings stay on the statement
        // after the local buffer is gone.
        for (int i = 3; i <= 6; ++i)
            sqlite3_bind_text(pickerSearch, i, needle.constData(), int(needle.size()),
                              SQLITE_TRANSIENT);
        return pickerRows(ids(pickerSearch));
    }

    // Goes through the same work in the same order as listAppearance(): duplicate check, draft
    // count, pending count, result set, line counts, first screen. The two counts are thrown away,
    // as they are there. Work added to one side has to be added to the other, or the ratio loses
    // its meaning.
    QStringList appearance()
    {
        duplicates();
        sqlite3_bind_text(drafts, 1, "DRAFT", -1, SQLITE_STATIC);
        count(drafts);
        sqlite3_bind_text(pending, 1, "OFFLINE", -1, SQLITE_STATIC);
        sqlite3_bind_text(pending, 2, "ERROR", -1, SQLITE_STATIC);
        count(pending);
        sqlite3_bind_text(all, 1, "DRAFT", -1, SQLITE_STATIC);
        const std::vector<qint64> orders = ids(all);
        counts.clear();
        while (sqlite3_step(lineCounts) == SQLITE_ROW)
            counts.emplace(sqlite3_column_int64(lineCounts, 0),
                           sqlite3_column_int64(lineCounts, 1));
        sqlite3_reset(lineCounts);
        return screen(orders);
    }

    // Like pickerFind(), needs the line counts of an earlier appearance; the text goes to
    // parameters 2 to 5.
    QStringList find(const QString& piece)
    {
        const QByteArray needle = piece.toUtf8();
        sqlite3_bind_text(search, 1, "DRAFT", -1, SQLITE_STATIC);
        for (int i = 2; i <= 5; ++i)
            sqlite3_bind_text(search, i, needle.constData(), int(needle.size()), SQLITE_TRANSIENT);
        return screen(ids(search));
    }
};

QStringList listAppearance(ManagedObjectContext& context, std::unique_ptr<OrderListModel>& model,
                           std::unique_ptr<FetchedResultsController>& controller)
{
    OrderDuplicates::RemoveDuplicates(context);
    // The number is not used; the query runs because an appearance includes it.
    FetchRequest drafts(Order::entityName());
    drafts.setPredicate(Predicate::equal(u"status"_s, u"DRAFT"_s));
    context.countForFetchRequest(drafts);
    PendingOrders::count(context);
    // A fresh list, as at its first appearance: every section's rows are counted.
    controller = std::make_unique<FetchedResultsController>(
        &context, OrderListQuery::fetchRequest(OrderListQuery::All, {}), QString(),
        OrderListQuery::cacheName());
    // Set before the fetch so that it applies to it.
    controller->setFetchesInBatches(true);
    controller->performFetch();
    // The model is given a plain pointer, while the caller owns both objects through the two
    // references passed in.
    model = std::make_unique<OrderListModel>();
    model->setController(controller.get(), &context);
    return listScreen(*model);
}

void BM_Appearance(benchmark::State& state)
{
    Fixture& f = fixture();
    Raw raw(f.path());
    Timings timings;
    std::unique_ptr<OrderListModel> model;
    std::unique_ptr<FetchedResultsController> controller;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        const QStringList rawTexts = raw.appearance();
        const double rawTime = seconds(start);
        // Torn down between the two timed parts, so neither side pays for it, and the model goes
        // before the controller it points to.
        model.reset();
        controller.reset();
        start = SteadyClock::now();
        const QStringList listTexts = listAppearance(f.context(), model, controller);
        const double listTime = seconds(start);
        // Two empty screens would be equal, so emptiness is an error of its own; otherwise a store
        // without orders could pass as a fast one.
        if (listTexts != rawTexts || listTexts.isEmpty()) {
            std::fprintf(stderr, "list: %s\nraw:  %s\n", qPrintable(listTexts.join(u" | "_s)),
                         qPrintable(rawTexts.join(u" | "_s)));
            state.SkipWithError("the two first screens differ");
        }
        timings.add(listTime, rawTime);
        state.SetIterationTime(listTime);
    }
    // Taken from the model of the last iteration; the null test covers a loop that did not run.
    state.counters["sections"] = double(model ? model->numberOfSections() : 0);
    timings.report(state, "appearance of 50000 orders of 3 lines");
}

void BM_SearchWhileTyping(benchmark::State& state)
{
    Fixture& f = fixture();
    Raw raw(f.path());
    // Not timed. It fills the line counts that find() lays out its rows with.
    raw.appearance();
    std::unique_ptr<OrderListModel> model;
    std::unique_ptr<FetchedResultsController> controller;
    // Gives the loop its model, which the searches keep and hand a new controller.
    listAppearance(f.context(), model, controller);
    const QString name = u"Bélanger"_s;
    Timings timings;
    qint64 found = 0;
    for (auto _ : state) {
        double rawTime = 0;
        double listTime = 0;
        // One search per prefix, from the first letter to the whole name. The times are added up,
        // so a single iteration stands for typing the full name with a press of Search after each
        // letter.
        for (qsizetype length = 1; length <= name.size(); ++length) {
            const QString text = name.left(length);
            auto start = SteadyClock::now();
            const QStringList rawTexts = raw.find(text);
            rawTime += seconds(start);
            start = SteadyClock::now();
            // Search pressed: the cache deleted, a new result set, the table reloaded.
            FetchedResultsController::deleteCacheWithName(OrderListQuery::cacheName());
            controller = std::make_unique<FetchedResultsController>(
                &f.context(), OrderListQuery::fetchRequest(OrderListQuery::All, text), QString(),
                OrderListQuery::cacheName());
            controller->setFetchesInBatches(true);
            controller->performFetch();
            model->setController(controller.get(), &f.context());
            const QStringList listTexts = listScreen(*model);
            listTime += seconds(start);
            if (listTexts != rawTexts)
                state.SkipWithError("the two first screens differ");
            // Overwritten by each prefix, so the number reported belongs to the whole name.
            found = model->numberOfSections();
        }
        timings.add(listTime, rawTime);
        state.SetIterationTime(listTime);
    }
    state.counters["found"] = double(found);
    timings.report(state, "search per Search press over \"Bélanger\"");
}

// The picker as it is pushed: a fresh result set, every section's rows, the count, the first
// screen.
QStringList pickerAppearance(ManagedObjectContext& context, std::unique_ptr<OrderListModel>& model,
                             std::unique_ptr<FetchedResultsController>& controller,
                             const QString& text)
{
    // Serves both the first appearance, with no text, and each search. The cache is dropped first
    // so that the result set is not taken from an earlier request under the same name.
    FetchedResultsController::deleteCacheWithName(OrderListQuery::cacheName());
    controller = std::make_unique<FetchedResultsController>(
        &context, RelatedOrders::fetchRequest(text), QString(), OrderListQuery::cacheName());
    controller->setFetchesInBatches(true);
    controller->performFetch();
    // A model is made only when the caller has none: the appearance benchmark resets it each time,
    // the search benchmark keeps it. Summaries are switched off before the controller is set, so
    // the rows are laid out without them from the start.
    if (!model) {
        model = std::make_unique<OrderListModel>();
        model->setShowsSummary(false);
    }
    model->setController(controller.get(), &context);
    RelatedOrders::count(context);
    return pickerScreen(*model);
}

void BM_PickerAppearance(benchmark::State& state)
{
    Fixture& f = fixture();
    Raw raw(f.path());
    Timings timings;
    std::unique_ptr<OrderListModel> model;
    std::unique_ptr<FetchedResultsController> controller;
    for (auto _ : state) {
        auto start = SteadyClock::now();
        const QStringList rawTexts = raw.pickerAppearance();
        const double rawTime = seconds(start);
        // An empty model pointer makes pickerAppearance() build a new one, so each iteration
        // measures a first appearance.
        model.reset();
        controller.reset();
        start = SteadyClock::now();
        const QStringList listTexts = pickerAppearance(f.context(), model, controller, {});
        const double listTime = seconds(start);
        if (listTexts != rawTexts || listTexts.isEmpty()) {
            std::fprintf(stderr, "picker: %s\nraw:    %s\n", qPrintable(listTexts.join(u" | "_s)),
                         qPrintable(rawTexts.join(u" | "_s)));
            state.SkipWithError("the two first screens differ");
        }
        timings.add(listTime, rawTime);
        state.SetIterationTime(listTime);
    }
    state.counters["sections"] = double(model ? model->numberOfSections() : 0);
    timings.report(state, "related-order picker: appearance of 50000 orders");
}

void BM_PickerSearch(benchmark::State& state)
{
    Fixture& f = fixture();
    Raw raw(f.path());
    // Both calls before the loop are untimed preparation: this one fills the raw side's line
    // counts, the one below creates the model the searches reuse.
    raw.pickerAppearance();
    std::unique_ptr<OrderListModel> model;
    std::unique_ptr<FetchedResultsController> controller;
    pickerAppearance(f.context(), model, controller, {});
    const QString name = u"Bélanger"_s;
    Timings timings;
    qint64 found = 0;
    for (auto _ : state) {
        double rawTime = 0;
        double listTime = 0;
        for (qsizetype length = 1; length <= name.size(); ++length) {
            const QString text = name.left(length);
            auto start = SteadyClock::now();
            const QStringList rawTexts = raw.pickerFind(text);
            rawTime += seconds(start);
            start = SteadyClock::now();
            const QStringList listTexts = pickerAppearance(f.context(), model, controller, text);
            listTime += seconds(start);
            // Compared for each prefix, after both times have been taken.
            if (listTexts != rawTexts)
                state.SkipWithError("the two first screens differ");
            found = model->numberOfSections();
        }
        timings.add(listTime, rawTime);
        state.SetIterationTime(listTime);
    }
    state.counters["found"] = double(found);
    timings.report(state, "related-order picker: search per Search press over \"Bélanger\"");
}

} // namespace

// The iteration counts are fixed, so Google Benchmark does not search for one itself. Manual time
// makes it report what SetIterationTime is given, which is the list's side alone.
BENCHMARK(BM_Appearance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchWhileTyping)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PickerAppearance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PickerSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Written out instead of BENCHMARK_MAIN because a QCoreApplication has to exist during the run and
// the shared store has to be dropped while it still does.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedFixture().reset();
    return 0;
}
