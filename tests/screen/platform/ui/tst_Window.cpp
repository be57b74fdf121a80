#include "platform/ui/AccessibleRows.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AccessibleTree.h"

#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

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
    void windowReadsAsAFrameOfItsLayers();
    void presentedScreenReadsAsADialog_data();
    void presentedScreenReadsAsADialog();
    void hiddenModalOverlayGivesTheInputBack();
    void rowsUnderAModalLayerTakeNoPress_data();
    void rowsUnderAModalLayerTakeNoPress();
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

void tst_Window::windowReadsAsAFrameOfItsLayers()
{
    QCoreApplication::setApplicationName(u"Kestrova"_s);
    Window window;
    auto* root = new ViewController();
    root->setAccessibleName(u"Tabs"_s);
    window.setRootViewController(root);
    window.show();
    QTRY_VERIFY(root->isAppeared());
    // A frame, named after the application, whose first layer is the root.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), u"Kestrova"_s);
    QCOMPARE(frame->childCount(), 1);
    QCOMPARE(frame->child(0)->text(QAccessible::Name), u"Tabs"_s);
    QCOMPARE(frame->child(0)->parent(), frame);
}

void tst_Window::presentedScreenReadsAsADialog_data()
{
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<QStringList>("layers"); // the window's children, as read, bottom first
    // A full-screen presentation covers the screen under it: only the dialog shows.
    QTest::newRow("full screen") << false << QStringList{u"Order Details"_s};
    // A sheet lies over the dimmed screen, which stays in sight (and takes no input).
    QTest::newRow("sheet") << true << QStringList{u"Orders"_s, u"Order Details"_s};
}

void tst_Window::presentedScreenReadsAsADialog()
{
    QFETCH(bool, sheet);
    Window window;
    auto* root = new ViewController();
    root->setAccessibleName(u"Orders"_s);
    auto* behind = new QPushButton(u"New Request"_s, root);
    window.setRootViewController(root);
    window.show();
    QTRY_VERIFY(root->isAppeared());

    // A navigation stack whose screen shows its title in the bar, as the order's form does.
    auto* form = new ViewController();
    form->navigationItem()->setTitle(u"Order Details"_s);
    auto* navigation = new NavigationController(form);
    if (sheet)
        navigation->setModalPresentationStyle(ViewController::PresentationStyle::FormSheet);
    root->presentViewController(navigation, false);

    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
    QStringList layers;
    for (QAccessibleInterface* layer : AccessibleTree::shownChildren(frame))
        layers.append(layer->text(QAccessible::Name));
    QTEST(layers, "layers");
    // The presented screen itself is the window's child: a modal dialog named by its title.
    QAccessibleInterface* dialog = frame->child(frame->childCount() - 1);
    QCOMPARE(dialog, QAccessible::queryAccessibleInterface(navigation));
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QVERIFY(dialog->state().modal);
    QCOMPARE(dialog->parent(), frame);
    QCOMPARE(frame->indexOfChild(dialog), frame->childCount() - 1);
    QVERIFY(QAccessible::queryAccessibleInterface(behind)->state().disabled);

    // Gone, the screen under it is the window's only layer again.
    navigation->dismissViewControllerAnimated(false);
    const QList<QAccessibleInterface*> shown = AccessibleTree::shownChildren(frame);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->text(QAccessible::Name), u"Orders"_s);
    QVERIFY(!QAccessible::queryAccessibleInterface(behind)->state().disabled);
}

void tst_Window::hiddenModalOverlayGivesTheInputBack()
{
    Window window;
    auto* root = new ViewController();
    auto* behind = new QPushButton(u"Data Load Report"_s, root);
    int presses = 0;
    connect(behind, &QPushButton::clicked, this, [&presses] { ++presses; });
    window.setRootViewController(root);
    window.show();
    QTRY_VERIFY(root->isAppeared());

    // An overlay that closes itself, as the profile's does: hidden, then deleted.
    auto* overlay = new QWidget();
    window.addModalOverlay(overlay);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(behind);
    QVERIFY(button->state().disabled);
    // A press that went through puts the button down at once (its click follows later).
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!behind->isDown());
    QCOMPARE(presses, 0);
    overlay->hide();
    QVERIFY(!button->state().disabled);
    overlay->deleteLater();
    QTRY_VERIFY(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() == 1);
    QVERIFY(!button->state().disabled);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(behind->isDown());
    QTRY_COMPARE(presses, 1);
}

void tst_Window::rowsUnderAModalLayerTakeNoPress_data()
{
    QTest::addColumn<bool>("widgetRow");
    QTest::newRow("a list's row") << false;
    QTest::newRow("a widget table's row") << true;
}

void tst_Window::rowsUnderAModalLayerTakeNoPress()
{
    QFETCH(bool, widgetRow);
    Window window;
    auto* root = new ViewController();
    auto* layout = new QVBoxLayout(root);
    int taps = 0;
    QAccessibleInterface* row = nullptr;
    if (widgetRow) {
        auto* cell = new TableViewCell(root);
        new QLabel(u"Show Previous Orders"_s, cell);
        cell->setTappable(true);
        connect(cell, &TableViewCell::tapped, this, [&taps] { ++taps; });
        layout->addWidget(cell);
        row = QAccessible::queryAccessibleInterface(cell);
    } else {
        auto* list = new QListView(root);
        auto* model = new QStandardItemModel(list);
        model->appendRow(new QStandardItem(u"CÔTÉ, GRACE"_s));
        list->setModel(model);
        AccessibleRows::install(list);
        connect(list, &QListView::clicked, this, [&taps] { ++taps; });
        layout->addWidget(list);
        row = QAccessible::queryAccessibleInterface(list)->child(0);
    }
    window.setRootViewController(root);
    window.show();
    QTRY_VERIFY(root->isAppeared());
    QVERIFY(row != nullptr);
    QVERIFY(!row->state().disabled);
    QVERIFY(AccessibleTree::canPress(row));

    // Under a sheet the row is as disabled as its screen, and offers no press.
    auto* sheet = new ViewController();
    sheet->setModalPresentationStyle(ViewController::PresentationStyle::FormSheet);
    root->presentViewController(sheet, false);
    QVERIFY(row->state().disabled);
    QVERIFY(!AccessibleTree::canPress(row));
    if (QAccessibleActionInterface* actions = row->actionInterface())
        actions->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(50);
    QCOMPARE(taps, 0);

    sheet->dismissViewControllerAnimated(false);
    QVERIFY(!row->state().disabled);
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(taps, 1);
}

QTEST_MAIN(tst_Window)
#include "tst_Window.moc"
