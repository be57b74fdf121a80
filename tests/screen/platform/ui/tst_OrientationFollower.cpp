/*
 * Resizes real windows and compares the from/to pairs that an OrientationFollower emits with an
 * expected list. init() builds a shown landscape window with an appeared screen in it, then
 * follow() attaches a follower whose turned signal appends to m_turns, the list the tests read.
 * The window has to be up and the screen appeared before follow() takes the starting orientation,
 * and the resizes under test come after that. Checking the list before and after processEvents()
 * tells a turn emitted inside resize() from one left to the event loop.
 */
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/OrientationFollower.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QTest>

#include <memory>
#include <utility>

using Turn = std::pair<int, int>; // from, to
using Turns = QList<Turn>;

namespace {
constexpr int portrait = InterfaceOrientation::Portrait;
constexpr int landscape = InterfaceOrientation::LandscapeLeft;
} // namespace

// Turns of the device as the follower tells them: a resize of the screen's window that changes
// its orientation is a turn, any other resize is none; at once or on the next turn of the event
// loop; only while the screen is in view, or at any time.
class tst_OrientationFollower : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resizesOfTheWindow_data();
    void resizesOfTheWindow();
    void turnWhileHidden_data();
    void turnWhileHidden();
    void aHookThatFollowsAgainSeesNoSecondTurn();
    void followsTheWindowTheScreenIsIn();

private:
    // A screen in view in a landscape window, its follower taking the orientation it finds.
    OrientationFollower* follow(OrientationFollower::Options options);

    std::unique_ptr<Window> m_window;
    // A child of the window's root controller, held without ownership; cleanup() clears it once
    // the window is gone.
    ViewController* m_screen = nullptr;
    Turns m_turns;
};

void tst_OrientationFollower::init()
{
    m_window = std::make_unique<Window>();
    // Wider than tall, so a follower starts from landscape and the first turn expected in any test
    // is landscape to portrait.
    m_window->resize(1024, 768);
    auto* root = new ViewController();
    m_window->setRootViewController(root);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY(root->isAppeared());
    m_screen = new ViewController(root);
    // The screen is a bare child of the root, so the test itself sizes it and marks it appeared,
    // the state that WhileAppeared depends on.
    m_screen->setGeometry(root->rect());
    m_screen->appear(false);
    m_turns.clear();
}

void tst_OrientationFollower::cleanup()
{
    m_window.reset();
    m_screen = nullptr;
}

OrientationFollower* tst_OrientationFollower::follow(OrientationFollower::Options options)
{
    auto* follower = new OrientationFollower(m_screen, options);
    // Connected before the two calls below, so a turn told while the follower merely takes its
    // starting orientation would land in m_turns and fail the comparisons.
    connect(follower, &OrientationFollower::turned, this, [this](int from, int to) {
        m_turns.append({from, to});
    });
    follower->watchWindow();
    follower->takeCurrentOrientation();
    return follower;
}

void tst_OrientationFollower::resizesOfTheWindow_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<Turns>("atOnce");
    QTest::addColumn<Turns>("afterTheEventLoop");

    const int atOnce = OrientationFollower::WhileAppeared;
    const int later = OrientationFollower::WhileAppeared | OrientationFollower::WindowResizeLater;
    const Turns toPortrait{{landscape, portrait}};
    const Turns thereAndBack{{landscape, portrait}, {portrait, landscape}};

    QTest::newRow("to portrait") << atOnce << QList<QSize>{{768, 1024}} << toPortrait << toPortrait;
    QTest::newRow("to portrait and back")
        << atOnce << QList<QSize>{{768, 1024}, {1024, 768}} << thereAndBack << thereAndBack;
    QTest::newRow("wider, no turn") << atOnce << QList<QSize>{{1100, 760}} << Turns() << Turns();
    // 800x800 has no longer side; it counts as landscape, which is what the follower already
    // holds, so the list stays empty.
    QTest::newRow("square is landscape")
        << atOnce << QList<QSize>{{800, 800}} << Turns() << Turns();
    // 700x1100 is still portrait, so the second resize adds nothing to the turn made by 768x1024.
    QTest::newRow("taller still, one turn")
        << atOnce << QList<QSize>{{768, 1024}, {700, 1100}} << toPortrait << toPortrait;
    QTest::newRow("later: to portrait")
        << later << QList<QSize>{{768, 1024}} << Turns() << toPortrait;
    // Both resizes run before the event loop does. By then the window is 1024x768 again, equal to
    // the orientation held, so neither turn is told; the same sizes give two turns without
    // WindowResizeLater.
    QTest::newRow("later: there and back before the next turn")
        << later << QList<QSize>{{768, 1024}, {1024, 768}} << Turns() << Turns();
    QTest::newRow("later: wider, no turn")
        << later << QList<QSize>{{1100, 760}} << Turns() << Turns();
}

void tst_OrientationFollower::resizesOfTheWindow()
{
    QFETCH(int, options);
    QFETCH(QList<QSize>, sizes);
    QFETCH(Turns, atOnce);
    QFETCH(Turns, afterTheEventLoop);
    OrientationFollower* follower = follow(OrientationFollower::Options(options));
    QCOMPARE(follower->orientation(), landscape);

    for (const QSize& size : sizes)
        m_window->resize(size);
    // No events are processed between the resizes and this check, so only turns emitted from
    // within resize() can be in the list.
    QCOMPARE(m_turns, atOnce);
    QCoreApplication::processEvents();
    QCOMPARE(m_turns, afterTheEventLoop);
    QCOMPARE(follower->orientation(), InterfaceOrientation::forSize(sizes.last()));
}

void tst_OrientationFollower::turnWhileHidden_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<Turns>("whileHidden");
    QTest::addColumn<bool>("seenOnAppearing");

    QTest::newRow("while appeared") << int(OrientationFollower::WhileAppeared) << Turns() << true;
    QTest::newRow("at any time") << int(OrientationFollower::NoOption)
                                 << Turns{{landscape, portrait}} << false;
}

void tst_OrientationFollower::turnWhileHidden()
{
    QFETCH(int, options);
    QFETCH(Turns, whileHidden);
    QFETCH(bool, seenOnAppearing);
    OrientationFollower* follower = follow(OrientationFollower::Options(options));

    m_screen->disappear(false);
    m_window->resize(768, 1024);
    QCoreApplication::processEvents();
    QCOMPARE(m_turns, whileHidden);

    // The screen that follows as it comes into view catches up on the turn it missed.
    m_screen->appear(false);
    // follow() returns true only if it found a turn. With WhileAppeared the hidden resize was not
    // told, so the pair is added here; with NoOption it was recorded while hidden, so this returns
    // false. Either way the list ends with exactly one pair.
    QCOMPARE(follower->follow(), seenOnAppearing);
    QCOMPARE(m_turns, (Turns{{landscape, portrait}}));
    QCOMPARE(follower->follow(), false);
}

void tst_OrientationFollower::aHookThatFollowsAgainSeesNoSecondTurn()
{
    OrientationFollower* follower = follow(OrientationFollower::WhileAppeared);
    QList<int> seen;
    // This runs inside the emission of turned. The follower must already hold portrait at that
    // point, or the nested follow() would see landscape against a portrait window and tell the
    // same turn again.
    connect(follower, &OrientationFollower::turned, this, [&seen, follower] {
        seen.append(follower->orientation());
        QVERIFY(!follower->follow());
    });
    m_window->resize(768, 1024);
    QCOMPARE(m_turns, (Turns{{landscape, portrait}}));
    QCOMPARE(seen, QList<int>{portrait});
}

void tst_OrientationFollower::followsTheWindowTheScreenIsIn()
{
    OrientationFollower* follower = follow(OrientationFollower::WhileAppeared);
    Window other;
    other.resize(768, 1024);
    auto* root = new ViewController();
    other.setRootViewController(root);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));

    // Moved to a portrait window; the orientation followed stays landscape until a resize.
    m_screen->setParent(root);
    // QWidget::setParent() hides the widget, so it has to be shown again in its new window.
    m_screen->show();
    // Called again after the move, since the watch set up in follow() was on the first window.
    follower->watchWindow();
    // The follower holds landscape while its screen now sits in a portrait window, so reacting to
    // the old window's resize could tell a turn; the list has to stay empty.
    m_window->resize(1100, 760);
    QCOMPARE(m_turns, Turns());
    // This window was portrait before and after, yet a turn is told: the comparison is with the
    // landscape orientation held, not with the window's previous size.
    other.resize(700, 1100);
    QCOMPARE(m_turns, (Turns{{landscape, portrait}}));
}

QTEST_MAIN(tst_OrientationFollower)
#include "tst_OrientationFollower.moc"
