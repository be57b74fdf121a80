#include "platform/ui/AccessibleRows.h"

#include <QAccessible>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The rows of a list as a screen reader meets them: one interface a row, kept while the row
// is there, and no more kept than the list has rows.
class tst_AccessibleRows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsKeepTheirInterfaces();
    void aShorterListDropsTheInterfacesPastItsEnd();

private:
    std::unique_ptr<QListView> m_list;
    QStandardItemModel* m_model = nullptr;
    QAccessibleInterface* m_element = nullptr;
};

void tst_AccessibleRows::init()
{
    m_list = std::make_unique<QListView>();
    m_model = new QStandardItemModel(m_list.get());
    for (int i = 0; i < 50; ++i)
        m_model->appendRow(new QStandardItem(u"ROW %1"_s.arg(i)));
    m_list->setModel(m_model);
    AccessibleRows::install(m_list.get());
    m_element = QAccessible::queryAccessibleInterface(m_list.get());
    QVERIFY(m_element != nullptr);
}

void tst_AccessibleRows::cleanup()
{
    m_list.reset();
    m_element = nullptr;
}

void tst_AccessibleRows::rowsKeepTheirInterfaces()
{
    QAccessibleInterface* row = m_element->child(7);
    QVERIFY(row != nullptr);
    QCOMPARE(row->text(QAccessible::Name), u"ROW 7"_s);
    QCOMPARE(m_element->child(7), row);
    QCOMPARE(m_element->indexOfChild(row), 7);
}

void tst_AccessibleRows::aShorterListDropsTheInterfacesPastItsEnd()
{
    QList<QAccessible::Id> ids;
    for (int i = 0; i < m_element->childCount(); ++i)
        ids.append(QAccessible::uniqueId(m_element->child(i)));
    QAccessibleInterface* kept = m_element->child(2);

    m_model->removeRows(3, 47);
    QCOMPARE(m_element->childCount(), 3);
    for (int i = 3; i < ids.size(); ++i)
        QVERIFY2(QAccessible::accessibleInterface(ids.at(i)) == nullptr,
                 qPrintable(u"row %1"_s.arg(i)));
    QCOMPARE(m_element->child(2), kept);
    QCOMPARE(kept->text(QAccessible::Name), u"ROW 2"_s);
}

QTEST_MAIN(tst_AccessibleRows)
#include "tst_AccessibleRows.moc"
