// Request form benchmark: 200 working lines of one territory, a product chosen (so every row
// caps its quantity and writes it back), online. Each round runs the form's own way and a
// plain way of the same work on the same store, and the best runs' ratio (form / plain) is
// printed:
// - opening: the form made and loaded (table built, every row filled, the capped quantities
//   written back with one save) against a prepared SELECT of the lines in the same order,
//   the same texts and colours into a QTableWidget, and the capped quantities written back
//   with a prepared UPDATE in one transaction;
// - changes: 200 single-line quantity changes, each stored and its row filled again, against a
//   prepared UPDATE (its own commit) and the table item's text set.

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/RequestFormLineCell.h"
#include "request_form/RequestFormLineDisplay.h"
#include "store/ActiveOrder.h"
#include "store/StoreStack.h"
#include "support/TestSandbox.h"

#include <QApplication>
#include <QFile>
#include <QTableWidget>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace Qt::Literals::StringLiterals;

constexpr int kLines = 200;
constexpr int kRounds = 7;
// Opening is short and ends in a commit whose flush to disk varies with the machine's load:
// more rounds, so the best of each side is a fair one.
constexpr int kOpeningRounds = 25;
constexpr double kLimit = 2.0;

double seconds(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

struct Best
{
    double form = std::numeric_limits<double>::max();
    double plain = std::numeric_limits<double>::max();
    void add(double f, double p)
    {
        form = std::min(form, f);
        plain = std::min(plain, p);
    }
    bool report(const char* name) const
    {
        const double ratio = form / plain;
        std::printf("%s: form %.2f ms, plain %.2f ms, ratio %.2f (limit %.1f) %s\n", name,
                    form * 1000, plain * 1000, ratio, kLimit, ratio <= kLimit ? "ok" : "OVER");
        return ratio <= kLimit;
    }
};

// Every line typed above its cap of 10: opening writes 10 back into each.
void resetLines(ManagedObjectContext& context)
{
    for (ManagedObject line : context.executeFetchRequest(FetchRequest(ActiveOrder::entityName())))
        line.setValue(u"user_input"_s, qint64(25));
    context.save();
}

void insertLines(ManagedObjectContext& context)
{
    for (int i = 0; i < kLines; ++i) {
        ManagedObject line = context.insertNewObject(ActiveOrder::entityName());
        line.setValue(u"territoryid"_s, u"T01"_s);
        line.setValue(u"productid"_s, QString::number(5000 + i));
        line.setValue(u"productname"_s, u"Product %1"_s.arg(kLines - i, 3, 10, QLatin1Char('0')));
        line.setValue(u"productdescription"_s, u"Tablets %1 mg, box of 30"_s.arg(i % 50 + 1));
        line.setValue(u"max_computed"_s, qint64(10));
        line.setValue(u"avail_allocation"_s, qint64(i % 7 == 0 ? 0 : 40));
        line.setValue(u"avail_inventory"_s, qint64(i % 5 == 0 ? 3 : 60));
        line.setValue(u"lowlevelquantity"_s, qint64(5));
        line.setValue(u"ordermax"_s, qint64(30));
    }
    context.save();
}

QColor colourOf(RequestFormLineDisplay::Colour colour)
{
    switch (colour) {
    case RequestFormLineDisplay::Colour::Gray:
        return QColor::fromRgbF(0.5, 0.5, 0.5);
    case RequestFormLineDisplay::Colour::Orange:
        return QColor::fromRgbF(1, 0.5, 0);
    case RequestFormLineDisplay::Colour::Black:
        break;
    }
    return Qt::black;
}

struct Plain
{
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* update = nullptr;
    QList<qint64> ids;

    explicit Plain(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_prepare_v2(db,
                           "SELECT rowid, productname, productdescription, productlotnumber, "
                           "max_computed, avail_allocation, avail_inventory, lowlevelquantity, "
                           "ordermax, user_input FROM ActiveOrder WHERE territoryid = ?1 "
                           "ORDER BY productname",
                           -1, &select, nullptr);
        sqlite3_prepare_v2(db, "UPDATE ActiveOrder SET user_input = ?1 WHERE rowid = ?2", -1,
                           &update, nullptr);
    }
    ~Plain()
    {
        sqlite3_finalize(select);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

    static QString text(sqlite3_stmt* s, int column)
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(s, column)) : QString();
    }

    void write(qint64 id, qint64 value)
    {
        sqlite3_bind_int64(update, 1, value);
        sqlite3_bind_int64(update, 2, id);
        sqlite3_step(update);
        sqlite3_reset(update);
    }

    // The lines into the table, texts and colours as the form's rule makes them, the capped
    // quantities written back in one transaction.
    void open(QTableWidget& table)
    {
        RequestFormLineDisplay::Context context;
        context.productMarkerSet = true;
        ids.clear();
        QList<QPair<qint64, qint64>> writes;
        sqlite3_bind_text(select, 1, "T01", -1, SQLITE_STATIC);
        table.setRowCount(0);
        table.setRowCount(kLines);
        int row = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            RequestFormLineDisplay::Line line;
            line.productname = text(select, 1);
            line.productdescription = text(select, 2);
            line.productlotnumber = text(select, 3);
            line.max_computed = sqlite3_column_int64(select, 4);
            line.avail_allocation = sqlite3_column_int64(select, 5);
            line.avail_inventory = sqlite3_column_int64(select, 6);
            line.lowlevelquantity = sqlite3_column_int64(select, 7);
            line.ordermax = sqlite3_column_int64(select, 8);
            if (sqlite3_column_type(select, 9) != SQLITE_NULL)
                line.user_input = text(select, 9);
            const RequestFormLineDisplay::Result result =
                RequestFormLineDisplay::display(line, context);
            const qint64 id = sqlite3_column_int64(select, 0);
            ids.append(id);
            auto* product = new QTableWidgetItem(result.productText);
            auto* quantity = new QTableWidgetItem(result.quantityText);
            product->setForeground(colourOf(result.colour));
            quantity->setForeground(colourOf(result.colour));
            table.setItem(row, 0, product);
            table.setItem(row, 1, quantity);
            if (result.writeBack && line.user_input != QString::number(*result.writeBack))
                writes.append({id, *result.writeBack});
            ++row;
        }
        sqlite3_reset(select);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& [id, value] : writes)
            write(id, value);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Its own folder, removed at the end with the user defaults written into it.
    TestSandbox sandbox;
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"2"_s);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    ManagedObjectContext& context = *app.managedObjectContext();
    insertLines(context);
    UserDefaultKeys::territoryId.write(u"T01"_s);
    app.globalHcpChosen = u"EXISTING"_s;
    app.globalProductChosen = u"EXISTING"_s;
    const QString path = app.storeStack().storeFilePath();

    Best opening;
    Best changes;
    for (int round = 0; round < kOpeningRounds; ++round) {
        const bool withChanges = round < kRounds;
        // The form's way.
        resetLines(context);
        auto start = SteadyClock::now();
        auto form = std::make_unique<OrderDetailViewController_iPad>();
        form->resize(1024, 768);
        form->loadViewIfNeeded();
        const double formOpen = seconds(start);
        double formChanges = 0;
        if (withChanges) {
            start = SteadyClock::now();
            for (int row = 0; row < kLines; ++row) {
                form->UpdateAOValue(row % 9 + 1, {2, row});
                form->reloadRow({2, row});
            }
            formChanges = seconds(start);
            auto* first = qobject_cast<RequestFormLineCell*>(form->myTableView->cellForRow({2, 0}));
            if (first == nullptr || first->quantityText() != u"1"_s) {
                std::fprintf(stderr, "the form's rows are not as expected\n");
                return 2;
            }
        }
        form.reset();

        // The plain way.
        resetLines(context);
        Plain plain(path);
        QTableWidget table(kLines, 2);
        table.resize(1024, 768);
        start = SteadyClock::now();
        plain.open(table);
        const double plainOpen = seconds(start);
        opening.add(formOpen, plainOpen);
        if (!withChanges)
            continue;
        start = SteadyClock::now();
        for (int row = 0; row < kLines; ++row) {
            plain.write(plain.ids.at(row), row % 9 + 1);
            table.item(row, 1)->setText(QString::number(row % 9 + 1));
        }
        changes.add(formChanges, seconds(start));
    }
    const bool openingOk = opening.report("opening, 200 lines");
    const bool changesOk = changes.report("200 single-line changes");
    return openingOk && changesOk ? 0 : 1;
}
