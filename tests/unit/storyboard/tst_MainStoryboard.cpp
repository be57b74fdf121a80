/*
 * Checks that the segues and scenes registered on a storyboard fit together. The segue test is
 * table driven: each row carries a function that fills a fresh Storyboard and the number of
 * dangling segues expected of it, so the application's own registration and small hand-made boards
 * pass through the same check. The other test reads the shared instance and asks whether its
 * initial scene and the scene behind each tab title are registered.
 */
#include "storyboard/MainStoryboard.h"

#include "app/AppScenes.h"
#include "platform/ui/Storyboard.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using BoardBuilder = std::function<void(Storyboard&)>;
// QTest stores a data column as a QVariant, so the builder type has to be known to the metatype
// system.
Q_DECLARE_METATYPE(BoardBuilder)

// Every segue an area registers must join two scenes that exist: a misspelt destination would
// otherwise only show when a representative taps the control.
class tst_MainStoryboard : public QObject
{
    Q_OBJECT
private slots:
    void everySegueJoinsTwoScenes_data();
    void everySegueJoinsTwoScenes();
    void initialSceneAndEveryTabExist();
};

void tst_MainStoryboard::everySegueJoinsTwoScenes_data()
{
    QTest::addColumn<BoardBuilder>("build");
    QTest::addColumn<int>("dangling");
    using Kind = StoryboardSegue::Kind;
    const auto scene = [](Storyboard& board, const QString& name) {
        // A factory that yields null is enough: these rows depend on which names are registered,
        // not on what a scene builds.
        board.registerController(name, [] { return nullptr; });
    };

    QTest::newRow("the application's storyboard")
        << BoardBuilder([](Storyboard& board) { MainStoryboard::build(board); }) << 0;
    // The check itself, on boards with one fault each.
    QTest::newRow("destination missing") << BoardBuilder([scene](Storyboard& board) {
        scene(board, u"a"_s);
        board.registerSegue(u"a"_s, u"go"_s, u"b"_s, Kind::Push);
    }) << 1;
    QTest::newRow("source missing") << BoardBuilder([scene](Storyboard& board) {
        scene(board, u"b"_s);
        board.registerSegue(u"a"_s, u"go"_s, u"b"_s, Kind::Modal);
    }) << 1;
    // An unwind is held to the same rule as the forward kinds: "gone" is not registered, so one
    // problem is expected.
    QTest::newRow("unwind to no scene") << BoardBuilder([scene](Storyboard& board) {
        scene(board, u"a"_s);
        board.registerSegue(u"a"_s, u"back"_s, u"gone"_s, Kind::Unwind);
    }) << 1;
    QTest::newRow("both ends exist") << BoardBuilder([scene](Storyboard& board) {
        scene(board, u"a"_s);
        scene(board, u"b"_s);
        board.registerSegue(u"a"_s, u"go"_s, u"b"_s, Kind::FormSheet);
        board.registerSegue(u"b"_s, u"back"_s, u"a"_s, Kind::Unwind);
    }) << 0;
}

void tst_MainStoryboard::everySegueJoinsTwoScenes()
{
    QFETCH(BoardBuilder, build);
    QFETCH(int, dangling);
    Storyboard board;
    build(board);
    const QStringList problems = board.danglingSegues();
    // A failure prints the reported problems one to a line, which names the segue at fault and not
    // just a wrong count.
    QVERIFY2(problems.size() == dangling, qPrintable(problems.join(u'\n')));
}

void tst_MainStoryboard::initialSceneAndEveryTabExist()
{
    const Storyboard& board = MainStoryboard::instance();
    QCOMPARE(board.initialIdentifier(), AppScenes::tabCon);
    QVERIFY(board.hasController(board.initialIdentifier()));
    for (const QString& title : AppScenes::tabTitles())
        QVERIFY2(board.hasController(AppScenes::tabScene(title)), qPrintable(title));
    // The application's storyboard has segues to check at all.
    QVERIFY(!board.segues().isEmpty());
}

QTEST_GUILESS_MAIN(tst_MainStoryboard)
#include "tst_MainStoryboard.moc"
