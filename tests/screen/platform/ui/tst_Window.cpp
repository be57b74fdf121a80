#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QAccessible>
#include <QPushButton>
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
    void presentedSheetHoldsTheInput();
    void escapePressesTheTopmostScreensButton();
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

void tst_Window::presentedSheetHoldsTheInput()
{
    Window window;
    auto* root = new ViewController();
    auto* behind = new QPushButton(QStringLiteral("Sign In"), root);
    int presses = 0;
    connect(behind, &QPushButton::clicked, this, [&presses] { ++presses; });
    window.setRootViewController(root);
    window.show();
    QTRY_VERIFY(root->isAppeared());

    auto* sheet = new ViewController();
    sheet->setAccessibleName(QStringLiteral("Recover your password"));
    sheet->setModalPresentationStyle(ViewController::PresentationStyle::FormSheet);
    root->presentViewController(sheet, false);
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(sheet);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QVERIFY(dialog->state().modal);
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Recover your password"));

    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(behind);
    QVERIFY(button->state().disabled);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::mouseClick(behind, Qt::LeftButton);
    QTest::qWait(300); // a screen reader's press clicks a moment later
    QCOMPARE(presses, 0);

    sheet->dismissViewControllerAnimated(false);
    QVERIFY(!button->state().disabled);
    QTest::mouseClick(behind, Qt::LeftButton);
    QCOMPARE(presses, 1);
}

void tst_Window::escapePressesTheTopmostScreensButton()
{
    Window window;
    auto* root = new ViewController();
    auto* back = new QPushButton(QStringLiteral("Back"), root);
    int backs = 0;
    connect(back, &QPushButton::clicked, this, [&backs] { ++backs; });
    root->setEscapeButton(back);
    window.setRootViewController(root);
    window.show();
    QTRY_VERIFY(root->isAppeared());
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Over it a sheet whose Cancel closes it: Escape is the sheet's alone.
    auto* sheet = new ViewController();
    sheet->setModalPresentationStyle(ViewController::PresentationStyle::FormSheet);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
    int cancels = 0;
    connect(cancel, &QPushButton::clicked, sheet, [&cancels, sheet] {
        ++cancels;
        sheet->dismissViewControllerAnimated(false);
    });
    sheet->setEscapeButton(cancel);
    root->presentViewController(sheet, false);
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(cancels, 1);
    QCOMPARE(backs, 0);
    QVERIFY(window.presentedControllers().isEmpty());

    // The screen under it answers again; a hidden button is pressed by no key.
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(backs, 1);
    back->hide();
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(backs, 1);
}

QTEST_MAIN(tst_Window)
#include "tst_Window.moc"
