// The orders-by-facility grid (the report's FacilityGrid on a collection view with the grid
// layout and reused cells) with 5,000 records, scrolled step by step and re-rendered after
// every step, against a plain QTableView on a plain table model with the same texts and column
// widths, scrolled through the same offsets.
// Prints the ratio (grid / table) of the best rounds; the limit is 2.

#include "platform/ui/CollectionView.h"
#include "reports/CustomCollectionViewLayout.h"
#include "reports/FacilityGrid.h"
#include "support/SampleFacilityRecords.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

constexpr int g_records = 5000;
constexpr int g_steps = 200;
constexpr int g_rounds = 5;
constexpr double g_limit = 2.0;
const QSize g_viewSize(1024, 700);

// The fastest plain form: texts straight from a vector, alignment as the grid's.
class PlainModel : public QAbstractTableModel
{
public:
    // Grid rows are read from 1 up to and including the record count, so model row 0 holds grid
    // row 1. The texts are copied here, before any timing, so painting the table costs a lookup
    // and not a call into the grid.
    explicit PlainModel(const FacilityGrid& grid)
    {
        for (int r = 1; r <= grid.records().size(); ++r) {
            std::vector<QString> row;
            for (int c = 0; c < CustomCollectionViewLayout::columnCount; ++c)
                row.push_back(grid.text(r, c));
            m_rows.push_back(std::move(row));
        }
        m_titles = grid.headerTitles();
    }
    // A valid parent is a cell, and cells have no children in this flat table, so only the invalid
    // root index reports rows.
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : CustomCollectionViewLayout::columnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The index is used without a range check, so it must come from this model. Roles other
        // than the two handled here get an invalid QVariant, which leaves the view's defaults in
        // force.
        if (role == Qt::DisplayRole)
            return m_rows[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
        if (role == Qt::TextAlignmentRole)
            return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                       : int(Qt::AlignCenter);
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // value() gives an empty string for a section past the end of the titles, where at() or []
        // would assert.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_titles.value(section);
        return QVariant();
    }

private:
    std::vector<std::vector<QString>> m_rows;
    QStringList m_titles;
};

// The same path for both: offsets down the grid while swinging across it.
std::vector<QPoint> scrollPath(int maxX, int maxY)
{
    std::vector<QPoint> path;
    // With maxX = 100 the x offsets run 0, 53, 6, 59, while y goes down 37 pixels a step to at
    // most 199 * 37 = 7363. qMax keeps the modulo from dividing by zero when nothing scrolls
    // sideways; x then stays 0.
    for (int step = 0; step < g_steps; ++step)
        path.emplace_back((step * 53) % qMax(1, maxX), qMin(maxY, step * 37));
    return path;
}

double run(QAbstractScrollArea& view, const std::vector<QPoint>& path)
{
    const auto start = Clock::now();
    for (const QPoint& offset : path) {
        view.horizontalScrollBar()->setValue(offset.x());
        view.verticalScrollBar()->setValue(offset.y());
        // repaint() paints before it returns, so the drawing falls inside the measured time.
        // update() would only queue a paint for the event loop, which does not run here.
        view.viewport()->repaint();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}
} // namespace

int main(int argc, char* argv[])
{
    // The platform plugin is chosen when QApplication is constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setPixelSize(16);

    FacilityGrid grid(SampleFacilityRecords::records(g_records));
    CollectionView gridView;
    grid.attachTo(gridView);
    gridView.resize(g_viewSize);
    gridView.show();

    PlainModel model(grid);
    QTableView table;
    table.setFont(font);
    // The view does not own its model. The model is declared before the table and so is destroyed
    // after it.
    table.setModel(&model);
    // Per-pixel scrolling makes the scroll bar values pixels. Per item, an offset of 37 would mean
    // 37 rows.
    table.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table.verticalHeader()->hide();
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table.verticalHeader()->setDefaultSectionSize(40);
    table.horizontalHeader()->setFixedHeight(40);
    table.setAlternatingRowColors(true);
    // The cast is unchecked and relies on attachTo() having installed this layout class. Its
    // itemsSize() must hold an entry for each column, and the widths are rounded because
    // QTableView takes whole pixels.
    const auto* layout =
        static_cast<const CustomCollectionViewLayout*>(gridView.collectionViewLayout());
    for (int c = 0; c < CustomCollectionViewLayout::columnCount; ++c)
        table.setColumnWidth(c, qRound(layout->itemsSize().at(c).width()));
    table.resize(g_viewSize);
    table.show();
    // Pending show, resize and layout events are handled now, so that the scroll bar maxima read
    // next are settled.
    QApplication::processEvents();

    // The smaller maximum of the two views bounds the path, so neither view clamps an offset that
    // the other one follows.
    const std::vector<QPoint> path = scrollPath(
        qMin(gridView.horizontalScrollBar()->maximum(), table.horizontalScrollBar()->maximum()),
        qMin(gridView.verticalScrollBar()->maximum(), table.verticalScrollBar()->maximum()));
    double bestGrid = std::numeric_limits<double>::max();
    double bestTable = std::numeric_limits<double>::max();
    // One warm-up round each (fonts, glyph caches), then alternating rounds.
    run(gridView, path);
    run(table, path);
    for (int round = 0; round < g_rounds; ++round) {
        // The minimum is kept because interruptions by the system can only lengthen a round.
        bestGrid = std::min(bestGrid, run(gridView, path));
        bestTable = std::min(bestTable, run(table, path));
    }
    const double ratio = bestGrid / bestTable;
    std::printf("report grid, %d records, %d scroll steps re-rendered: grid %.1f ms, "
                "QTableView %.1f ms, ratio %.2f (limit %.1f) %s\n",
                g_records, g_steps, bestGrid * 1000.0, bestTable * 1000.0, ratio, g_limit,
                ratio <= g_limit ? "ok" : "OVER");
    std::printf("cells made by the grid: %d\n", gridView.cellCount());
    // The verdict is only in the printed text; the exit code is 0 for "ok" and "OVER" alike.
    return 0;
}
