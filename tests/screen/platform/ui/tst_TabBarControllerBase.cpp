/*
 * Checks when TabBarControllerBase loads the screens of its tabs, and what its bar and buttons
 * report through QAccessible. Both tests give three Tab children to a controller, make it the root
 * of a local window and show that; selection is then changed in code or by an accessible press.
 * The load counts are compared before showing, after showing and after each kind of switch, so an
 * early load and a repeated one both fail.
 */
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <QAccessible>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// A tab's screen that counts its loads.
class Tab : public ViewController
{
public:
    // Stays 0 until the first load; a second load would make it 2, which a plain flag could not
    // tell.
    int loads = 0;

protected:
    void viewDidLoad() override { ++loads; }
};
} // namespace

// A tab's screen loads when it is first shown, not when the tab bar is made or a tab chosen in
// code: the first screen's load (a web call, an alert) must not run before anything shows.
class tst_TabBarControllerBase : public QObject
{
    Q_OBJECT
private slots:
    void childLoadsWhenFirstShown_data();
    void childLoadsWhenFirstShown();
    void tabsReadAsPageTabs();
};

void tst_TabBarControllerBase::childLoadsWhenFirstShown_data()
{
    QTest::addColumn<int>("selected");
    QTest::newRow("first tab") << 0;
    // Index 2 replaces the default selection before the window exists, so tab 0 must stay unloaded
    // as well.
    QTest::newRow("another tab chosen before showing") << 2;
}

void tst_TabBarControllerBase::childLoadsWhenFirstShown()
{
    QFETCH(int, selected);
    auto* tabs = new TabBarControllerBase();
    QList<Tab*> children;
    for (int i = 0; i < 3; ++i) {
        children.append(new Tab());
        children.last()->tabBarItem()->setTag(i);
    }
    tabs->setViewControllers({children.at(0), children.at(1), children.at(2)});
    tabs->setSelectedIndex(selected);
    for (Tab* child : children)
        QCOMPARE(child->loads, 0);

    Window window;
    window.setRootViewController(tabs);
    window.show();
    // Waits for the load that showing brings; the loop below then proves that the two other tabs
    // are still at 0.
    QTRY_COMPARE(children.at(selected)->loads, 1);
    for (int i = 0; i < children.size(); ++i)
        QCOMPARE(children.at(i)->loads, i == selected ? 1 : 0);

    // Choosing a tab that was never shown loads it then, once.
    const int other = (selected + 1) % 3;
    // With selected 0 this is tab 1, with selected 2 it wraps round to tab 0, so it is a tab not
    // yet loaded in both rows.
    tabs->setSelectedIndex(other);
    // Compared without waiting: the load has to happen within setSelectedIndex() once the window
    // shows.
    QCOMPARE(children.at(other)->loads, 1);
    // Leaving and returning to tabs that have loaded must not raise either count.
    tabs->setSelectedIndex(selected);
    tabs->setSelectedIndex(other);
    QCOMPARE(children.at(other)->loads, 1);
    QCOMPARE(children.at(selected)->loads, 1);
}

void tst_TabBarControllerBase::tabsReadAsPageTabs()
{
    auto* tabs = new TabBarControllerBase();
    QList<ViewController*> children;
    const QStringList titles{QStringLiteral("Home"), QStringLiteral("Sync"),
                             QStringLiteral("Help")};
    for (int i = 0; i < 3; ++i) {
        children.append(new Tab());
        children.last()->tabBarItem()->setTag(i);
        children.last()->tabBarItem()->setTitle(titles.at(i));
    }
    // The badge and the disabled state go to different tabs, and neither to the selected tab 0, so
    // the loop below can tell the three properties apart.
    children.at(1)->tabBarItem()->setBadgeValue(QStringLiteral("4"));
    children.at(2)->tabBarItem()->setEnabled(false);
    tabs->setViewControllers(children);
    Window window;
    window.setRootViewController(tabs);
    window.show();
    QTRY_VERIFY(tabs->isAppeared());

    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
    QCOMPARE(bar->role(), QAccessible::PageTabList);
    QCOMPARE(bar->text(QAccessible::Name), u"Tab bar"_s);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* tab =
            QAccessible::queryAccessibleInterface(tabs->tabBar()->buttonAt(i));
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), titles.at(i));
        QCOMPARE(bool(tab->state().selected), i == 0);
        QCOMPARE(bool(tab->state().disabled), i == 2);
        // The badge is read as the description, "4" for tab 1 and empty for the others, so the
        // name remains the bare title.
        QCOMPARE(tab->text(QAccessible::Description), i == 1 ? QStringLiteral("4") : QString());
    }
    // A screen reader's press chooses an enabled tab, and nothing else.
    const auto press = [&](int i) {
        QAccessible::queryAccessibleInterface(tabs->tabBar()->buttonAt(i))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
    };
    // The disabled tab is pressed first, while tab 0 is selected, so an index still at 0 shows the
    // press was ignored.
    press(2);
    QCOMPARE(tabs->selectedIndex(), 0);
    press(1);
    // Runs the event loop until the index changes, so the press may take effect after doAction()
    // has returned.
    QTRY_COMPARE(tabs->selectedIndex(), 1);
    // The selected state has to move with the index: gained by tab 1 and lost by tab 0.
    QVERIFY(QAccessible::queryAccessibleInterface(tabs->tabBar()->buttonAt(1))->state().selected);
    QVERIFY(!QAccessible::queryAccessibleInterface(tabs->tabBar()->buttonAt(0))->state().selected);
}

QTEST_MAIN(tst_TabBarControllerBase)
#include "tst_TabBarControllerBase.moc"
