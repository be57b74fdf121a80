/*
 * Runs navigation, segues, alerts and the progress overlay together in a real window. Before each
 * test a new window gets a navigation controller whose root is a probe, a screen that logs its
 * hooks, and a storyboard holds the factories and segues that connect the screens. Many checks
 * concern lifetime: a button, screen or overlay may be replaced by the very action it started, so
 * the tests hold it through a guarded pointer and let the event loop turn until it is gone. The
 * alert presenter is one shared instance and is reset around each test.
 */
#include "platform/foundation/MainQueue.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/HangWatchdog.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <atomic>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
// A screen that records its hooks and what it was asked by the segue machinery.
class Probe : public ViewController
{
public:
    QStringList log;
    // The gate's answer. A segue started from code goes through even when this is false.
    bool allow = true;
    QString preparedDestinationTitle;
    int unwinds = 0;

    bool shouldPerformSegueWithIdentifier(const QString& identifier, QObject*) override
    {
        log << QStringLiteral("gate:") + identifier;
        return allow;
    }
    void prepareForSegue(StoryboardSegue& segue, QObject*) override
    {
        log << QStringLiteral("prepare:") + segue.identifier();
        // An unwind passes through here too, so the log entry is made before the destination is
        // looked at.
        if (ViewController* destination = segue.destinationViewController()) {
            // The destination is fresh: not loaded, not shown yet.
            preparedDestinationTitle =
                destination->isViewLoaded() ? QStringLiteral("loaded") : QStringLiteral("fresh");
            // Set before the destination's view loads; the code segue test checks that the title
            // survives loading and appearing.
            destination->setTitle(QStringLiteral("set by source"));
        }
    }
    // Counted on the screen that is returned to, not on the one that is left.
    void unwindForSegue(StoryboardSegue&) override { ++unwinds; }

protected:
    void viewDidLoad() override { log << QStringLiteral("load"); }
    void viewWillAppear(bool) override { log << QStringLiteral("willAppear"); }
    void viewDidAppear(bool) override { log << QStringLiteral("didAppear"); }
    void viewWillDisappear(bool) override { log << QStringLiteral("willDisappear"); }
};
} // namespace

class tst_ScreenFramework : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void alertsQueueInOrder();
    void alertHandlerMayPresentNext();
    void codeSegueSkipsGate();
    void controlSegueAsksGate();
    void barButtonOutlivesItsOwnClick();
    void unwindReturnsToSource();
    void replacePresenterTakesItsPlace_data();
    void replacePresenterTakesItsPlace();
    void rootReplacedFromAlertAction();
    void progressOverlayRunsOnItsOwnThread();
    void progressOverlayGoneWhileItsWorkRuns();

private:
    std::unique_ptr<Window> m_window;
    Storyboard m_board;
};

void tst_ScreenFramework::init()
{
    // The presenter outlives each test's window, so an alert left by a test that stopped early
    // must not reach the next one.
    AlertPresenter::instance().reset();
    m_window = std::make_unique<Window>();
    // A new board drops what a test registered for itself, such as the picker screen.
    m_board = Storyboard();
    m_board.registerController(QStringLiteral("first"), [] { return new Probe; });
    m_board.registerController(QStringLiteral("second"), [] { return new Probe; });
    // Runs only when "nav" is instantiated, and then asks the board for a new "first"; each call
    // gives a separate navigation controller with its own root.
    m_board.registerController(QStringLiteral("nav"), [this] {
        auto* root = m_board.instantiateViewControllerWithIdentifier(QStringLiteral("first"));
        return new NavigationController(root);
    });
    m_board.registerSegue(QStringLiteral("first"), QStringLiteral("toSecond"),
                          QStringLiteral("second"), StoryboardSegue::Kind::Push);
    m_board.registerSegue(QStringLiteral("second"), QStringLiteral("back"), QStringLiteral("first"),
                          StoryboardSegue::Kind::Unwind);
    m_window->setRootViewController(
        m_board.instantiateViewControllerWithIdentifier(QStringLiteral("nav")));
    m_window->show();
    // The root appears once the window is on screen.
    QTRY_VERIFY(m_window->rootViewController()->isAppeared());
}

void tst_ScreenFramework::cleanup()
{
    // Alerts are dropped while the window still exists, and so are their handlers, which may refer
    // to a finished test's locals.
    AlertPresenter::instance().reset();
    m_window.reset();
}

void tst_ScreenFramework::alertsQueueInOrder()
{
    QStringList handled;
    for (const char* name : {"one", "two", "three"}) {
        auto alert = AlertController::create(QLatin1String(name), QStringLiteral("message"));
        // The name is captured by value because the loop variable changes; the list is captured by
        // reference so that all three handlers write to the same one.
        alert->addAction(QStringLiteral("OK"), AlertController::Action::Style::Default,
                         [&handled, name] { handled << QLatin1String(name); });
        AlertPresenter::instance().present(alert); // returns at once
    }
    AlertPresenter& presenter = AlertPresenter::instance();
    QCOMPARE(presenter.current()->title(), QStringLiteral("one"));
    // The first alert is current and no longer counts as queued, which leaves two.
    QCOMPARE(presenter.queuedCount(), 2);
    // A tap that matches no action returns false and leaves the alert up, so the next tap still
    // answers "one".
    QVERIFY(!presenter.tap(QStringLiteral("Cancel"))); // no such action
    QVERIFY(presenter.tap(QStringLiteral("OK")));
    QCOMPARE(presenter.current()->title(), QStringLiteral("two"));
    // The visible button is the same path: find it by its accessible name and click it.
    QPushButton* ok = nullptr;
    // The visibility test passes over an OK button that may still exist but is not on show.
    for (QPushButton* button : m_window->findChildren<QPushButton*>()) {
        if (button->accessibleName() == QStringLiteral("OK") && button->isVisible())
            ok = button;
    }
    QVERIFY(ok != nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The click answered "two", so this tap answers "three" and empties the queue.
    QVERIFY(presenter.tap(QStringLiteral("OK")));
    QCOMPARE(handled,
             (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    QCOMPARE(presenter.current(), nullptr);
}

void tst_ScreenFramework::alertHandlerMayPresentNext()
{
    AlertPresenter& presenter = AlertPresenter::instance();
    auto first = AlertController::create(QStringLiteral("first"), QString());
    auto queued = AlertController::create(QStringLiteral("queued"), QString());
    // Without a handler the tap only closes the alert.
    queued->addAction(QStringLiteral("OK"), AlertController::Action::Style::Default);
    first->addAction(QStringLiteral("Go"), AlertController::Action::Style::Default, [] {
        auto fromHandler = AlertController::create(QStringLiteral("from handler"), QString());
        fromHandler->addAction(QStringLiteral("OK"), AlertController::Action::Style::Cancel);
        AlertPresenter::instance().present(fromHandler);
    });
    presenter.present(first);
    presenter.present(queued);
    // The handler presents a third alert while "queued" is still waiting. The new one must join
    // the end, so the order is first, queued, from handler.
    presenter.tap(QStringLiteral("Go"));
    // The one asked for earlier comes first.
    QCOMPARE(presenter.current()->title(), QStringLiteral("queued"));
    presenter.tap(QStringLiteral("OK"));
    QCOMPARE(presenter.current()->title(), QStringLiteral("from handler"));
}

void tst_ScreenFramework::codeSegueSkipsGate()
{
    auto* navigation = qobject_cast<NavigationController*>(m_window->rootViewController());
    auto* first = static_cast<Probe*>(navigation->topViewController());
    // A gate that was asked would now refuse, so the segue succeeding shows that it was not.
    first->allow = false;
    QVERIFY(first->performSegueWithIdentifier(QStringLiteral("toSecond"), nullptr));
    QVERIFY(!first->log.contains(QStringLiteral("gate:toSecond")));
    QVERIFY(first->log.contains(QStringLiteral("prepare:toSecond")));
    QCOMPARE(first->preparedDestinationTitle, QStringLiteral("fresh"));
    QCOMPARE(navigation->viewControllers().size(), 2);
    auto* second = static_cast<Probe*>(navigation->topViewController());
    QCOMPARE(second->title(), QStringLiteral("set by source"));
    // Comparing the whole log fixes the order of the hooks, and shows that they had all run by the
    // time the segue call returned.
    QCOMPARE(second->log, (QStringList{u"load"_s, u"willAppear"_s, u"didAppear"_s}));
    QVERIFY(first->log.contains(QStringLiteral("willDisappear")));
}

void tst_ScreenFramework::controlSegueAsksGate()
{
    auto* navigation = qobject_cast<NavigationController*>(m_window->rootViewController());
    auto* first = static_cast<Probe*>(navigation->topViewController());
    // Lives on the stack although it has a parent: it is destroyed at the end of the test, before
    // cleanup() deletes the window, and takes itself off its parent's list.
    QPushButton button(first);
    first->connectSegue(&button, QStringLiteral("toSecond"));
    first->allow = false;
    // click() runs the connected slots before it returns, so the refusal can be checked at once.
    button.click();
    QCOMPARE(navigation->viewControllers().size(), 1);
    QVERIFY(first->log.contains(QStringLiteral("gate:toSecond")));
    first->allow = true;
    button.click();
    QCOMPARE(navigation->viewControllers().size(), 2);
}

void tst_ScreenFramework::barButtonOutlivesItsOwnClick()
{
    auto* navigation = qobject_cast<NavigationController*>(m_window->rootViewController());
    auto* first = static_cast<Probe*>(navigation->topViewController());
    auto* next = new QAction(QStringLiteral("Next"), first);
    connect(next, &QAction::triggered, first,
            [first] { first->performSegueWithIdentifier(QStringLiteral("toSecond"), nullptr); });
    first->navigationItem()->setRightActions({next});
    // Turns null when the button is destroyed, which is how the test tells hidden from gone.
    QPointer<QToolButton> button;
    // The bar makes its own button for the action, so the button is found by its default action.
    for (QToolButton* candidate : navigation->findChildren<QToolButton*>()) {
        if (candidate->defaultAction() == next)
            button = candidate;
    }
    QVERIFY(button);
    // The click pushes the next screen, whose bar replaces this button: the button is still
    // inside its own release handler then, so it goes only after it.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(navigation->viewControllers().size(), 2);
    // The click has returned and the new screen is on the stack: the old button must be hidden but
    // not yet deleted.
    QVERIFY(button);
    QVERIFY(button->isHidden());
    QTRY_VERIFY(button.isNull());
}

void tst_ScreenFramework::unwindReturnsToSource()
{
    auto* navigation = qobject_cast<NavigationController*>(m_window->rootViewController());
    auto* first = static_cast<Probe*>(navigation->topViewController());
    first->performSegueWithIdentifier(QStringLiteral("toSecond"), nullptr);
    auto* second = static_cast<Probe*>(navigation->topViewController());
    // The segue names the identifier "first", yet the checks below want the existing screen back,
    // not a new one from the factory.
    QVERIFY(second->performSegueWithIdentifier(QStringLiteral("back"), nullptr));
    QCOMPARE(first->unwinds, 1);
    QCOMPARE(navigation->topViewController(), first);
}

void tst_ScreenFramework::replacePresenterTakesItsPlace_data()
{
    QTest::addColumn<QString>("where"); // where the screen that opens the picker stands
    QTest::newRow("in a navigation stack") << u"stack"_s;
    QTest::newRow("presented over the stack") << u"presented"_s;
    QTest::newRow("presenting nothing") << u"alone"_s;
}

void tst_ScreenFramework::replacePresenterTakesItsPlace()
{
    QFETCH(QString, where);
    m_board.registerController(u"picker"_s, [] { return new Probe; });
    // Together these make a loop: "second" opens the picker as a sheet, and the picker's "done"
    // puts a new "second" where the old one stood.
    m_board.registerSegue(u"second"_s, u"pick"_s, u"picker"_s, StoryboardSegue::Kind::FormSheet);
    m_board.registerSegue(u"picker"_s, u"done"_s, u"second"_s,
                          StoryboardSegue::Kind::ReplacePresenter);
    auto* navigation = qobject_cast<NavigationController*>(m_window->rootViewController());
    auto* first = static_cast<Probe*>(navigation->topViewController());

    if (where == u"alone"_s) {
        // A picker nothing presented: the new screen goes over it.
        ViewController* lone = m_board.instantiateViewControllerWithIdentifier(u"picker"_s);
        // The picker is pushed, not presented, so there is no presenter to replace.
        navigation->pushViewController(lone, false);
        QVERIFY(lone->performSegueWithIdentifier(u"done"_s, nullptr));
        QCOMPARE(lone->presentedViewController()->storyboardIdentifier(), u"second"_s);
        // There is no opener here, so the checks below do not apply.
        return;
    }
    // Guarded because the segue deletes both the opener and the picker.
    QPointer<ViewController> opener;
    if (where == u"stack"_s) {
        first->performSegueWithIdentifier(u"toSecond"_s, nullptr);
        opener = navigation->topViewController();
    } else {
        // Here the opener is itself presented over the first screen, so its replacement must be
        // presented by that same screen.
        opener = m_board.instantiateViewControllerWithIdentifier(u"second"_s);
        first->presentViewController(opener, false);
    }
    QVERIFY(opener->performSegueWithIdentifier(u"pick"_s, nullptr));
    QPointer<ViewController> picker = opener->presentedViewController();
    QVERIFY(picker != nullptr);
    QVERIFY(picker->performSegueWithIdentifier(u"done"_s, nullptr));
    // The picker and its opener go on a later turn; the new screen stands in the opener's place.
    QTRY_VERIFY(picker.isNull() && opener.isNull());
    if (where == u"stack"_s) {
        // The first screen and the replacement. The new screen has the opener's identifier, and
        // only the opener's pointer having turned null shows that it is another object.
        QCOMPARE(navigation->viewControllers().size(), 2);
        QCOMPARE(navigation->topViewController()->storyboardIdentifier(), u"second"_s);
        QVERIFY(m_window->presentedControllers().isEmpty());
    } else {
        QCOMPARE(navigation->viewControllers().size(), 1);
        // One presented screen is left, the replacement: neither the picker nor the old opener may
        // stay in the list.
        QCOMPARE(m_window->presentedControllers().size(), 1);
        QCOMPARE(first->presentedViewController()->storyboardIdentifier(), u"second"_s);
    }
}

void tst_ScreenFramework::rootReplacedFromAlertAction()
{
    // Guarded, so that the test can see the old root survive the handler and go later.
    QPointer<ViewController> oldRoot = m_window->rootViewController();
    auto alert = AlertController::create(QStringLiteral("Replace"), QString());
    Window* window = m_window.get();
    Storyboard* board = &m_board;
    alert->addAction(QStringLiteral("Go"), AlertController::Action::Style::Destructive,
                     [window, board] {
                         window->setRootViewController(
                             board->instantiateViewControllerWithIdentifier(QStringLiteral("nav")));
                     });
    AlertPresenter::instance().present(alert);
    AlertPresenter::instance().tap(QStringLiteral("Go"));
    // Says something only together with the next check: had the old root been deleted already, the
    // pointer would be null and differ anyway.
    QVERIFY(m_window->rootViewController() != oldRoot.data());
    QVERIFY(oldRoot); // still alive during this turn of the loop
    QTRY_VERIFY(oldRoot.isNull());
}

void tst_ScreenFramework::progressOverlayRunsOnItsOwnThread()
{
    auto* overlay = new ProgressOverlay(m_window.get());
    QThread* workThread = nullptr;
    // The work captures locals by reference, so the test must wait for it to end before reading
    // them or leaving.
    overlay->showWhileExecuting(
        [&] {
            workThread = QThread::currentThread();
            overlay->setMode(ProgressOverlay::Mode::Determinate);
            overlay->setLabelText(QStringLiteral("Loading"));
            overlay->setProgress(0.5);
        },
        false);
    QVERIFY(overlay->isVisible());
    // The spy is attached after the work has started, so the test relies on the hiding being
    // signalled no earlier than the event loop runs in wait().
    QSignalSpy hidden(overlay, &ProgressOverlay::wasHidden);
    QVERIFY(hidden.wait(5000));
    QVERIFY(workThread != nullptr && workThread != QThread::currentThread());
    // Values set on the work thread must be readable here, and must outlast the hiding.
    QCOMPARE(overlay->labelText(), QStringLiteral("Loading"));
    QCOMPARE(overlay->progress(), 0.5);
    QCOMPARE(overlay->mode(), ProgressOverlay::Mode::Determinate);
    QVERIFY(!overlay->isVisible());
    // Hiding does not delete the overlay.
    delete overlay;
}

void tst_ScreenFramework::progressOverlayGoneWhileItsWorkRuns()
{
    // The overlay goes (with its screen) while its work runs, and the work then needs the main
    // thread: an overlay that waited for its work would never come back, nor would the work.
    auto* overlay = new ProgressOverlay(m_window.get());
    QSignalSpy finished(overlay, &ProgressOverlay::workFinished);
    // Shared between the test and the work, so it stays alive for whichever of them ends last.
    struct Seen
    {
        // Atomic because the work thread writes it while the main thread polls it.
        std::atomic<bool> done{false};
        QThread* handedTo = nullptr; // main thread only
    };
    auto seen = std::make_shared<Seen>();
    // Starts with nothing to acquire, so the work blocks until the opener thread releases it.
    auto gate = std::make_shared<QSemaphore>();
    // Captures the shared pointers by value and never the overlay, which is deleted while this
    // runs.
    overlay->showWhileExecuting(
        [gate, seen] {
            gate->acquire();
            MainQueue::syncOnMain([seen] { seen->handedTo = QThread::currentThread(); });
            // Set after the call on the main thread has returned, so once this is true handedTo
            // has been written.
            seen->done = true;
        },
        false);
    // The release comes from a third thread because the main thread is busy deleting the overlay.
    // The delay lets that deletion begin while the work is still blocked.
    std::thread opener([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gate->release();
    });
    {
        // The inner block ends the watch right after the deletion, so the waits that follow do not
        // count towards its 10 seconds.
        const HangWatchdog watchdog(std::chrono::seconds(10),
                                    u"Deleting a progress overlay whose work runs"_s);
        delete overlay;
    }
    // Joined before any check that could leave the test early, since destroying a joinable
    // std::thread ends the program.
    opener.join();
    // The work may be waiting for the main thread, and turning the event loop here is what lets
    // its call run.
    QTRY_VERIFY(seen->done.load());
    QCOMPARE(seen->handedTo, QThread::currentThread());
    // The work's end comes to nobody.
    QTest::qWait(50);
    // The spy outlives the overlay, and the short wait gives a late signal time to show up.
    QCOMPARE(finished.size(), 0);
}

QTEST_MAIN(tst_ScreenFramework)
#include "tst_ScreenFramework.moc"
