#include "platform/ui/CollectionView.h"
#include "screen/ui/GridFixture.h"
#include "support/AccessibleEvents.h"

#include <QAccessible>
#include <QTest>

using namespace Qt::StringLiterals;

// The grid's current cell as a screen reader meets it, heard on the accessibility bus: focused
// while the view has the focus, told as it takes it and as it moves, and nothing told for a
// move that changes nothing or happens while the view has no focus.
class tst_CollectionViewFocus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void currentCellIsFocusedForAScreenReader();
};

void tst_CollectionViewFocus::initTestCase()
{
    QVERIFY2(AccessibleEvents::active(), "accessibility is not active: run on the bus");
}

void tst_CollectionViewFocus::currentCellIsFocusedForAScreenReader()
{
    Fixture f;
    AccessibleEvents events;
    // The cells a screen reader is told the focus went to.
    const auto focused = [&events] {
        QStringList lines = events.take({QAccessible::Cell});
        lines.removeIf([](const QString& line) { return !line.startsWith(u"focus "_s); });
        return lines;
    };
    f.makeTable();
    QCoreApplication::processEvents();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(f.view.get());
    QAccessibleTableInterface* cells = table->tableInterface();
    QVERIFY(cells != nullptr);
    QAccessibleInterface* first = cells->cellAt(0, 0);
    QAccessibleInterface* beside = cells->cellAt(0, 1);
    QAccessibleInterface* heading = table->child(0);
    // Told once the view has the focus, after the view itself: the cell is what a screen
    // reader ends on.
    QTRY_COMPARE(events.focusedLast(), u"focus "_s + first->text(QAccessible::Name));
    // (The window's activation gave the view the focus once before the fixture gave it again.)
    QStringList told = focused();
    told.removeDuplicates();
    QCOMPARE(told, QStringList{u"focus "_s + first->text(QAccessible::Name)});
    QVERIFY(first->state().focusable);
    QVERIFY(first->state().focused);
    QVERIFY(beside->state().focusable);
    QVERIFY(!beside->state().focused);
    QCOMPARE(heading->role(), QAccessible::ColumnHeader);
    QVERIFY(!heading->state().focused);
    QCOMPARE(table->focusChild(), first);

    QTest::keyClick(f.view.get(), Qt::Key_Right);
    QCOMPARE(focused(), QStringList{u"focus "_s + beside->text(QAccessible::Name)});
    QVERIFY(beside->state().focused);
    QVERIFY(!first->state().focused);
    QCOMPARE(table->focusChild(), beside);

    // At the edge the cell stays: nothing to tell.
    QTest::keyClick(f.view.get(), Qt::Key_Up);
    QCOMPARE(focused(), QStringList());

    // Moved while the view has no focus, the cell is current but not focused, and not told.
    f.view->clearFocus();
    events.clear();
    f.view->setCurrentIndexPath({3, 2});
    QCOMPARE(focused(), QStringList());
    QVERIFY(!cells->cellAt(2, 2)->state().focused);
    QVERIFY(cells->cellAt(2, 2)->state().focusable);
}

QTEST_MAIN(tst_CollectionViewFocus)
#include "tst_CollectionViewFocus.moc"
