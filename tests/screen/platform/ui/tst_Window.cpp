#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QTest>
#include <QWindow>

namespace {
// A first screen that notes, as it loads, whether the window was already on screen.
class FirstScreen : public ViewController
{
public:
    int loads = 0;
    bool windowOnScreenAtLoad = false;
    QPointer<Window> window;

protected:
    void viewDidLoad() override
    {
        ++loads;
        windowOnScreenAtLoad = window && window->isVisible() && window->windowHandle() &&
                               window->windowHandle()->isExposed();
    }
};
} // namespace

// The window shows before its first screen loads, so a first load that blocks (a slow back end)
// never keeps the window from appearing; a root set on a window already on screen appears at
// once.
class tst_Window : public QObject
{
    Q_OBJECT
private slots:
    void firstScreenLoadsAfterTheWindowShows();
    void rootOfAWindowOnScreenAppearsAtOnce();
};

void tst_Window::firstScreenLoadsAfterTheWindowShows()
{
    Window window;
    auto* first = new FirstScreen();
    first->window = &window;
    window.setRootViewController(first);
    QCOMPARE(first->loads, 0);
    window.show();
    QCOMPARE(first->loads, 0); // not inside show() itself
    QTRY_COMPARE(first->loads, 1);
    QVERIFY(first->windowOnScreenAtLoad);
    QVERIFY(first->isAppeared());
}

void tst_Window::rootOfAWindowOnScreenAppearsAtOnce()
{
    Window window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* next = new FirstScreen();
    next->window = &window;
    window.setRootViewController(next);
    QCOMPARE(next->loads, 1);
    QVERIFY(next->windowOnScreenAtLoad);
    QVERIFY(next->isAppeared());
}

QTEST_MAIN(tst_Window)
#include "tst_Window.moc"
