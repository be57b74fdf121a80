#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A tab's screen that counts its loads.
class Tab : public ViewController
{
public:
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
};

void tst_TabBarControllerBase::childLoadsWhenFirstShown_data()
{
    QTest::addColumn<int>("selected");
    QTest::newRow("first tab") << 0;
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
    QTRY_COMPARE(children.at(selected)->loads, 1);
    for (int i = 0; i < children.size(); ++i)
        QCOMPARE(children.at(i)->loads, i == selected ? 1 : 0);

    // Choosing a tab that was never shown loads it then, once.
    const int other = (selected + 1) % 3;
    tabs->setSelectedIndex(other);
    QCOMPARE(children.at(other)->loads, 1);
    tabs->setSelectedIndex(selected);
    tabs->setSelectedIndex(other);
    QCOMPARE(children.at(other)->loads, 1);
    QCOMPARE(children.at(selected)->loads, 1);
}

QTEST_MAIN(tst_TabBarControllerBase)
#include "tst_TabBarControllerBase.moc"
