#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// A plain grid of 100 × 30 cells; column 0 lies above the rest (zIndex 5). Counts its passes.
class GridLayout : public CollectionViewLayout
{
public:
    int prepared = 0;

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
};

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

QTEST_MAIN(tst_CollectionView)
#include "tst_CollectionView.moc"
