// Store benchmarks: each iteration runs the context's way and a hand-written raw SQLite way of
// the same work on the same data, and reports their ratio (context / raw) of the best runs.

#include "platform/foundation/Paths.h"
#include "platform/foundation/TextFolding.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqlQueryBuilder.h"
#include "store/HealthCareProfessional.h"
#include "store/KestrovaModel.h"
#include "store/PendingOrders.h"
#include "store/SharedFetches.h"
#include "store/StoreStack.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace Qt::Literals::StringLiterals;

// The name passed to report() in BM_InsertHcps spells this count out as text, as
// BM_OpenAndCountPending does for g_orderRows, so a change here needs the same change there.
const int g_hcpRows = 20000;
const int g_orderRows = 100000;
// Both sides fold case and accents before comparing, so this finds "Bergeron" and "Albert" as well
// as "Bérubé".
const QString g_needle = u"ber"_s;

// Reads the clock when called, so the call has to follow the measured work directly; anything
// placed in between is counted too.
double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Best-of timings of both sides; the ratio of the best runs is the least disturbed by other
// work on the machine.
struct Timings
{
    // Starting at the largest double lets the first add() replace it without a special case for
    // the first run.
    double bestContext = std::numeric_limits<double>::max();
    double bestRaw = std::numeric_limits<double>::max();
    // Each add() feeds both totals, so dividing one by the other equals dividing the means, and no
    // run count has to be kept.
    double totalContext = 0;
    double totalRaw = 0;

    void add(double context, double raw)
    {
        bestContext = std::min(bestContext, context);
        bestRaw = std::min(bestRaw, raw);
        totalContext += context;
        totalRaw += raw;
    }
    void report(benchmark::State& state, const char* name, double limit) const
    {
        // With a best context run of 300 ms and a best raw run of 240 ms the ratio is 1.25, which
        // passes a limit of 1.5. The two best runs may come from different iterations.
        const double ratio = bestContext / bestRaw;
        state.counters["context_ms"] = bestContext * 1000.0;
        state.counters["raw_ms"] = bestRaw * 1000.0;
        state.counters["ratio"] = ratio;
        state.counters["ratio_mean"] = totalContext / totalRaw;
        // The limit only chooses the last word of this line: OVER neither stops the benchmark nor
        // marks it as failed.
        std::printf("%s: context %.1f ms, raw %.1f ms, ratio %.2f (limit %.1f) %s\n", name,
                    bestContext * 1000.0, bestRaw * 1000.0, ratio, limit,
                    ratio <= limit ? "ok" : "OVER");
        std::fflush(stdout);
    }
};

// Realistic HCP rows: every attribute of the entity filled, accented names.
struct HcpData
{
    // names and kinds run in parallel, and each row holds its values in the same order:
    // rows[r].at(a) belongs to names.at(a) and has the kind kinds.at(a).
    QStringList names;
    QList<AttributeDescription::Kind> kinds;
    std::vector<QList<QVariant>> rows;
};

// Builds the rows on the first call and hands out the same constant object afterwards, so both
// sides insert identical values. Callers that measure time fetch it before they start their clock,
// which keeps the building out of the result.
const HcpData& hcpData()
{
    static const HcpData data = [] {
        HcpData result;
        const auto model = KestrovaModel::create();
        const EntityDescription* entity = model->entity(HealthCareProfessional::entityName());
        for (const AttributeDescription& attribute : entity->attributes()) {
            result.names.append(attribute.name());
            result.kinds.append(attribute.kind());
        }
        const QStringList lastNames = {
            u"Tremblay"_s,  u"Gagnon"_s,    u"Roy"_s,       u"Côté"_s,     u"Bouchard"_s,
            u"Gauthier"_s,  u"Morin"_s,     u"Lavoie"_s,    u"Fortin"_s,   u"Gagné"_s,
            u"Ouellet"_s,   u"Pelletier"_s, u"Bélanger"_s,  u"Lévesque"_s, u"Bergeron"_s,
            u"Leblanc"_s,   u"Paquette"_s,  u"Girard"_s,    u"Simard"_s,   u"Boucher"_s,
            u"Thériault"_s, u"Bérubé"_s,    u"Émond"_s,     u"Ménard"_s,   u"Nguyen"_s,
            u"Smith"_s,     u"O'Neil"_s,    u"MacDonald"_s, u"Müller"_s,   u"Østergaard"_s,
            u"Albert"_s,    u"Hébert"_s,    u"Lambert"_s,   u"Robert"_s,   u"Caron"_s,
            u"Dubé"_s,      u"Poirier"_s,   u"Cloutier"_s,  u"Séguin"_s,   u"Wong"_s};
        const QStringList firstNames = {u"Hélène"_s, u"François"_s, u"Zoé"_s,   u"Jérôme"_s,
                                        u"Marie"_s,  u"Jean"_s,     u"Chloé"_s, u"André"_s,
                                        u"Sophie"_s, u"Luc"_s,      u"Anaïs"_s, u"Noël"_s};
        const QDateTime base(QDate(2023, 5, 1), QTime(9, 0), Qt::UTC);
        result.rows.reserve(g_hcpRows);
        for (int i = 0; i < g_hcpRows; ++i) {
            QList<QVariant> row;
            row.reserve(result.names.size());
            for (qsizetype a = 0; a < result.names.size(); ++a) {
                const QString& name = result.names.at(a);
                const AttributeDescription::Kind kind = result.kinds.at(a);
                // The kind is tested before the name, so a date or integer attribute gets a value
                // of its own type whatever it is called. Dates lie 97 seconds apart: the last row,
                // 19999, falls on 2023-05-23 at 19:51:43.
                if (kind == AttributeDescription::Kind::Date) {
                    row.append(base.addSecs(qint64(i) * 97));
                } else if (kind == AttributeDescription::Kind::Integer) {
                    // The cast matters: RawBinder::bind has a case for LongLong but none for Int,
                    // so a plain int would be stored as null on the raw side.
                    row.append(qlonglong(i % 7));
                } else if (name == u"lastname"_s) {
                    // 7 and the 40 names share no factor, so the index visits every name before it
                    // repeats. Row 1 takes index 7 and gets a second name, "Lavoie-Gagnon"; row 3
                    // takes index 21 and stays "Bérubé". That makes 80 different last names over
                    // all rows, so many rows tie when sorted by name.
                    QString lastName = lastNames.at((i * 7) % lastNames.size());
                    if (i % 3 != 0)
                        lastName += u"-"_s + lastNames.at(i % lastNames.size());
                    row.append(lastName);
                } else if (name == u"firstname"_s) {
                    row.append(firstNames.at(i % firstNames.size()));
                } else if (name == u"email"_s) {
                    row.append(u"hcp%1@clinique-exemple.ca"_s.arg(i));
                } else if (name == u"phone"_s || name == u"fax"_s) {
                    // Pads to four digits: row 42 gives 5145550042. The numbers repeat after 10000
                    // rows.
                    row.append(u"514555%1"_s.arg(i % 10000, 4, 10, QLatin1Char('0')));
                } else if (name == u"postal"_s) {
                    row.append(u"H%1A %2B%3"_s.arg(i % 10).arg(i % 9).arg(i % 8));
                } else if (name == u"address1"_s) {
                    row.append(u"%1, rue Sainte-Catherine Est"_s.arg(100 + i));
                } else if (name == u"city"_s) {
                    row.append(i % 2 ? u"Montréal"_s : u"Québec"_s);
                } else {
                    // Attributes without a branch of their own still get text that differs from
                    // row to row, so one added to the model is filled without a change here.
                    row.append(u"%1 %2"_s.arg(name).arg(i));
                }
            }
            result.rows.push_back(std::move(row));
        }
        return result;
    }();
    return data;
}

// The raw side of every benchmark: the C API, prepared statements, one transaction.
struct RawDatabase
{
    sqlite3* db = nullptr;

    explicit RawDatabase(const QString& path)
    {
        // NOMUTEX turns off SQLite's own locking for this connection, so it must not be used by
        // two threads at the same time.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        exec("PRAGMA journal_mode=WAL");
    }
    // The v2 form accepts statements that are not finalized yet and completes the close once the
    // last of them is.
    ~RawDatabase() { sqlite3_close_v2(db); }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    // The caller owns the statement and has to finalize it. If the SQL does not compile, SQLite's
    // message goes to stderr and the result is null.
    sqlite3_stmt* prepare(const QString& sql)
    {
        sqlite3_stmt* statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) !=
            SQLITE_OK)
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
        return statement;
    }
};

// Binds a row's values. Text goes in as UTF-8, the database's own encoding, so SQLite converts
// nothing; each parameter has its own buffer, reused row after row, so once the first row is
// bound nothing more is allocated.
class RawBinder
{
public:
    // index is SQLite's parameter number, which starts at 1, and also picks the buffer. Text is
    // bound without a copy, so this object must outlive the steps that read it, and a parameter
    // may only be bound again after the statement was reset.
    void bind(sqlite3_stmt* statement, int index, const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::QString: {
            const auto* text = static_cast<const QString*>(value.constData());
            // Growing the vector moves the QByteArray objects but not the bytes they point to, so
            // pointers already bound for lower parameters stay valid.
            if (qsizetype(m_buffers.size()) <= index)
                m_buffers.resize(size_t(index) + 1);
            QByteArray& buffer = m_buffers[size_t(index)];
            // One UTF-16 unit needs at most three bytes in UTF-8, and a surrogate pair needs four
            // for its two units, so three times the length always fits. "Côté" reserves 12 bytes
            // and uses 6.
            if (buffer.size() < text->size() * 3)
                buffer.resize(text->size() * 3);
            // The buffer is usually longer than the text and may hold the tail of an earlier row,
            // so the length comes from the returned end pointer and not from buffer.size().
            char* end = m_encoder.appendToBuffer(buffer.data(), *text);
            sqlite3_bind_text(statement, index, buffer.constData(), int(end - buffer.constData()),
                              SQLITE_STATIC);
            break;
        }
        case QMetaType::LongLong:
            sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        case QMetaType::QDateTime:
            // Stored as milliseconds since the epoch; readRaw needs the attribute's kind to turn
            // the number back into a date.
            sqlite3_bind_int64(statement, index, value.toDateTime().toMSecsSinceEpoch());
            break;
        default:
            sqlite3_bind_null(statement, index);
            break;
        }
    }

private:
    // Stateless: no text carries a split character over to the next, so nothing is checked
    // for one.
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::vector<QByteArray> m_buffers;
};

// Turns one column of the current row into a variant. SQLite stores dates and plain integers
// alike, so only the kind tells them apart; a null column becomes an invalid QVariant.
QVariant readRaw(sqlite3_stmt* statement, int column, AttributeDescription::Kind kind)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        if (kind == AttributeDescription::Kind::Date)
            return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, column), Qt::UTC);
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        // fromUtf8 copies the text, which is necessary because SQLite's pointer is only good until
        // the next step or reset.
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column));
    default:
        return QVariant();
    }
}

// The attribute columns carry no declared type, so SQLite keeps each value in the form it was
// bound. "Z_PK" as INTEGER PRIMARY KEY is the row id itself, which is why insertRaw can bind null
// there and let SQLite number the rows.
QString hcpTableSql()
{
    const auto model = KestrovaModel::create();
    const EntityDescription* entity = model->entity(HealthCareProfessional::entityName());
    QString sql = u"CREATE TABLE \"HealthCareProfessional\" (\"Z_PK\" INTEGER PRIMARY KEY"_s;
    for (const AttributeDescription& attribute : entity->attributes())
        sql += u", "_s + SqlQueryBuilder::quoted(attribute.name());
    return sql + u")"_s;
}

// Times creating the objects, setting their values and saving; opening the store comes before the
// clock starts. The context is declared after the coordinator it points to and so is destroyed
// first. BM_SearchHcps also uses this to fill its store and ignores the time.
double insertThroughContext(const QString& path)
{
    PersistentStoreCoordinator coordinator(KestrovaModel::create());
    coordinator.addSqliteStore(path);
    ManagedObjectContext context(&coordinator);
    const HcpData& data = hcpData();
    const auto start = Clock::now();
    for (const QList<QVariant>& row : data.rows) {
        ManagedObject hcp = context.insertNewObject(HealthCareProfessional::entityName());
        for (qsizetype a = 0; a < row.size(); ++a)
            hcp.setValue(data.names.at(a), row.at(a));
    }
    if (!context.save())
        std::fprintf(stderr, "save failed: %s\n", qPrintable(context.lastError()));
    return seconds(start);
}

// Creating the table and putting the SQL text together happen before the clock starts; preparing,
// binding, stepping and committing are measured.
double insertRaw(const QString& path)
{
    RawDatabase raw(path);
    raw.exec(hcpTableSql().toUtf8().constData());
    const HcpData& data = hcpData();
    QString sql = u"INSERT INTO \"HealthCareProfessional\" (\"Z_PK\""_s;
    // The first mark is for "Z_PK" and the loop adds one for each attribute, so marks and column
    // names stay equal in number.
    QString marks = u"?"_s;
    for (const QString& name : data.names) {
        sql += u","_s + SqlQueryBuilder::quoted(name);
        marks += u",?"_s;
    }
    sql += u") VALUES ("_s + marks + u")"_s;
    const auto start = Clock::now();
    sqlite3_stmt* insert = raw.prepare(sql);
    RawBinder binder;
    // Without an open transaction SQLite would commit after every single insert, and the commits
    // would dominate the time.
    raw.exec("BEGIN");
    // A binding stays through a reset: the new row id's null is bound once.
    sqlite3_bind_null(insert, 1);
    for (const QList<QVariant>& row : data.rows) {
        // Parameters count from 1 and the first is the row id, so value 0 goes to parameter 2.
        for (qsizetype a = 0; a < row.size(); ++a)
            binder.bind(insert, int(a + 2), row.at(a));
        sqlite3_step(insert);
        // The statement has to be reset before its parameters can be bound again for the next row.
        sqlite3_reset(insert);
    }
    raw.exec("COMMIT");
    sqlite3_finalize(insert);
    return seconds(start);
}

// The write-ahead log and its index belong to one particular database, so they must go along with
// it and not be left beside a new file of the same name. Removing a file that does not exist does
// no harm, as in the first iteration.
void removeStore(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void BM_InsertHcps(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString contextPath = QDir(dir.path()).filePath(u"context.sqlite"_s);
    const QString rawPath = QDir(dir.path()).filePath(u"raw.sqlite"_s);
    hcpData();
    Timings timings;
    for (auto _ : state) {
        // Both stores start empty in each iteration; otherwise the rows of earlier runs would pile
        // up and later runs would measure something else.
        removeStore(contextPath);
        removeStore(rawPath);
        const double raw = insertRaw(rawPath);
        const double context = insertThroughContext(contextPath);
        timings.add(context, raw);
        state.SetIterationTime(context);
    }
    timings.report(state, "insert 20000 HCPs", 1.5);
}

// The raw side's own match function: the same folding, called the same way.
void rawMatch(sqlite3_context* context, int, sqlite3_value** arguments)
{
    // Only text can match; a null last name gives 0, so the row is left out.
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_int(context, 0);
        return;
    }
    // SQLite keeps the prepared needle with the second argument, which is the same bound value for
    // every row, so it is folded once and not per row. SQLite may drop it at any time, and then
    // this returns null and the needle is built again.
    auto* needle = static_cast<TextFolding::Needle*>(sqlite3_get_auxdata(context, 1));
    if (!needle) {
        needle = new TextFolding::Needle(TextFolding::prepareNeedle(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]))),
            TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive));
        // Looks at SQLite's own UTF-8 bytes in place, with no QString built per row. The view is
        // valid only during this call.
        const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(arguments[0])),
                                    size_t(sqlite3_value_bytes(arguments[0])));
        // The match has to come before sqlite3_set_auxdata: that call hands the needle to SQLite,
        // which may delete it at once, so it must not be touched afterwards.
        sqlite3_result_int(context, TextFolding::matches(text, *needle, false));
        sqlite3_set_auxdata(context, 1, needle,
                            [](void* p) { delete static_cast<TextFolding::Needle*>(p); });
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(arguments[0])),
                                size_t(sqlite3_value_bytes(arguments[0])));
    sqlite3_result_int(context, TextFolding::matches(text, *needle, false));
}

struct SearchResult
{
    qsizetype rows = 0;
    qsizetype sections = 0;
};

// The raw search on a statement prepared once and reused by every run.
SearchResult searchRaw(sqlite3_stmt* query)
{
    const HcpData& data = hcpData();
    // A position among the attributes; in a row built below it is one higher, because the row id
    // comes first.
    const int lastname = int(data.names.indexOf(u"lastname"_s));
    const QByteArray needle = g_needle.toUtf8();
    // A statement that has been stepped must be reset before it takes a new binding.
    sqlite3_reset(query);
    // The bound pointer leads into the local needle, so the query may be stepped only within this
    // call; the next call resets it and binds again.
    sqlite3_bind_text(query, 1, needle.constData(), int(needle.size()), SQLITE_STATIC);
    std::vector<QList<QVariant>> rows;
    QStringList sectionNames;
    while (sqlite3_step(query) == SQLITE_ROW) {
        QList<QVariant> row;
        row.reserve(data.kinds.size() + 1);
        // Column 0 is read as the row id and the attributes follow from column 1 in model order,
        // so the query's column list must keep that shape.
        row.append(qlonglong(sqlite3_column_int64(query, 0)));
        for (qsizetype a = 0; a < data.kinds.size(); ++a)
            row.append(readRaw(query, int(a + 1), data.kinds.at(a)));
        const QString name = row.at(lastname + 1).toString().left(1);
        // Comparing with the last section alone is enough because the query sorts by last name,
        // which puts equal first letters next to each other. The isEmpty() test protects last() on
        // the first row.
        if (sectionNames.isEmpty() || sectionNames.last() != name)
            sectionNames.append(name);
        // Whole rows are built and kept, so the raw time includes creating the values and not just
        // counting matches.
        rows.push_back(std::move(row));
    }
    return {qsizetype(rows.size()), sectionNames.size()};
}

// The controller is new in each call, while the context comes from the caller and lives through
// all iterations.
SearchResult searchThroughContext(ManagedObjectContext& context)
{
    FetchRequest request = SharedFetches::hcpListRequest();
    request.setPredicate(Predicate::contains(
        u"lastname"_s, g_needle, TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive));
    FetchedResultsController controller(&context, request, SharedFetches::hcpSectionKeyPath());
    controller.performFetch();
    return {controller.fetchedObjects().size(), controller.numberOfSections()};
}

// Fills one store through the context, then opens that same file from both sides, so they search
// identical rows. Only the searches are timed; filling, opening and preparing the raw query happen
// once before the loop.
void BM_SearchHcps(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"search.sqlite"_s);
    insertThroughContext(path);
    PersistentStoreCoordinator coordinator(KestrovaModel::create());
    coordinator.addSqliteStore(path);
    ManagedObjectContext context(&coordinator);
    RawDatabase raw(path);
    // Registered on this connection alone, and before the query is prepared, because SQLite looks
    // up function names while compiling the statement.
    sqlite3_create_function_v2(raw.db, "raw_match", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               rawMatch, nullptr, nullptr, nullptr);
    const QString columns = SqlQueryBuilder::columnList(
        *coordinator.managedObjectModel().entity(HealthCareProfessional::entityName()));
    sqlite3_stmt* query =
        raw.prepare(u"SELECT "_s + columns +
                    u" FROM \"HealthCareProfessional\" WHERE raw_match(\"lastname\", ?)"
                    u" ORDER BY \"lastname\" ASC, \"Z_PK\" ASC"_s);
    Timings timings;
    SearchResult found;
    for (auto _ : state) {
        auto start = Clock::now();
        const SearchResult rawFound = searchRaw(query);
        const double rawTime = seconds(start);
        start = Clock::now();
        found = searchThroughContext(context);
        const double contextTime = seconds(start);
        // The times compare only if both sides found the same, so the row and section counts are
        // checked in each iteration.
        if (found.rows != rawFound.rows || found.sections != rawFound.sections)
            state.SkipWithError("the two searches disagree");
        timings.add(contextTime, rawTime);
        state.SetIterationTime(contextTime);
    }
    sqlite3_finalize(query);
    state.counters["rows"] = double(found.rows);
    state.counters["sections"] = double(found.sections);
    timings.report(state, "contains[cd] search with sections", 1.5);
}

// Fills an order store under root with one save at the end. The root is shared by the whole
// process, so it is set before the stack is created, and BM_OpenAndCountPending sets it again for
// its own stacks.
void createOrderStore(const QString& root)
{
    Paths::setRoot(root);
    StoreStack stack;
    ManagedObjectContext* context = stack.managedObjectContext();
    const QDateTime base(QDate(2022, 1, 1), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < g_orderRows; ++i) {
        ManagedObject order = context->insertNewObject(u"Order"_s);
        // Of every 50 orders one is OFFLINE, one ERROR and one DRAFT, which makes 2000 of each in
        // 100000 rows. The raw query counts the first two, 4000 together.
        const int kind = i % 50;
        order.setValue(u"projectcode"_s, kind == 0   ? u"OFFLINE"_s
                                         : kind == 1 ? u"ERROR"_s
                                         : kind == 2 ? u"DRAFT"_s
                                                     : QString(QLatin1String("")));
        order.setValue(u"status"_s, u"Shipped"_s);
        order.setValue(u"refprefix"_s, u"SR"_s);
        order.setValue(u"reference"_s, QString::number(100000 + i));
        order.setValue(u"orderid"_s, QString::number(900000 + i));
        order.setValue(u"shiptoid"_s, u"IM%1"_s.arg(i % 2000));
        order.setValue(u"shipping_addressid"_s, u"SA%1"_s.arg(i % 3000));
        order.setValue(u"shipping_firstname"_s, u"Hélène"_s);
        order.setValue(u"shipping_lastname"_s, u"Bélanger"_s);
        order.setValue(u"shipping_addressline1"_s, u"%1, boulevard René-Lévesque"_s.arg(i));
        order.setValue(u"shipping_city"_s, u"Montréal"_s);
        order.setValue(u"shipping_province"_s, u"QC"_s);
        order.setValue(u"shipping_postalcode"_s, u"H2X 1Y4"_s);
        order.setValue(u"shipping_type"_s, u"Ground"_s);
        // Padded to ten digits: order 42 gets 1Z0000000042.
        order.setValue(u"trackingnumbers"_s, u"1Z%1"_s.arg(i, 10, 10, QLatin1Char('0')));
        // Ten minutes apart, so the last order is dated 2023-11-26 at 18:30.
        order.setValue(u"datecreated"_s, base.addSecs(qint64(i) * 600));
    }
    context->save();
    Paths::setRoot(QString());
}

// Each iteration opens the store, counts and closes again, on both sides. The inner blocks matter:
// the StoreStack is destroyed before the clock is read, so its teardown is measured just as
// sqlite3_close_v2 is on the raw side.
void BM_OpenAndCountPending(benchmark::State& state)
{
    QTemporaryDir dir;
    createOrderStore(dir.path());
    Paths::setRoot(dir.path());
    const QString path = StoreStack().storeFilePath();
    Timings timings;
    qint64 pending = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        qint64 rawCount = 0;
        {
            sqlite3* db = nullptr;
            // Without the CREATE flag a wrong path makes the open fail instead of leaving a new
            // empty database behind.
            sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            sqlite3_stmt* count = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT count(*) FROM \"Order\" WHERE (\"projectcode\" IS NOT NULL"
                               " AND \"projectcode\" IN (?,?))",
                               -1, &count, nullptr);
            sqlite3_bind_text(count, 1, "OFFLINE", -1, SQLITE_STATIC);
            sqlite3_bind_text(count, 2, "ERROR", -1, SQLITE_STATIC);
            if (sqlite3_step(count) == SQLITE_ROW)
                rawCount = sqlite3_column_int64(count, 0);
            sqlite3_finalize(count);
            sqlite3_close_v2(db);
        }
        const double rawTime = seconds(start);
        start = Clock::now();
        {
            StoreStack stack;
            pending = PendingOrders::count(*stack.managedObjectContext());
        }
        const double contextTime = seconds(start);
        // The test for zero catches the case where both sides agree only because neither found a
        // pending order.
        if (pending != rawCount || pending == 0)
            state.SkipWithError("the two counts disagree");
        timings.add(contextTime, rawTime);
        state.SetIterationTime(contextTime);
    }
    Paths::setRoot(QString());
    state.counters["pending"] = double(pending);
    timings.report(state, "open 100000-order store and count pending", 2.0);
}

} // namespace

// With manual time the library reports what SetIterationTime received, the context's share, and
// leaves out the raw runs and the file removal. The fixed count gives both sides 15 runs to take
// their best from.
BENCHMARK(BM_InsertHcps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_SearchHcps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_OpenAndCountPending)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

BENCHMARK_MAIN();
