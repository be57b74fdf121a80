/*
 * Finds the focus outline by its colour in pictures of a window and compares its place with the
 * row, cell or link that has the keyboard focus. A Scene wraps one kind of focusable content and
 * tells where the focused part lies; a Stage puts that scene below a text field and judges the
 * picture. The tests move the focus with real key presses, then change the window, the focus or
 * the rows and judge again. Nothing else in a scene may be painted in the indicator's colour,
 * since the search goes by colour alone.
 */
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/FocusIndicator.h"
#include "platform/ui/TableViewCell.h"
#include "platform/webview/WebView.h"
#include "screen/ui/GridFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Height in pixels asked for by each list row. Fixed rows make the shifts in
// listOutlineStaysOnItsRow predictable.
constexpr int rowHeight = 32;

// The smallest rectangle holding every pixel of the indicator's colour; empty when none shows.
QRect indicatorBounds(const QImage& image)
{
    // The mask drops the alpha bits, so only red, green and blue are compared.
    const QRgb wanted = FocusIndicator::colour().rgb() & RGB_MASK;
    // The edges start outside the image on the opposite sides, so the first match sets all four.
    // Without a match right stays at -1, which yields the empty rectangle.
    int left = image.width();
    int top = image.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reads each line as 32-bit pixels, so the image must have such a format, as the ones from
        // shot do.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & RGB_MASK) != wanted)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Both corners are inclusive: a single match at (5, 7) gives a rectangle of 1 by 1.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Renders the window's widgets afresh instead of copying the screen, then converts the result to
// the pixel format indicatorBounds reads.
QImage shot(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The sRGB channels are
// made linear before they are weighted.
double luminance(const QColor& colour)
{
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, and black with white gives 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One kind of row that takes the keyboard focus, shown in a window beside a field.
class Scene
{
public:
    // Scenes are deleted through a pointer to this base, which needs the destructor to be virtual.
    virtual ~Scene() = default;
    virtual QWidget* widget() const = 0;
    // Puts the keyboard on the first row from the field before the widget, as a keyboard user
    // does.
    virtual void focusFirst(QWidget* before) { QTest::keyClick(before, Qt::Key_Tab); }
    // Where the row with the focus lies, in the widget's coordinates.
    virtual QRect focusedRect() const = 0;
    // How far outside that the outline may lie (a link's outline stands around its text).
    virtual int room() const { return 0; }
};

// A list of 30 rows, either painted by the view alone or covered by a cell widget on each row. The
// view keeps the keyboard focus itself, so the focused row is its current index.
class ListScene : public Scene
{
public:
    ListScene(QWidget* parent, bool covered)
        : m_view(new QListView(parent))
        , m_model(new QStandardItemModel(m_view))
        , m_covered(covered)
    {
        m_view->setAccessibleName(u"Rows"_s);
        for (int row = 0; row < 30; ++row) {
            auto* item = new QStandardItem(u"Row %1"_s.arg(row));
            item->setSizeHint(QSize(0, rowHeight));
            m_model->appendRow(item);
        }
        m_view->setModel(m_model);
        // Scrolling by pixels lets a test move the rows by 50, which is not a whole number of
        // 32-pixel rows.
        m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        AccessibleRows::install(m_view);
    }
    QWidget* widget() const override { return m_view; }
    void focusFirst(QWidget* before) override
    {
        Scene::focusFirst(before);
        if (!m_covered)
            return;
        // Cell widgets made once the list has the focus, as rows scrolled into view get theirs.
        for (int row = 0; row < m_model->rowCount(); ++row) {
            auto* cell = new TableViewCell();
            // The opaque white fill hides whatever the list paints underneath, so an outline drawn
            // by the list alone would not be seen here.
            cell->setAutoFillBackground(true);
            QPalette colours = cell->palette();
            colours.setColor(QPalette::Window, Qt::white);
            cell->setPalette(colours);
            auto* text = new QLabel(u"Cell %1"_s.arg(row), cell);
            text->move(12, 6);
            // The view takes ownership of the cell, which is why it was made without a parent.
            m_view->setIndexWidget(m_model->index(row, 0), cell);
        }
    }
    QRect focusedRect() const override
    {
        // visualRect answers in viewport coordinates. The viewport may sit inside the view's
        // frame, so the corner is mapped to the view before it is returned.
        const QRect row = m_view->visualRect(m_view->currentIndex());
        return QRect(m_view->viewport()->mapTo(m_view, row.topLeft()), row.size());
    }

    QListView* view() const { return m_view; }
    QStandardItemModel* model() const { return m_model; }

private:
    QListView* m_view;
    QStandardItemModel* m_model;
    bool m_covered;
};

// A widget row that paints its own background and text, as the request form's rows do.
class PaintedRow : public TableViewCell
{
public:
    explicit PaintedRow(const QString& text, QWidget* parent)
        : TableViewCell(parent)
        , m_text(text)
    {
        setTappable(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The whole row is filled and the base class's paintEvent is not called, so an outline
        // painted there could not show.
        painter.fillRect(rect(), QColor(239, 239, 244));
        painter.drawText(rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
};

// Four widget rows in a column. Here each row takes the focus itself, so the application's focus
// widget tells which one is meant.
class RowsScene : public Scene
{
public:
    explicit RowsScene(QWidget* parent)
        : m_column(new QWidget(parent))
    {
        auto* layout = new QVBoxLayout(m_column);
        // Without margins or spacing the rows touch, so an outline reaching outside its row would
        // lie on a neighbour.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int row = 0; row < 4; ++row) {
            auto* cell = new PaintedRow(u"Line %1"_s.arg(row), m_column);
            cell->setFixedHeight(44);
            layout->addWidget(cell);
            m_rows.append(cell);
        }
        layout->addStretch();
    }
    QWidget* widget() const override { return m_column; }
    QRect focusedRect() const override
    {
        const QWidget* focused = QApplication::focusWidget();
        // geometry is relative to the parent, which is the column, as focusedRect requires. With
        // the focus elsewhere the empty rectangle makes outlinesFocusedRow answer false.
        return m_rows.contains(focused) ? focused->geometry() : QRect();
    }

private:
    QWidget* m_column;
    QList<QWidget*> m_rows;
};

// 40 rows of 6 cells, banded and lined as the facility grid is, laid out as a table under one
// heading row.
class TableSource : public CollectionViewDataSource
{
public:
    // A section stands for a row of the grid and an item for a column, so the banding below goes
    // by section.
    int numberOfSectionsInCollectionView(CollectionView&) override { return 40; }
    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return 6; }
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                             const IndexPath& path) override
    {
        // Cells may come back from earlier use, so background and edge line are set on every
        // request. The identifier has to be registered first, which GridScene does before it sets
        // the data source.
        CollectionViewCell* cell = view.dequeueReusableCellWithReuseIdentifier(u"cell"_s, path);
        cell->setBackgroundColor(path.section % 2 != 0 ? QColor(232, 245, 227) : Qt::white);
        cell->setEdgeLine(Qt::BottomEdge, 1, QColor(148, 196, 125));
        return cell;
    }
};

class GridScene : public Scene
{
public:
    explicit GridScene(QWidget* parent)
        : m_view(new CollectionView(parent))
    {
        m_view->setAccessibleName(u"Grid"_s);
        m_view->registerCell(u"cell"_s,
                             [](const QString& id) { return new CollectionViewCell(id); });
        auto layout = std::make_unique<GridLayout>();
        layout->headings = 1;
        m_view->setCollectionViewLayout(std::move(layout));
        m_view->setDataSource(&m_source);
    }
    QWidget* widget() const override { return m_view; }
    QRect focusedRect() const override
    {
        // Without a current cell, or without a widget for it, the result is an empty rectangle,
        // which fails the outline check.
        const std::optional<IndexPath> current = m_view->currentIndexPath();
        const CollectionViewCell* cell =
            current ? m_view->cellForItemAtIndexPath(*current) : nullptr;
        return cell != nullptr ? QRect(cell->mapTo(m_view, QPoint(0, 0)), cell->size()) : QRect();
    }

private:
    TableSource m_source;
    CollectionView* m_view;
};

class LinkScene : public Scene
{
public:
    explicit LinkScene(QWidget* parent)
        : m_view(new WebView(parent))
    {
        m_view->setAccessibleName(u"Help"_s);
        m_view->loadHTMLString(
            u"<p>Questions? <a href='mailto:help@example.com'>Write to us</a> or read "
            "<a href='https://www.example.com/faq'>the answers</a>.</p>"_s);
    }
    QWidget* widget() const override { return m_view; }
    // Into the page, then to its first link.
    void focusFirst(QWidget* before) override
    {
        Scene::focusFirst(before);
        QTest::keyClick(m_view, Qt::Key_Tab);
    }
    QRect focusedRect() const override
    {
        // The focused link is the stretch of text the view's cursor has selected; no selection
        // means no link has the focus.
        const QTextCursor selected = m_view->textCursor();
        if (!selected.hasSelection())
            return {};
        // A second cursor measures both ends of the link and leaves the view's selection alone.
        // Each end gives a thin rectangle, and their union spans the link as long as it stays on
        // one line.
        QTextCursor place(m_view->document());
        place.setPosition(selected.selectionStart());
        const QRect start = m_view->cursorRect(place);
        place.setPosition(selected.selectionEnd());
        const QRect text = start.united(m_view->cursorRect(place));
        return QRect(m_view->viewport()->mapTo(m_view, text.topLeft()), text.size());
    }
    // Allows twice the outline's width and two more pixels on each side of the text.
    int room() const override { return 2 * FocusIndicator::width + 2; }

private:
    WebView* m_view;
};

// The names are those used in the test data. Whatever matches none of the tests, "link" among
// them, gets the page with links.
std::unique_ptr<Scene> makeScene(const QString& kind, QWidget* parent)
{
    if (kind == u"list"_s || kind == u"covered list"_s)
        return std::make_unique<ListScene>(parent, kind == u"covered list"_s);
    if (kind == u"rows"_s)
        return std::make_unique<RowsScene>(parent);
    if (kind == u"grid"_s)
        return std::make_unique<GridScene>(parent);
    return std::make_unique<LinkScene>(parent);
}

// A window of the scene's widget below a field that can take the focus instead.
struct Stage
{
    // Declared before scene and so destroyed after it. The window owns the widgets that the scene
    // points to.
    QWidget window;
    QLineEdit* elsewhere = nullptr;
    std::unique_ptr<Scene> scene;

    explicit Stage(const QString& kind)
    {
        auto* layout = new QVBoxLayout(&window);
        elsewhere = new QLineEdit(&window);
        elsewhere->setAccessibleName(u"Search"_s);
        layout->addWidget(elsewhere);
        // The scene's widget is created after the field. Tab follows the order of creation, and
        // focusFirst relies on that to step from the field into the scene.
        scene = makeScene(kind, &window);
        layout->addWidget(scene->widget(), 1);
        window.resize(440, 400);
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    QRect focusedInWindow() const
    {
        const QRect rect = scene->focusedRect();
        return QRect(scene->widget()->mapTo(&window, rect.topLeft()), rect.size());
    }
    // The outline shows around the focused row and nowhere else.
    bool outlinesFocusedRow(QString& why) const
    {
        const QRect expected = focusedInWindow();
        const QRect found = indicatorBounds(shot(const_cast<QWidget*>(&window)));
        const int room = scene->room();
        // The outline must enclose the row and may not reach further out than room. With a room of
        // 0 only an exact match passes. A second outline elsewhere would stretch the bounds found
        // and fail as well.
        const bool around = expected.isValid() && found.contains(expected) &&
                            expected.adjusted(-room, -room, room, room).contains(found);
        const QImage image = shot(const_cast<QWidget*>(&window));
        // A row filled entirely with the indicator's colour would have the right bounds too, so
        // the pixel at its centre must differ.
        const bool hollow = (image.pixel(expected.center()) & RGB_MASK) !=
                            (FocusIndicator::colour().rgb() & RGB_MASK);
        QDebug(&why) << "row" << expected << "outline" << found;
        return around && hollow;
    }
};
} // namespace

// The focus indicator as a keyboard user sees it: an outline that stands out from the rows,
// around the row, cell or link that has the focus, following the focus, and gone while the focus
// is elsewhere.
class tst_FocusIndicator : public QObject
{
    Q_OBJECT
private slots:
    void standsOutFromTheRows_data();
    void standsOutFromTheRows();
    void followsTheFocus_data();
    void followsTheFocus();
    void listOutlineStaysOnItsRow_data();
    void listOutlineStaysOnItsRow();
};

// Light backgrounds that rows are drawn on. The grid line is the darkest of them, so an indicator
// darker than all of these has its lowest ratio there.
void tst_FocusIndicator::standsOutFromTheRows_data()
{
    QTest::addColumn<QColor>("background");
    QTest::newRow("white rows") << QColor(Qt::white);
    QTest::newRow("report grey") << QColor(0xef, 0xef, 0xf4);
    QTest::newRow("HCP selection") << QColor(217, 230, 240);
    QTest::newRow("report menu pressed") << QColor(0xd9, 0xd9, 0xde);
    QTest::newRow("Home's product rows") << QColor::fromRgbF(0.97f, 0.98f, 0.96f);
    QTest::newRow("Home's pale green") << QColor::fromRgbF(0.93f, 0.96f, 0.92f);
    QTest::newRow("grid band") << QColor::fromRgbF(0.91f, 0.96f, 0.89f);
    QTest::newRow("grid line") << QColor::fromRgbF(0.58f, 0.77f, 0.49f);
}

void tst_FocusIndicator::standsOutFromTheRows()
{
    QFETCH(QColor, background);
    const double ratio = contrast(FocusIndicator::colour(), background);
    // 3 to 1 is the least contrast WCAG asks of parts that are not text. A failure prints the
    // ratio reached.
    QVERIFY2(ratio >= 3.0, qPrintable(QString::number(ratio, 'f', 2)));
}

// The rows and the grid come twice because two different keys move the focus in them.
void tst_FocusIndicator::followsTheFocus_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key"); // what moves the focus to the next row
    QTest::newRow("installed list, Down") << u"list"_s << int(Qt::Key_Down);
    QTest::newRow("list under cell widgets, Down") << u"covered list"_s << int(Qt::Key_Down);
    QTest::newRow("widget rows, Down") << u"rows"_s << int(Qt::Key_Down);
    QTest::newRow("widget rows, Tab") << u"rows"_s << int(Qt::Key_Tab);
    QTest::newRow("grid cell, Right") << u"grid"_s << int(Qt::Key_Right);
    QTest::newRow("grid cell, Down") << u"grid"_s << int(Qt::Key_Down);
    QTest::newRow("help link, Tab") << u"link"_s << int(Qt::Key_Tab);
}

// Follows one outline through its life: absent at first, on the first row, on the next one, gone
// behind another window, back again, gone after a pointer press and gone with the focus.
void tst_FocusIndicator::followsTheFocus()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    Stage stage(kind);
    QVERIFY(stage.show());
    stage.elsewhere->setFocus(Qt::MouseFocusReason);
    // Finding nothing here also shows that the scene does not use the indicator's colour itself,
    // on which the later searches depend.
    QCOMPARE(indicatorBounds(shot(&stage.window)), QRect());

    stage.scene->focusFirst(stage.elsewhere);
    QString why;
    QVERIFY2(stage.outlinesFocusedRow(why), qPrintable(why));
    const QRect first = stage.focusedInWindow();

    // Sent to whatever holds the focus, because in the rows scene that is the single row, not the
    // scene's widget.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // Without this a key that moved nothing would pass, as the outline would still fit the old
    // row.
    QVERIFY(stage.focusedInWindow() != first);
    QVERIFY2(stage.outlinesFocusedRow(why), qPrintable(why));

    // Another window comes to the front, then this one again.
    {
        // Exists only within this block, so it is gone before the first window is activated again.
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(indicatorBounds(shot(&stage.window)), QRect());
    }
    stage.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&stage.window));
    QVERIFY2(stage.outlinesFocusedRow(why), qPrintable(why));

    // A pointer's press beside the rows leaves the focus where it is, without the outline.
    QWidget* focused = QApplication::focusWidget();
    // One pixel in from the left on the bottom line lies in the layout's margin, so the press
    // meets the bare window and none of its children.
    QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(1, stage.window.height() - 1));
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(indicatorBounds(shot(&stage.window)), QRect());

    stage.elsewhere->setFocus(Qt::MouseFocusReason);
    QCOMPARE(indicatorBounds(shot(&stage.window)), QRect());
}

// The numbers select the case in the switch of the test below.
void tst_FocusIndicator::listOutlineStaysOnItsRow_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("rows inserted above") << 0;
    QTest::newRow("a row above grows") << 1;
    QTest::newRow("scrolled") << 2;
    QTest::newRow("narrower") << 3;
    QTest::newRow("rows removed above") << 4;
}

// Puts the focus on a row in the middle of the list, changes the list without moving the focus,
// and expects the outline at the row's new place.
void tst_FocusIndicator::listOutlineStaysOnItsRow()
{
    QFETCH(int, change);
    Stage stage(u"list"_s);
    // The cast holds because the stage was made with the kind "list", for which makeScene returns
    // a ListScene.
    auto* scene = static_cast<ListScene*>(stage.scene.get());
    QVERIFY(stage.show());
    stage.scene->focusFirst(stage.elsewhere);
    // Four presses go from row 0 to row 4, so the rows inserted, enlarged or removed below lie
    // above the focused one. Its top starts at 4 * 32 = 128 in the list.
    for (int row = 0; row < 4; ++row)
        QTest::keyClick(scene->view(), Qt::Key_Down);
    QString why;
    QVERIFY2(stage.outlinesFocusedRow(why), qPrintable(why));
    const QRect before = stage.focusedInWindow();

    QStandardItemModel* model = scene->model();
    switch (change) {
    case 0:
        model->insertRow(0, new QStandardItem(u"New"_s));
        // The new row gets the common height, so the focused row moves down by 32, from 128 to
        // 160.
        model->item(0)->setSizeHint(QSize(0, rowHeight));
        break;
    case 1:
        // Row 1 grows from 32 to 96, which pushes the focused row down by 64, from 128 to 192.
        model->item(1)->setSizeHint(QSize(0, 3 * rowHeight));
        break;
    case 2:
        scene->view()->verticalScrollBar()->setValue(50);
        break;
    case 3:
        // The rows span the list, so the focused one keeps its place and loses width; the outline
        // has to shrink with it.
        stage.window.resize(300, stage.window.height());
        break;
    case 4:
        // Two rows fewer above bring the focused row up by 64, from 128 to 64.
        model->removeRows(0, 2);
        break;
    }
    // Gives the view's postponed layout a turn before places are compared and a picture is taken.
    QCoreApplication::processEvents();
    // Makes sure the change really moved or resized the row; otherwise an outline left where it
    // was would pass.
    QVERIFY(stage.focusedInWindow() != before);
    QVERIFY2(stage.outlinesFocusedRow(why), qPrintable(why));
}

QTEST_MAIN(tst_FocusIndicator)
#include "tst_FocusIndicator.moc"
