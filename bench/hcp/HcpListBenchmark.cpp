// The HCP list on 20,000 HCPs.
//
// Search: the screen's way (the search bar's text and scope, the restart that builds a new
// fetched-results controller with its sections, the model reset, the view's layout of the first
// batch of rows - the rest follows on later turns of the loop - and one paint) against the
// store's own fetch of the same request (same predicate, same order) and against raw SQLite
// (prepared statement, UTF-8, the same folding function, every column read). Every side starts
// with no HCP record in memory, so none of them merely takes over the rows of its previous
// round. Scroll: the screen's list scrolled from top to bottom and repainted at each step,
// against a plain QListView over lists of the same titles and details in rows of one size,
// scrolled alike, its rows painted by the least delegate that draws the same texts. Each prints
// the ratio of the best rounds.

#include "app/AppDelegate.h"
#include "hcp/HcpListModel.h"
#include "hcp/HcpListViewController.h"
#include "hcp/HcpRowText.h"
#include "hcp/HcpSearch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TextFolding.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqlQueryBuilder.h"
#include "platform/ui/SearchBar.h"
#include "store/HealthCareProfessional.h"
#include "store/StoreStack.h"
#include "support/SampleHcps.h"
#include "support/TestSandbox.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {
using Clock = std::chrono::steady_clock;

constexpr int g_hcps = 20000;
constexpr int g_rounds = 7;
constexpr int g_scrollSteps = 150;
// What the screen may add to the store's own fetch of the same rows (sections, the model, the
// first batch of the layout, one paint), and to raw SQLite's reading of them.
constexpr double g_limitOverStore = 1.5;
constexpr double g_limitOverRaw = 1.5;
constexpr double g_limitScroll = 2.0;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Case
{
    const char* name;
    QString text;
    int scope;
};

// The raw side's match function: the store's folding, the needle prepared once per statement.
void rawMatch(sqlite3_context* context, int, sqlite3_value** arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_int(context, 0);
        return;
    }
    auto* needle = static_cast<TextFolding::Needle*>(sqlite3_get_auxdata(context, 1));
    if (needle == nullptr) {
        needle = new TextFolding::Needle(TextFolding::prepareNeedle(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]))),
            TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive));
        sqlite3_set_auxdata(context, 1, needle,
                            [](void* p) { delete static_cast<TextFolding::Needle*>(p); });
        needle = static_cast<TextFolding::Needle*>(sqlite3_get_auxdata(context, 1));
        if (needle == nullptr) {
            sqlite3_result_int(context, 0);
            return;
        }
    }
    const std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(arguments[0])),
                                size_t(sqlite3_value_bytes(arguments[0])));
    sqlite3_result_int(context, TextFolding::matches(text, *needle, false));
}

// Raw SQLite: every column of the matching rows read into values, in list order.
qsizetype searchRaw(sqlite3* db, const QString& columns, const Case& search)
{
    QString where;
    const QStringList attributes = HcpSearch::attributes(search.scope);
    if (!search.text.isEmpty()) {
        QStringList tests;
        for (const QString& attribute : attributes)
            tests.append(u"raw_match(\""_s + attribute + u"\", ?1)"_s);
        where = u" WHERE "_s + tests.join(u" OR "_s);
    }
    const QByteArray sql = (u"SELECT "_s + columns + u" FROM \"HealthCareProfessional\""_s + where +
                            u" ORDER BY \"lastname\" ASC, \"Z_PK\" ASC"_s)
                               .toUtf8();
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &query, nullptr);
    const QByteArray needle = search.text.toUtf8();
    if (!search.text.isEmpty())
        sqlite3_bind_text(query, 1, needle.constData(), int(needle.size()), SQLITE_STATIC);
    qsizetype rows = 0;
    const int count = sqlite3_column_count(query);
    std::vector<QVariant> values(static_cast<size_t>(count));
    while (sqlite3_step(query) == SQLITE_ROW) {
        for (int c = 0; c < count; ++c) {
            switch (sqlite3_column_type(query, c)) {
            case SQLITE_INTEGER:
                values[size_t(c)] = qlonglong(sqlite3_column_int64(query, c));
                break;
            case SQLITE_TEXT:
                values[size_t(c)] =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, c)),
                                      sqlite3_column_bytes(query, c));
                break;
            default:
                values[size_t(c)] = QVariant();
            }
        }
        ++rows;
    }
    sqlite3_finalize(query);
    return rows;
}

// The screen's way: what Search does, then the list laid out and painted.
qsizetype searchThroughTheScreen(HcpListViewController& screen, const Case& search)
{
    screen.searchBar()->setText(search.text);
    screen.searchBar()->setSelectedScopeButtonIndex(search.scope);
    screen.restartSearch();
    screen.tableView()->doItemsLayout();
    screen.tableView()->viewport()->repaint();
    qsizetype rows = 0;
    for (const FetchedResultsController::Section& section :
         screen.model()->controller()->sections())
        rows += section.numberOfObjects;
    return rows;
}

// The same titles and details in plain lists, every row as high as the screen's rows are on
// average.
class PlainRows : public QAbstractListModel
{
public:
    PlainRows(QStringList titles, QStringList details, int rowHeight)
        : m_titles(std::move(titles))
        , m_details(std::move(details))
        , m_rowHeight(rowHeight)
    {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(m_titles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::SizeHintRole)
            return QSize(0, m_rowHeight);
        if (role == Qt::DisplayRole)
            return m_titles.at(index.row());
        if (role == Qt::UserRole)
            return m_details.at(index.row());
        return {};
    }

private:
    QStringList m_titles;
    QStringList m_details;
    int m_rowHeight;
};

// The least a row can paint of the same texts: its background, the bold title and the detail
// lines in the screen's fonts, nothing measured or cut.
class PlainRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect rect = option.rect;
        painter->fillRect(rect, Qt::white);
        QFont title = option.font;
        title.setPixelSize(16);
        title.setBold(true);
        painter->setFont(title);
        painter->drawText(rect.adjusted(18, 8, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        QFont detail = option.font;
        detail.setPixelSize(13);
        painter->setFont(detail);
        painter->drawText(rect.adjusted(18, 30, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::UserRole).toString());
    }
};

double scroll(QListView& view)
{
    const int maximum = view.verticalScrollBar()->maximum();
    const auto start = Clock::now();
    for (int step = 0; step <= g_scrollSteps; ++step) {
        view.verticalScrollBar()->setValue(int(qint64(maximum) * step / g_scrollSteps));
        view.viewport()->repaint();
    }
    return seconds(start);
}
} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TestSandbox sandbox;
    AppDelegate app;
    ManagedObjectContext& context = *app.managedObjectContext();
    SampleHcps::insertHcps(context, g_hcps);
    if (!context.save()) {
        std::fprintf(stderr, "the sample HCPs could not be stored\n");
        return 1;
    }

    sqlite3* db = nullptr;
    const QString path = QDir(Paths::documentsDirectory()).filePath(StoreStack::storeFileName());
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_create_function_v2(db, "raw_match", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               rawMatch, nullptr, nullptr, nullptr);
    const QString columns = SqlQueryBuilder::columnList(
        *context.persistentStoreCoordinator()->managedObjectModel().entity(
            HealthCareProfessional::entityName()));

    HcpListViewController screen;
    screen.resize(1024, 700);
    screen.show();
    screen.loadViewIfNeeded();
    QApplication::processEvents();

    const Case cases[] = {
        {"every HCP (empty search)", QString(), HcpSearch::All},
        {"\"ber\" in All (10 attributes)", u"ber"_s, HcpSearch::All},
        {"\"helene\" in Name", u"helene"_s, HcpSearch::Name},
        {"\"H2X\" in Postal Code", u"H2X"_s, HcpSearch::PostalCode},
        {"\"boulevard\" in Address", u"boulevard"_s, HcpSearch::Address},
    };
    const Case noMatch{"no HCP", u"no such HCP anywhere"_s, HcpSearch::All};
    int over = 0;
    for (const Case& search : cases) {
        double bestScreen = std::numeric_limits<double>::max();
        double bestStore = std::numeric_limits<double>::max();
        double bestRaw = std::numeric_limits<double>::max();
        qsizetype rows = 0;
        for (int round = 0; round < g_rounds; ++round) {
            // Each side starts with no HCP record in memory, as after any search that shares no
            // row with this one: the store and the screen then read every row's values as raw
            // SQLite does, instead of taking over the records of the previous round.
            searchThroughTheScreen(screen, noMatch);
            auto start = Clock::now();
            const qsizetype raw = searchRaw(db, columns, search);
            bestRaw = std::min(bestRaw, seconds(start));
            qsizetype stored = 0;
            {
                start = Clock::now();
                const QList<ManagedObject> records =
                    context.executeFetchRequest(HcpSearch::listRequest(search.text, search.scope));
                stored = records.size();
                bestStore = std::min(bestStore, seconds(start));
            }
            start = Clock::now();
            rows = searchThroughTheScreen(screen, search);
            bestScreen = std::min(bestScreen, seconds(start));
            if (rows != stored || rows != raw) {
                std::fprintf(stderr, "%s: the searches disagree (%lld, %lld, %lld)\n", search.name,
                             qlonglong(rows), qlonglong(stored), qlonglong(raw));
                return 1;
            }
        }
        const double overStore = bestScreen / bestStore;
        const double overRaw = bestScreen / bestRaw;
        const bool ok = overStore <= g_limitOverStore && overRaw <= g_limitOverRaw;
        over += ok ? 0 : 1;
        std::printf("search %s: %lld rows; screen %.1f ms, store fetch %.1f ms, raw SQLite %.1f ms;"
                    " ratio %.2f over the store (limit %.1f), %.2f over raw (limit %.1f) %s\n",
                    search.name, qlonglong(rows), bestScreen * 1000, bestStore * 1000,
                    bestRaw * 1000, overStore, g_limitOverStore, overRaw, g_limitOverRaw,
                    ok ? "ok" : "OVER");
    }

    // Scrolling the whole list against a plain list of the same texts, once both have laid out
    // every row. The screen's list lays out in batches on later turns of the loop and gives its
    // scroll bar the whole height only after the last batch.
    searchThroughTheScreen(screen, cases[0]);
    QStringList titles;
    QStringList details;
    HcpListModel* model = screen.model();
    qint64 totalHeight = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        titles.append(model->data(model->index(row)).toString());
        details.append(model->data(model->index(row), HcpListModel::DetailRole).toString());
        totalHeight += model->data(model->index(row), HcpListModel::HeightRole).toInt();
    }
    QScrollBar* listBar = screen.tableView()->verticalScrollBar();
    const auto layoutStart = Clock::now();
    while (listBar->maximum() + screen.tableView()->viewport()->height() < totalHeight &&
           seconds(layoutStart) < 60)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (listBar->maximum() + screen.tableView()->viewport()->height() < totalHeight) {
        std::fprintf(stderr, "the list did not lay out its %d rows\n", model->rowCount());
        return 1;
    }
    // The fastest plain form: lists of the same titles and details, rows of one size (the mean
    // height of the screen's rows, so each step shows as many rows).
    PlainRows plainModel(titles, details, int(totalHeight / qMax(1, model->rowCount())));
    QListView plain;
    plain.setItemDelegate(new PlainRowDelegate(&plain));
    plain.setModel(&plainModel);
    plain.setUniformItemSizes(true);
    plain.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    plain.resize(screen.tableView()->size());
    plain.show();
    QApplication::processEvents();
    double bestList = std::numeric_limits<double>::max();
    double bestPlain = std::numeric_limits<double>::max();
    scroll(*screen.tableView());
    scroll(plain);
    for (int round = 0; round < g_rounds; ++round) {
        bestList = std::min(bestList, scroll(*screen.tableView()));
        bestPlain = std::min(bestPlain, scroll(plain));
    }
    const double scrollRatio = bestList / bestPlain;
    over += scrollRatio <= g_limitScroll ? 0 : 1;
    std::printf("scroll %d rows in %d steps: list %.1f ms, plain list view %.1f ms, ratio %.2f "
                "(limit %.1f) %s\n",
                model->rowCount(), g_scrollSteps, bestList * 1000, bestPlain * 1000, scrollRatio,
                g_limitScroll, scrollRatio <= g_limitScroll ? "ok" : "OVER");
    sqlite3_close_v2(db);
    return over == 0 ? 0 : 1;
}
