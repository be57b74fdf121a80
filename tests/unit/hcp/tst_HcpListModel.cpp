/*
 * Each test reads a HcpListModel over five saved HCPs and checks its flat list rows against
 * sections and index paths. The model is built, then ensureFetched() loads it, and only then are
 * rows read or a signal spy attached. In the Sections layout a header takes a list row of its own,
 * so list rows and controller rows differ. Searches and saves rebuild the rows and are announced
 * by rowsReloaded.
 */
#include "app/AppDelegate.h"
#include "hcp/HcpListModel.h"
#include "hcp/HcpSearch.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/HealthCareProfessional.h"
#include "support/TestSandbox.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The rows the HCP lists show: header rows before each section (list) or none (picker), the
// mapping between list rows and the controller's index paths, the check mark, a restarted
// search and a store change.
class tst_HcpListModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sectionsWithHeaders();
    void plainList();
    void restartFilters();
    void storeChangeReloads();
    void checkMarkIsOneRowAndNoHeader();

private:
    void add(const QString& lastName);
    QStringList titles(const HcpListModel& model);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void tst_HcpListModel::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
    // Inserted out of order and with one absent last name, so the sorted result cannot come from
    // the insertion order.
    for (const QString& name : {u"Côté"_s, u"Bélanger"_s, u"Chen"_s, u"Bérubé"_s, QString()})
        add(name);
    QVERIFY(m_app->managedObjectContext()->save());
}

void tst_HcpListModel::cleanup()
{
    m_app.reset();
    m_sandbox.reset();
}

void tst_HcpListModel::add(const QString& lastName)
{
    HealthCareProfessional hcp(
        m_app->managedObjectContext()->insertNewObject(HealthCareProfessional::entityName()));
    hcp.setLastname(lastName);
    hcp.setFirstname(u"Zoé"_s);
}

// Reads the default role of each list row, headers included, in list order.
QStringList tst_HcpListModel::titles(const HcpListModel& model)
{
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.data(model.index(row)).toString());
    return shown;
}

void tst_HcpListModel::sectionsWithHeaders()
{
    HcpListModel model(HcpListModel::Layout::Sections, u"hcplist"_s);
    model.ensureFetched();
    // The section letter is folded: "Côté" stands under C together with "Chen". The HCP without a
    // last name gets a section with an empty title, ahead of B.
    QCOMPARE(titles(model),
             (QStringList{QString(), u", ZOÉ"_s, u"B"_s, u"BÉLANGER, ZOÉ"_s, u"BÉRUBÉ, ZOÉ"_s,
                          u"C"_s, u"CHEN, ZOÉ"_s, u"CÔTÉ, ZOÉ"_s}));
    QCOMPARE(model.sectionIndexTitles(), (QStringList{QString(), u"B"_s, u"C"_s}));
    QVERIFY(model.isHeader(2));
    QVERIFY(model.hcpAt(2).isNull());
    QCOMPARE(model.hcpAt(3).lastname(), u"Bélanger"_s);
    QCOMPARE(model.data(model.index(2), HcpListModel::HeightRole).toInt(), 44);
    // Section 0 takes rows 0 and 1, its header and one HCP, so the header of section 1 is row 2.
    // That section takes three rows, which puts the next header at 2 + 3 = 5.
    QCOMPARE(model.rowForSection(1), 2);
    QCOMPARE(model.rowForSection(2), 5);
    QCOMPARE(model.rowForSection(3), -1);
    // Row 4 lies in the section whose header is row 2, so its place inside the section is 4 - 2 -
    // 1 = 1.
    QCOMPARE(model.indexPathForRow(4).section, 1);
    QCOMPARE(model.indexPathForRow(4).row, 1);
    // The way back: header row 5, plus 1 for the header, plus 1 for the place gives 7. Place 2
    // does not exist in a section of two and gives -1.
    QCOMPARE(model.rowForIndexPath(2, 1), 7);
    QCOMPARE(model.rowForIndexPath(2, 2), -1);
    // Rows run from 0 to 7, so 8 is the first one past the end.
    QVERIFY(!model.indexPathForRow(8).isValid());
}

void tst_HcpListModel::plainList()
{
    HcpListModel model(HcpListModel::Layout::Plain, u"HcpChoice"_s);
    model.ensureFetched();
    QCOMPARE(model.rowCount(), 5);
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(!model.isHeader(row));
    // Without headers the list row is the HCP's position in the sorted list.
    QCOMPARE(model.hcpAt(4).lastname(), u"Côté"_s);
    QCOMPARE(model.controller()->fetchRequest().fetchBatchSize(), 20);
}

void tst_HcpListModel::restartFilters()
{
    HcpListModel model(HcpListModel::Layout::Sections, u"hcplist"_s);
    model.ensureFetched();
    // Attached after ensureFetched(), so the first load is not counted.
    QSignalSpy reloaded(&model, &HcpListModel::rowsReloaded);
    QVERIFY(model.restartSearch(u"BE"_s, HcpSearch::Name));
    QCOMPARE(reloaded.size(), 1);
    // A section without a match disappears together with its header.
    QCOMPARE(titles(model), (QStringList{u"B"_s, u"BÉLANGER, ZOÉ"_s, u"BÉRUBÉ, ZOÉ"_s}));
    QVERIFY(model.restartSearch(QString(), HcpSearch::Name));
    QCOMPARE(model.rowCount(), 8);
}

void tst_HcpListModel::storeChangeReloads()
{
    HcpListModel model(HcpListModel::Layout::Sections, u"hcplist"_s);
    model.ensureFetched();
    QSignalSpy reloaded(&model, &HcpListModel::rowsReloaded);
    add(u"Abel"_s);
    QVERIFY(m_app->managedObjectContext()->save());
    QCOMPARE(reloaded.size(), 1);
    // The eight rows grow by two: the new HCP and the header of its new section A.
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.sectionIndexTitles(), (QStringList{QString(), u"A"_s, u"B"_s, u"C"_s}));
}

void tst_HcpListModel::checkMarkIsOneRowAndNoHeader()
{
    HcpListModel model(HcpListModel::Layout::Sections, u"hcplist"_s);
    model.ensureFetched();
    model.setCheckedRow(3);
    QCOMPARE(model.checkedRow(), 3);
    QVERIFY(model.data(model.index(3), HcpListModel::CheckedRole).toBool());
    model.setCheckedRow(4);
    QVERIFY(!model.data(model.index(3), HcpListModel::CheckedRole).toBool());
    // Checking a header does not leave the mark on row 4; it clears it.
    model.setCheckedRow(2); // a header
    QCOMPARE(model.checkedRow(), -1);
    model.setCheckedRow(4);
    // The empty search brings back the same rows, yet the mark is dropped, since a restart does
    // not carry a row number over.
    model.restartSearch(QString(), HcpSearch::All);
    QCOMPARE(model.checkedRow(), -1);
}

QTEST_MAIN(tst_HcpListModel)
#include "tst_HcpListModel.moc"
