/*
 * Checks how a list view paints product rows through the delegate, and how the delegate's static
 * getters follow the application object. Each test gets a fresh sandbox and application. The
 * painting test sets the segment on the application, feeds three rows to a real view and measures
 * the result. The threshold test needs no view, because it writes application fields and reads
 * them back through the delegate.
 */
#include "app/AppDelegate.h"
#include "dashboard/ProductCell.h"
#include "dashboard/ProductCellDelegate.h"
#include "support/TestSandbox.h"

#include <QListView>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class tst_ProductCellDelegate : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsArePaintedWithTheirHeights_data();
    void rowsArePaintedWithTheirHeights();
    void thresholdComesFromTheApplication();

private:
    // Declared before the application so that it is destroyed after it, even if cleanup() has not
    // run.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void tst_ProductCellDelegate::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
}

void tst_ProductCellDelegate::cleanup()
{
    m_app.reset();
    m_sandbox.reset();
}

void tst_ProductCellDelegate::rowsArePaintedWithTheirHeights_data()
{
    QTest::addColumn<unsigned>("segment");
    QTest::addColumn<int>("headingHeight");
    // The same heading row is 50 pixels high in segment 0 but only 3 in segment 1, while content
    // rows stay at 44 in both.
    QTest::newRow("allocations") << 0U << 50;
    QTest::newRow("inventory lots") << 1U << 3;
}

void tst_ProductCellDelegate::rowsArePaintedWithTheirHeights()
{
    QFETCH(unsigned, segment);
    QFETCH(int, headingHeight);
    // Set before the view exists, so the first layout already uses this segment.
    m_app->showingInventoryIndex = segment;
    QStandardItemModel model;
    const QList<QVariantMap> rows = {
        {{u"Row_Type"_s, u"Header"_s}, {u"territory_name"_s, u"North"_s}},
        {{u"Row_Type"_s, u"Content"_s}, {u"Name"_s, u"Zentoril"_s}, {u"avail_allocation"_s, 3}},
        {{u"Row_Type"_s, u"Content"_s}, {u"Name"_s, u"Abrexa"_s}, {u"lot_number"_s, u"L1"_s}},
    };
    for (const QVariantMap& row : rows) {
        auto* item = new QStandardItem;
        // The whole row travels as one map under a single role; the model owns the item once it is
        // appended.
        item->setData(row, ProductCellDelegate::rowRole);
        model.appendRow(item);
    }
    QListView view;
    view.setAccessibleName(u"Products"_s);
    auto* delegate = new ProductCellDelegate(&view);
    view.setItemDelegate(delegate);
    view.setModel(&model);
    view.resize(800, 300);
    view.show();
    // Row rectangles and the grabbed image are read only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.visualRect(model.index(0, 0)).height(), headingHeight);
    QCOMPARE(view.visualRect(model.index(1, 0)).height(), 44);
    // Painted rows: no widget stands in for a cell.
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(view.indexWidget(model.index(row, 0)), nullptr);
    QCOMPARE(view.viewport()->findChildren<QWidget*>().size(), 0);
    const QImage image = view.viewport()->grab().toImage();
    const QRect second = view.visualRect(model.index(1, 0));
    // Sampled 5 pixels in from the row's top left corner, to read the background rather than text
    // or an edge.
    QCOMPARE(image.pixelColor(second.left() + 5, second.top() + 5),
             QColor(255, 255, 255)); // row number 1 is white
}

void tst_ProductCellDelegate::thresholdComesFromTheApplication()
{
    QCOMPARE(ProductCellDelegate::lowLevelAllocPercent(), 0);
    m_app->globalLowLevelAllocPercent = u"30"_s;
    QCOMPARE(ProductCellDelegate::lowLevelAllocPercent(), 30);
    // Trailing text is dropped and the leading digits count, so "25abc" gives 25.
    m_app->globalLowLevelAllocPercent = u"25abc"_s;
    QCOMPARE(ProductCellDelegate::lowLevelAllocPercent(), 25);
    m_app->showingInventoryIndex = 1;
    QCOMPARE(ProductCellDelegate::showingInventoryIndex(), 1U);
}

QTEST_MAIN(tst_ProductCellDelegate)
#include "tst_ProductCellDelegate.moc"
