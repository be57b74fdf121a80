#include "platform/ui/Accessibility.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/FocusIndicator.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// A plain grid of 100 × 30 cells; column 0 lies above the rest (zIndex 5). Counts its passes.
// A table when given heading rows.
class GridLayout : public CollectionViewLayout
{
public:
    int prepared = 0;
    std::optional<int> headings;

    std::optional<int> tableHeadingRows() const override { return headings; }

    void prepareLayout() override
    {
        ++prepared;
        const CollectionViewLayoutSource* view = collectionView();
        m_rows.clear();
        for (int s = 0; s < view->numberOfSections(); ++s) {
            std::vector<CollectionViewLayoutAttributes> row;
            for (int i = 0; i < view->numberOfItemsInSection(s); ++i)
                row.push_back({{s, i}, QRectF(i * 100, s * 30, 100, 30), i == 0 ? 5 : 0});
            m_rows.push_back(std::move(row));
        }
    }
    QSizeF collectionViewContentSize() const override
    {
        return m_rows.empty() ? QSizeF()
                              : QSizeF(m_rows.front().size() * 100.0, m_rows.size() * 30.0);
    }
    QList<const CollectionViewLayoutAttributes*>
    layoutAttributesForElementsInRect(const QRectF& rect) const override
    {
        QList<const CollectionViewLayoutAttributes*> found;
        for (const auto& row : m_rows) {
            for (const auto& a : row) {
                if (a.frame.intersects(rect))
                    found.append(&a);
            }
        }
        return found;
    }
    const CollectionViewLayoutAttributes*
    layoutAttributesForItemAtIndexPath(const IndexPath& path) const override
    {
        return &m_rows.at(static_cast<size_t>(path.section)).at(static_cast<size_t>(path.item));
    }
    bool shouldInvalidateLayoutForBoundsChange(const QRectF&) const override { return true; }

private:
    std::vector<std::vector<CollectionViewLayoutAttributes>> m_rows;
};

class TextCell : public CollectionViewCell
{
public:
    explicit TextCell(const QString& identifier)
        : CollectionViewCell(identifier)
    {}
    QString text;
    int reused = 0;
    void prepareForReuse() override { ++reused; }
};

class Source : public CollectionViewDataSource
{
public:
    int sections = 200;
    int items = 12;
    int numberOfSectionsInCollectionView(CollectionView&) override { return sections; }
    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return items; }
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                             const IndexPath& path) override
    {
        auto* cell = static_cast<TextCell*>(view.dequeueReusableCellWithReuseIdentifier(
            path.item == 0 ? u"first"_s : u"other"_s, path));
        cell->text = u"%1,%2"_s.arg(path.section).arg(path.item);
        // Configured completely on every use: the lines are set, not added.
        cell->setEdgeLine(Qt::BottomEdge, 1, Qt::gray);
        cell->setEdgeLine(Qt::RightEdge, path.item == 0 ? 3 : 0, Qt::darkBlue);
        return cell;
    }
};

struct Fixture
{
    Source source;
    GridLayout* layout = nullptr;
    std::unique_ptr<CollectionView> view = std::make_unique<CollectionView>();

    Fixture()
    {
        view->setAccessibleName(u"Grid"_s);
        for (const QString& id : {u"first"_s, u"other"_s})
            view->registerCell(id,
                               [](const QString& identifier) { return new TextCell(identifier); });
        auto owned = std::make_unique<GridLayout>();
        layout = owned.get();
        view->setCollectionViewLayout(std::move(owned));
        view->setDataSource(&source);
        view->resize(420, 200);
        view->show();
        static_cast<void>(QTest::qWaitForWindowExposed(view.get()));
    }
    // A table under one heading row, the keyboard on it.
    void makeTable()
    {
        layout->headings = 1;
        view->reloadData();
        view->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(view.get()));
        view->clearFocus();
        view->setFocus(Qt::TabFocusReason);
        FocusIndicator::instance()->setKeyboardInUse(true);
    }
    void scrollTo(int x, int y)
    {
        view->horizontalScrollBar()->setValue(x);
        view->verticalScrollBar()->setValue(y);
    }
    // Every shown cell is at its item's place and says which item it shows.
    bool consistent() const
    {
        const QPoint offset = view->contentOffset().toPoint();
        for (CollectionViewCell* c : view->visibleCells()) {
            const auto* cell = static_cast<TextCell*>(c);
            const QStringList parts = cell->text.split(u',');
            const IndexPath path{parts.at(0).toInt(), parts.at(1).toInt()};
            if (view->cellForItemAtIndexPath(path) != c)
                return false;
            if (cell->geometry().topLeft() != QPoint(path.item * 100, path.section * 30) - offset)
                return false;
            if (cell->reuseIdentifier() != (path.item == 0 ? u"first"_s : u"other"_s))
                return false;
            if (cell->edgeLineCount() != (path.item == 0 ? 2 : 1))
                return false;
        }
        return true;
    }
};
} // namespace

class tst_CollectionView : public QObject
{
    Q_OBJECT
private slots:
    void showsTheVisibleItems();
    void asksTheLayoutOnEveryScrollAndResize();
    void reusesCellsByIdentifier();
    void stacksByZIndex();
    void contentInsetAndBackground();
    void reloadAsksAgain();
    void arrowsMoveTheCurrentCell_data();
    void arrowsMoveTheCurrentCell();
    void currentCellIsFocusedForAScreenReader();
};

Q_DECLARE_METATYPE(QList<Qt::Key>)

void tst_CollectionView::showsTheVisibleItems()
{
    Fixture f;
    // 420 × 200 shows 5 columns of 7 rows.
    QCOMPARE(f.view->visibleCells().size(), 5 * 7);
    QVERIFY(f.consistent());
    QCOMPARE(f.view->contentSize(), QSizeF(1200, 6000));
    QCOMPARE(f.view->verticalScrollBar()->maximum(), 6000 - f.view->viewport()->height());
}

void tst_CollectionView::asksTheLayoutOnEveryScrollAndResize()
{
    Fixture f;
    const int before = f.layout->prepared;
    for (int step = 1; step <= 10; ++step)
        f.scrollTo(step * 13, step * 17);
    QCOMPARE(f.layout->prepared - before, 20); // each scroll bar's step is a bounds change
    QVERIFY(f.consistent());
    const int resized = f.layout->prepared;
    f.view->resize(600, 300);
    QVERIFY(f.layout->prepared > resized);
    QVERIFY(f.consistent());
}

void tst_CollectionView::reusesCellsByIdentifier()
{
    Fixture f;
    const int initial = f.view->cellCount();
    for (int y = 0; y <= 3000; y += 45)
        f.scrollTo((y / 45) % 3 * 90, y);
    QVERIFY(f.consistent());
    // Cells leaving the visible area come back for the ones entering it.
    QVERIFY2(f.view->cellCount() <= initial + 20, qPrintable(QString::number(f.view->cellCount())));
    int reused = 0;
    for (CollectionViewCell* cell : f.view->visibleCells())
        reused += static_cast<TextCell*>(cell)->reused;
    QVERIFY(reused > 0);
    f.scrollTo(0, 0);
    QVERIFY(f.consistent());
}

void tst_CollectionView::stacksByZIndex()
{
    Fixture f;
    f.scrollTo(30, 100);
    const QObjectList children = f.view->viewport()->children();
    qsizetype lowestFirst = children.size();
    qsizetype highestOther = -1;
    for (CollectionViewCell* cell : f.view->visibleCells()) {
        const qsizetype at = children.indexOf(cell);
        if (cell->reuseIdentifier() == u"first"_s)
            lowestFirst = qMin(lowestFirst, at);
        else
            highestOther = qMax(highestOther, at);
    }
    QVERIFY(highestOther < lowestFirst);
    // What shows at a point where cells overlap is the higher one.
    CollectionViewCell* top = f.view->visibleCells().last();
    QCOMPARE(top->reuseIdentifier(), u"first"_s);
}

void tst_CollectionView::contentInsetAndBackground()
{
    Fixture f;
    f.view->setContentInset(QMarginsF(0, 0, 0, 260));
    QCOMPARE(f.view->verticalScrollBar()->maximum(), 6000 + 260 - f.view->viewport()->height());
    QCOMPARE(f.view->verticalScrollBar()->minimum(), 0);
    auto* background = new QLabel(u"offline"_s);
    f.view->setBackgroundView(background);
    f.scrollTo(0, 500);
    QCOMPARE(f.view->viewport()->children().first(), background);
    QCOMPARE(background->geometry(), f.view->viewport()->rect());
}

void tst_CollectionView::reloadAsksAgain()
{
    Fixture f;
    f.source.sections = 2;
    f.view->reloadData();
    QCOMPARE(f.view->visibleCells().size(), 2 * 5);
    QVERIFY(f.consistent());
    f.source.sections = 0;
    f.view->reloadData();
    QVERIFY(f.view->visibleCells().isEmpty());
}

void tst_CollectionView::arrowsMoveTheCurrentCell_data()
{
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("item");
    QTest::newRow("the focus takes the first cell") << QList<Qt::Key>{} << 1 << 0;
    QTest::newRow("right") << QList<Qt::Key>{Qt::Key_Right} << 1 << 1;
    QTest::newRow("down, then left at the edge")
        << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Left} << 2 << 0;
    QTest::newRow("up stops under the heading row") << QList<Qt::Key>{Qt::Key_Up} << 1 << 0;
    QTest::newRow("right to the last column, scrolled")
        << QList<Qt::Key>(12, Qt::Key_Right) << 1 << 11;
    QTest::newRow("down far, scrolled") << QList<Qt::Key>(20, Qt::Key_Down) << 21 << 0;
    QTest::newRow("down far and back up")
        << QList<Qt::Key>(20, Qt::Key_Down) + QList<Qt::Key>(18, Qt::Key_Up) << 3 << 0;
}

void tst_CollectionView::arrowsMoveTheCurrentCell()
{
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, section);
    QFETCH(int, item);
    Fixture f;
    f.makeTable();
    for (Qt::Key key : keys)
        QTest::keyClick(f.view.get(), key);
    const IndexPath expected{section, item};
    QCOMPARE(f.view->currentIndexPath(), std::optional<IndexPath>(expected));
    // Whole in view, and the only cell that shows the indicator.
    const QRectF frame = f.layout->layoutAttributesForItemAtIndexPath(expected)->frame;
    QVERIFY(
        QRectF(f.view->viewport()->rect()).contains(frame.translated(-f.view->contentOffset())));
    for (CollectionViewCell* cell : f.view->visibleCells())
        QCOMPARE(cell->showsFocusIndicator(), cell == f.view->cellForItemAtIndexPath(expected));
    QVERIFY(f.consistent());

    // Without the focus, no cell shows it; the current cell stays.
    f.view->clearFocus();
    for (CollectionViewCell* cell : f.view->visibleCells())
        QVERIFY(!cell->showsFocusIndicator());
    QCOMPARE(f.view->currentIndexPath(), std::optional<IndexPath>(expected));
}

void tst_CollectionView::currentCellIsFocusedForAScreenReader()
{
    Fixture f;
    QList<QAccessibleInterface*> focusEvents;
    const Accessibility::EventListener previous =
        Accessibility::setEventListener([&focusEvents](QAccessibleEvent& event) {
            if (event.type() == QAccessible::Focus)
                focusEvents.append(event.accessibleInterface());
        });
    f.makeTable();
    QCoreApplication::processEvents();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(f.view.get());
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells != nullptr);
    QAccessibleInterface* first = cells->cellAt(0, 0);
    QAccessibleInterface* beside = cells->cellAt(0, 1);
    QAccessibleInterface* heading = table->child(0);
    // Told once the view has the focus, after the view itself.
    QVERIFY(!focusEvents.isEmpty());
    QCOMPARE(focusEvents.last(), first);
    QVERIFY(first->state().focusable);
    QVERIFY(first->state().focused);
    QVERIFY(beside->state().focusable);
    QVERIFY(!beside->state().focused);
    QCOMPARE(heading->role(), QAccessible::ColumnHeader);
    QVERIFY(!heading->state().focused);
    QCOMPARE(table->focusChild(), first);

    focusEvents.clear();
    QTest::keyClick(f.view.get(), Qt::Key_Right);
    QCOMPARE(focusEvents, QList<QAccessibleInterface*>{beside});
    QVERIFY(beside->state().focused);
    QVERIFY(!first->state().focused);
    QCOMPARE(table->focusChild(), beside);

    // At the edge the cell stays: nothing to tell.
    focusEvents.clear();
    QTest::keyClick(f.view.get(), Qt::Key_Up);
    QVERIFY(focusEvents.isEmpty());

    // Moved while the view has no focus, the cell is current but not focused, and not told.
    f.view->clearFocus();
    focusEvents.clear();
    f.view->setCurrentIndexPath({3, 2});
    QVERIFY(focusEvents.isEmpty());
    QVERIFY(!cells->cellAt(2, 2)->state().focused);
    QVERIFY(cells->cellAt(2, 2)->state().focusable);

    Accessibility::setEventListener(previous);
}

QTEST_MAIN(tst_CollectionView)
#include "tst_CollectionView.moc"
