/*
 * Renders a ring graph into an image and samples pixels to check which part of the ring is filled,
 * then checks its angles, its step-by-step animation and its accessible name. graph() builds a
 * configured widget, rendered() paints it without a window and onRing() turns a clock angle into
 * the pixel to look at. The filled part is percent() out of total_orders(), so despite its name
 * percent() is a count: 1 of 4 fills a quarter turn.
 */
#include "dashboard/CircleGraph.h"
#include "platform/ui/Theme.h"

#include <QImage>
#include <QTest>
#include <QtMath>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QColor g_group = Theme::rgb(0.64, 0.86, 0.07);
const QColor g_track = Theme::rgb(0.93, 0.96, 0.92);

std::unique_ptr<CircleGraph> graph(double percent, qint64 orders, qint64 total)
{
    // Centre (150, 125) is the point from which the tests measure their pixels. percent is set
    // apart from orders so that a graph can start unfilled, as the animation test needs.
    auto g = std::make_unique<CircleGraph>(QRect(0, 0, 300, 260));
    g->setX_position(150);
    g->setY_position(125);
    g->setColor(g_group);
    g->setGraphTitle(u"In Progress"_s);
    g->setOrders(orders);
    g->setTotal_orders(total);
    g->setCompleted(static_cast<double>(orders));
    g->setPercent(percent);
    return g;
}

QImage rendered(CircleGraph& g)
{
    QImage image(g.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it must be cleared before painting. The render flags
    // leave out the window background, which lets the alpha checks tell painted pixels from
    // untouched ones.
    image.fill(Qt::transparent);
    g.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The ring's middle at a clock angle: 0 degrees is 12 o'clock, 90 is 3 o'clock.
QPoint onRing(const CircleGraph& g, double clockDegrees)
{
    // Image y grows downwards, hence the minus before the cosine: at 0 degrees the point is
    // ringRadius above the centre, at 90 degrees ringRadius to its right.
    const double a = qDegreesToRadians(clockDegrees);
    return QPoint(qRound(g.x_position() + CircleGraph::ringRadius * std::sin(a)),
                  qRound(g.y_position() - CircleGraph::ringRadius * std::cos(a)));
}

bool near(const QColor& a, const QColor& b)
{
    // Leaves room for small blending differences per channel, but demands a nearly opaque pixel,
    // so an unpainted one does not match.
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 &&
           qAbs(a.blue() - b.blue()) < 12 && a.alpha() > 240;
}
} // namespace

class tst_CircleGraph : public QObject
{
    Q_OBJECT
private slots:
    void arcAndTrack_data();
    void arcAndTrack();
    void discAndOutside();
    void startsAtTheTop();
    void animationFillsOneGraphAfterTheOther();
    void describedByTitleAndCount();
};

void tst_CircleGraph::arcAndTrack_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("clock");
    QTest::addColumn<bool>("arc"); // else the track shows there
    // 1 of 4 ends at 90 degrees. The samples stay a few degrees off both ends of the arc, where
    // smoothed edges could mix the two colours.
    QTest::newRow("a quarter, just past 12") << 1.0 << 4LL << 4.0 << true;
    QTest::newRow("a quarter, before 3") << 1.0 << 4LL << 85.0 << true;
    QTest::newRow("a quarter, after 3") << 1.0 << 4LL << 95.0 << false;
    QTest::newRow("a quarter, 9 o'clock") << 1.0 << 4LL << 270.0 << false;
    QTest::newRow("a quarter, just before 12") << 1.0 << 4LL << 356.0 << false;
    QTest::newRow("half, before 6") << 1.0 << 2LL << 175.0 << true;
    QTest::newRow("half, after 6") << 1.0 << 2LL << 185.0 << false;
    QTest::newRow("full turn, 9 o'clock") << 3.0 << 3LL << 270.0 << true;
    QTest::newRow("none of 4") << 0.0 << 4LL << 4.0 << false;
    // With a total of 0 there is no fraction to compute; the arc must be empty and not a full
    // ring.
    QTest::newRow("0/0: the track, no arc") << 0.0 << 0LL << 4.0 << false;
    QTest::newRow("0/0, 9 o'clock") << 0.0 << 0LL << 270.0 << false;
}

void tst_CircleGraph::arcAndTrack()
{
    QFETCH(double, percent);
    QFETCH(qint64, total);
    QFETCH(double, clock);
    QFETCH(bool, arc);
    const auto g = graph(percent, static_cast<qint64>(percent), total);
    const QImage image = rendered(*g);
    const QColor seen = image.pixelColor(onRing(*g, clock));
    QVERIFY2(near(seen, arc ? g_group : g_track), qPrintable(seen.name(QColor::HexArgb)));
}

void tst_CircleGraph::discAndOutside()
{
    const auto g = graph(1, 1, 4);
    const QImage image = rendered(*g);
    QCOMPARE(image.pixelColor(150 - 45, 125), QColor(Qt::white)); // the disc
    QCOMPARE(image.pixelColor(150 - 60 - 12, 125).alpha(), 0);    // beyond the ring
    QCOMPARE(image.pixelColor(5, 5).alpha(), 0);                  // a clear background
}

void tst_CircleGraph::startsAtTheTop()
{
    const auto g = graph(1, 1, 4);
    // Radians: 3π/2 is the top of the circle, and the end is one full turn of 2π further. A
    // quarter filled adds π/2 to the start.
    QCOMPARE(g->startAngle(), 4.71238898038469);
    QCOMPARE(g->endAngle(), 10.995574287564276);
    QCOMPARE(g->arcEndAngle(), g->startAngle() + M_PI / 2);
    g->setTotal_orders(0);
    QCOMPARE(g->arcEndAngle(), g->startAngle());
}

void tst_CircleGraph::animationFillsOneGraphAfterTheOther()
{
    const auto first = graph(0, 2, 5);
    const auto second = graph(0, 1, 5);
    const auto empty = graph(0, 0, 5);
    const QList<CircleGraph*> graphs{first.get(), empty.get(), second.get()};
    // One call adds 1 to the first graph whose percent is below its orders. With orders 2, 0 and 1
    // the first graph takes two ticks, the empty one is passed over and the last takes one; the
    // fourth call finds nothing to fill and returns false.
    QStringList ticks;
    while (CircleGraph::advanceFirstUnfilled(graphs))
        ticks << u"%1 %2 %3"_s.arg(first->percent()).arg(empty->percent()).arg(second->percent());
    QCOMPARE(ticks, (QStringList{u"1 0 0"_s, u"2 0 0"_s, u"2 0 1"_s}));
    QVERIFY(!first->advance());
}

void tst_CircleGraph::describedByTitleAndCount()
{
    const auto g = graph(0, 12, 40);
    // The name is built from the orders, 12, although percent is still 0, so a screen reader hears
    // the final count before the animation gets there.
    QCOMPARE(g->accessibleName(), u"In Progress 12/40"_s);
    QVERIFY(g->testAttribute(Qt::WA_TransparentForMouseEvents));
}

QTEST_MAIN(tst_CircleGraph)
#include "tst_CircleGraph.moc"
