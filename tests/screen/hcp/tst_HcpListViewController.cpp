/*
 * Exercises the HCP list screen inside a running application, from the search bar down to the
 * detail screen it pushes. Before each test a sandbox, an application and seven saved HCPs are set
 * up, and the list is then opened; afterwards they are torn down in the opposite order. Searches
 * are written as lists of steps, which one test body replays on the real widgets before it
 * compares the ids left in the model. The other tests change the store, the settings or the
 * application's global values, then read the result from the list, the detail controller, the
 * alert or the tab badge. Rows are also driven through the accessibility interface and the
 * keyboard, so the order and wording of the sample data matter to many of the expectations.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpDetailController.h"
#include "hcp/HcpListModel.h"
#include "hcp/HcpListViewController.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SectionIndexBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "store/HealthCareProfessional.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/HcpSession.h"
#include "support/TestSandbox.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// A step of the representative on the search bar.
struct Step
{
    // Type and Search put the bar into editing themselves. Scope and Cancel do not: they verify
    // that their button is visible, so a list of steps must have a Type or Search before them.
    enum Kind { Type, Search, Scope, Cancel };
    Kind kind = Search;
    QString text;
    // Position in the bar's scopeButtonTitles(), counted from 0: 1 is Name and 2 is Postal Code.
    // Only read for a Scope step.
    int scope = 0;
    // For a scope: the screen reader's action on the button; empty for a click.
    QString action;
};
using Steps = QList<Step>;

Step type(const QString& text)
{
    return {Step::Type, text, 0, {}};
}
Step pressSearch()
{
    return {Step::Search, {}, 0, {}};
}
// Leaving the action out gives an empty string, which search() takes as a plain mouse click on the
// segment.
Step scope(int index, const QString& action = {})
{
    return {Step::Scope, {}, index, action};
}
Step cancel()
{
    return {Step::Cancel, {}, 0, {}};
}
} // namespace
// Lets the step list travel through a QVariant, as a test data column does. The macro specialises
// a template of Qt's own, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Steps)

// The HCPs tab: the search as a representative uses it, the section index, the draft check
// before the detail screen, what the detail screen is given, and the Sync badge.
class tst_HcpListViewController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void search_data();
    void search();
    void scopeBarOnlyWhileEditing();
    void sectionIndex();
    void draftCheck_data();
    void draftCheck();
    void handOverToTheDetail();
    void hcpWithoutValuesOpens();
    void syncBadge_data();
    void syncBadge();
    void storeChangeReloadsTheList();
    void rowsReadAsTheyShow();
    void rowsOpenAsATapDoes_data();
    void rowsOpenAsATapDoes();

private:
    // Only usable between init() and cleanup(), as it reaches the context through the running
    // application.
    ManagedObjectContext& context() { return *m_harness->app()->managedObjectContext(); }
    void addHcp(const QString& id, const QString& first, const QString& last, const QString& postal,
                const QString& facility = {});
    void addOrder(const QString& projectCode, const QString& addressId);
    QStringList shownIds() const;

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
    // Not owned: it points at the controller of the running application, is found anew in init()
    // and is cleared before the harness goes.
    HcpListViewController* m_list = nullptr;
};

// Every test, and every data row of a test, starts from this state, so no order, search text or
// setting carries over from the one before. The settings are written after the sandbox exists and
// before the application starts.
void tst_HcpListViewController::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"net/reachabilityStatus"_s, u"0"_s);
    settings.setValue(u"keychain/backend"_s, u"file"_s);
    // The tests compare English texts, such as the alert titles and the scope names, so the
    // language is fixed here and given back in cleanup().
    Localization::setPreferredLanguages({u"en"_s});
    m_harness = std::make_unique<ApplicationHarness>();
    m_harness->start();
    // The sample values are chosen for the search rows: "AB1 2CD" and "XAB 3" both contain "ab"
    // while no name does, one facility holds a percent sign and an underscore, and several names
    // carry accents. Changing one can alter the expected ids, letters or row positions elsewhere.
    addHcp(u"1001"_s, u"Hélène"_s, u"Bélanger"_s, u"H2X 3K8"_s, u"Clinique du Plateau"_s);
    addHcp(u"2002"_s, u"Noah"_s, u"O'Brien"_s, u"K1A 0B1"_s, u"100% Health_Centre"_s);
    addHcp(u"3003"_s, u"Wei"_s, u"Chen"_s, u"M5V 2T6"_s);
    addHcp(u"4004"_s, u"Zoé"_s, u"Côté"_s, u"AB1 2CD"_s);
    addHcp(u"5005"_s, u"Jérôme"_s, u"Gagné"_s, u"XAB 3"_s);
    addHcp(u"6006"_s, u"Amélie"_s, u"Lévesque"_s, u"G1R 4P5"_s);
    addHcp(u"7007"_s, u"Grace"_s, u"Patel"_s, u"L5B 1M2"_s);
    QVERIFY(context().save());
    m_list = HcpSession::showHcpTab(*m_harness);
    QVERIFY(m_list != nullptr);
    // Gives the layout a known size. The section index test lowers the height later, when it needs
    // a list that scrolls.
    m_harness->window()->resize(1024, 768);
    QCoreApplication::processEvents();
}

void tst_HcpListViewController::cleanup()
{
    // The pointer is dropped first, then the application, then the sandbox it ran in: the reverse
    // of the order in init().
    m_list = nullptr;
    m_harness.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// Inserts without saving, so the caller has to save the context before it expects the row in the
// list. City and province are the same for everyone, which is why each HCP's row text contains
// "Laval,QC,". An empty facility leaves that attribute unset instead of storing an empty text.
void tst_HcpListViewController::addHcp(const QString& id, const QString& first, const QString& last,
                                       const QString& postal, const QString& facility)
{
    HealthCareProfessional hcp(context().insertNewObject(HealthCareProfessional::entityName()));
    hcp.setShiptoaddressid(id);
    hcp.setFirstname(first);
    hcp.setLastname(last);
    hcp.setPostal(postal);
    hcp.setCity(u"Laval"_s);
    hcp.setProvince(u"QC"_s);
    if (!facility.isEmpty())
        hcp.setFacility(facility);
}

// Inserts an order with just the project code and the shipping address id, and leaves the saving
// to the caller.
void tst_HcpListViewController::addOrder(const QString& projectCode, const QString& addressId)
{
    ManagedObject order = context().insertNewObject(u"Order"_s);
    order.setValue(u"projectcode"_s, projectCode);
    order.setValue(u"shipping_addressid"_s, addressId);
}

// Collects the ids in the order of the model's rows. Section headers are rows too, but hcpAt()
// gives a null object for them, so they are skipped: the rows B, Bélanger, C, Chen, Côté yield
// 1001, 3003, 4004.
QStringList tst_HcpListViewController::shownIds() const
{
    QStringList ids;
    for (int row = 0; row < m_list->model()->rowCount(); ++row) {
        const HealthCareProfessional hcp = m_list->model()->hcpAt(row);
        if (!hcp.isNull())
            ids.append(hcp.shiptoaddressid());
    }
    return ids;
}

// Each row gives the steps to replay and the ids expected after the last of them, in list order.
// That order follows the last name and not the id, so 2002 (O'Brien) stands between 6006
// (Lévesque) and 7007 (Patel).
void tst_HcpListViewController::search_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("shown");
    const QStringList everyone{u"1001"_s, u"3003"_s, u"4004"_s, u"5005"_s,
                               u"6006"_s, u"2002"_s, u"7007"_s};
    QTest::newRow("typing alone does not filter") << Steps{type(u"helene"_s)} << everyone;
    QTest::newRow("Search filters, accents and case folded")
        << Steps{type(u"HELENE"_s), pressSearch()} << QStringList{u"1001"_s};
    // No Search step is needed here, as choosing the scope applies the text. "ab" is found at the
    // start of "AB1 2CD" and inside "XAB 3", so a match may begin anywhere in the postal code.
    QTest::newRow("a scope change filters with the typed text")
        << Steps{type(u"ab"_s), scope(2)} << QStringList{u"4004"_s, u"5005"_s};
    QTest::newRow("the same text in the Name scope")
        << Steps{type(u"ab"_s), scope(1)} << QStringList{};
    QTest::newRow("a scope pressed by a screen reader filters as a click")
        << Steps{type(u"ab"_s), scope(2, QAccessibleActionInterface::pressAction())}
        << QStringList{u"4004"_s, u"5005"_s};
    // The last scope decides: Postal Code would leave two HCPs, but the steps end in Name, where
    // "ab" matches nobody.
    QTest::newRow("a scope toggled by a screen reader, then another")
        << Steps{type(u"ab"_s), scope(2, QAccessibleActionInterface::toggleAction()),
                 scope(1, QAccessibleActionInterface::toggleAction())}
        << QStringList{};
    // The typed text is a piece from the middle of "100% Health_Centre", beginning at its second
    // zero.
    QTest::newRow("percent and underscore are plain characters")
        << Steps{type(u"0% Health_"_s), pressSearch()} << QStringList{u"2002"_s};
    QTest::newRow("a quote") << Steps{type(u"o'brien"_s), pressSearch()} << QStringList{u"2002"_s};
    QTest::newRow("a text that matches nothing")
        << Steps{type(u"zzz"_s), pressSearch()} << QStringList{};
    QTest::newRow("an empty search is everyone") << Steps{pressSearch()} << everyone;
    QTest::newRow("Cancel shows everyone again")
        << Steps{type(u"chen"_s), pressSearch(), cancel()} << everyone;
    QTest::newRow("Cancel in another scope")
        << Steps{type(u"ab"_s), scope(2), cancel()} << everyone;
    QTest::newRow("a long text") << Steps{type(QString(10000, u'é')), pressSearch()}
                                 << QStringList{};
}

// Replays the steps on the real bar and checks the state of the widgets along the way. The list
// itself is compared once, after the last step, so a row says nothing about the ids in between.
void tst_HcpListViewController::search()
{
    QFETCH(Steps, steps);
    SearchBar* bar = m_list->searchBar();
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Type:
            // Editing starts before the text goes in, which also makes the scope bar and Cancel
            // visible for the steps that may follow.
            bar->beginEditing();
            // Typed as the keyboard does (textEdited), in one insertion for a long text.
            if (step.text.size() > 100) {
                bar->textField()->insert(step.text);
            } else {
                QTest::keyClicks(bar->textField(), step.text);
            }
            break;
        case Step::Search:
            bar->beginEditing();
            QTest::keyClick(bar->textField(), Qt::Key_Return);
            break;
        case Step::Scope: {
            QToolButton* segment = nullptr;
            // The segment is found by the text it shows. The bar's titles pass through localized()
            // first, because the buttons carry the translated wording.
            for (QToolButton* button : bar->scopeBar()->findChildren<QToolButton*>()) {
                if (button->text() == localized(bar->scopeButtonTitles().at(step.scope)))
                    segment = button;
            }
            QVERIFY(segment != nullptr);
            QVERIFY(segment->isVisible());
            if (step.action.isEmpty()) {
                segment->click();
            } else {
                // The screen reader's way in: the segment must present itself as a radio button,
                // read its own caption and offer the action by name before that action is carried
                // out.
                QAccessibleInterface* button = QAccessible::queryAccessibleInterface(segment);
                QCOMPARE(button->role(), QAccessible::RadioButton);
                QCOMPARE(button->text(QAccessible::Name), segment->text());
                QVERIFY(button->actionInterface()->actionNames().contains(step.action));
                button->actionInterface()->doAction(step.action);
            }
            // One member of the group is checked: the scope now chosen.
            QAccessibleInterface* group = QAccessible::queryAccessibleInterface(bar->scopeBar());
            QStringList checked;
            for (int i = 0; i < group->childCount(); ++i) {
                if (group->child(i)->state().checked)
                    checked.append(group->child(i)->text(QAccessible::Name));
            }
            // Comparing with a list of one title fails both when no segment is checked and when
            // the former one has stayed checked.
            QCOMPARE(checked, QStringList{segment->text()});
            break;
        }
        case Step::Cancel:
            // Cancel is hidden outside editing, so this also proves that the steps before it left
            // the bar in editing.
            QVERIFY(bar->cancelButton()->isVisible());
            bar->cancelButton()->click();
            QCOMPARE(bar->text(), QString());
            break;
        }
    }
    QTEST(shownIds(), "shown");
}

void tst_HcpListViewController::scopeBarOnlyWhileEditing()
{
    SearchBar* bar = m_list->searchBar();
    QVERIFY(!bar->scopeBar()->isVisible());
    QVERIFY(!bar->cancelButton()->isVisible());
    // The order counts as much as the wording: the search rows name a scope by its position here.
    QCOMPARE(bar->scopeButtonTitles(),
             (QStringList{u"All"_s, u"Name"_s, u"Postal Code"_s, u"Address"_s, u"Phone"_s}));
    bar->beginEditing();
    QVERIFY(bar->scopeBar()->isVisible());
    QVERIFY(bar->cancelButton()->isVisible());
    QTest::keyClicks(bar->textField(), u"chen"_s);
    // Leaving the field keeps the text and hides the scope bar and Cancel.
    bar->endEditing();
    QVERIFY(!bar->scopeBar()->isVisible());
    QVERIFY(!bar->cancelButton()->isVisible());
    QCOMPARE(bar->text(), u"chen"_s);
    QCOMPARE(bar->placeholder(), u"Search HCPs"_s);
}

void tst_HcpListViewController::sectionIndex()
{
    // At this height the rows no longer fit, so a jump has to move the scroll bar. Events are
    // processed so that the new layout is in place before the index is used.
    m_harness->window()->resize(1024, 300);
    QCoreApplication::processEvents();
    SectionIndexBar* index = m_list->sectionIndex();
    const QStringList titles = index->titles();
    QCOMPARE(titles.first(), SectionIndexBar::searchGlyph);
    // Seven HCPs give six letters, as Chen and Côté share the C section. The accent in Côté opens
    // no section of its own.
    QCOMPARE(titles.mid(1), (QStringList{u"B"_s, u"C"_s, u"G"_s, u"L"_s, u"O"_s, u"P"_s}));
    QListView* table = m_list->tableView();

    // The letter at index position 3 goes to the section of the third index title.
    index->selectPosition(3);
    QCoreApplication::processEvents();
    // The glyph takes index position 0, so positions run one ahead of sections: position 3 is
    // section 2, counted B, C, G. The header of that section must then be the row found at the top
    // edge of the table.
    const int row = m_list->model()->rowForSection(2);
    QCOMPARE(m_list->model()->data(m_list->model()->index(row)).toString(), u"G"_s);
    QCOMPARE(table->indexAt(QPoint(5, 2)).row(), row);
    QVERIFY(table->verticalScrollBar()->value() > 0);

    // The glyph scrolls back to the top.
    index->selectPosition(0);
    QCoreApplication::processEvents();
    QCOMPARE(table->verticalScrollBar()->value(), 0);
}

// The column "opens" serves two checks: whether the detail screen appears, and whether
// draftFoundList is empty. An empty project code means that no order is inserted at all.
void tst_HcpListViewController::draftCheck_data()
{
    QTest::addColumn<QString>("hcp");
    QTest::addColumn<QString>("projectCode");
    QTest::addColumn<QString>("orderAddress");
    QTest::addColumn<bool>("opens");
    // The order's address only has to contain the HCP's id: "1001" is found inside "A-1001", so
    // the detail stays shut. In the row with another address, "2002" does not contain it and the
    // detail opens.
    QTest::newRow("a draft for a longer id containing it")
        << u"1001"_s << u"DRAFT"_s << u"A-1001"_s << false;
    QTest::newRow("letter case ignored") << u"4004"_s << u"DRAFT"_s << u"x4004Y"_s << false;
    QTest::newRow("an order that is no draft") << u"1001"_s << u"OFFLINE"_s << u"1001"_s << true;
    QTest::newRow("a draft of another address") << u"1001"_s << u"DRAFT"_s << u"2002"_s << true;
    QTest::newRow("no draft") << u"1001"_s << QString() << QString() << true;
}

void tst_HcpListViewController::draftCheck()
{
    QFETCH(QString, hcp);
    QFETCH(QString, projectCode);
    QFETCH(QString, orderAddress);
    QFETCH(bool, opens);
    if (!projectCode.isEmpty())
        addOrder(projectCode, orderAddress);
    // The order has to be saved before the row is tapped, so that the check meets it in the store.
    QVERIFY(context().save());
    HcpDetailController* detail = HcpSession::openDetail(m_list, hcp);
    QCOMPARE(detail != nullptr, opens);
    QCOMPARE(m_list->draftFoundList.isEmpty(), opens);
    if (opens) {
        QVERIFY(AlertPresenter::instance().current() == nullptr);
        return;
    }
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"HCP Cannot Be Selected"_s,
                          u"A Current Draft Is In Progress for this HCP."_s}));
    QCOMPARE(AlertPresenter::instance().current()->actionTitles(), QStringList{u"OK"_s});
    // After a refusal the list must still be the top controller of the tab: the alert is shown and
    // nothing is pushed.
    QCOMPARE(HcpSession::topOfHcpTab(*m_harness), m_list);
}

// Plants leftovers of an earlier request, opens an HCP and checks both sides: what the detail
// receives and what has been cleared on the way. Each planted value differs from what the test
// expects afterwards, except globalShipDays, which must survive.
void tst_HcpListViewController::handOverToTheDetail()
{
    AppDelegate* app = m_harness->app();
    // Values of a request in progress that the list resets.
    app->globalMode = u"DISBURSEMENT"_s;
    app->globalHcpChosen = u"NEW"_s;
    app->globalShipInfo = u"Back door"_s;
    app->globalHcpDictionary = {{u"firstname"_s, u"Old"_s}};
    UserDefaultKeys::territoryId.write(u"T09"_s);
    UserDefaultKeys::fsaGroundShipDays.write(u"4"_s);
    app->globalShipDays = u" 4 day(s)"_s;

    HcpDetailController* detail = HcpSession::openDetail(m_list, u"2002"_s);
    QVERIFY(detail != nullptr);
    QCOMPARE(detail->moDATAHCP.lastname(), u"O'Brien"_s);
    // The detail reads this list by position, so its length and slots are a contract: slot 1 is
    // the last name and slot 9 the facility.
    QCOMPARE(detail->currentHCPINFO.size(), 18);
    QCOMPARE(detail->currentHCPINFO.at(1), u"O'Brien"_s);
    QCOMPARE(detail->currentHCPINFO.at(9), u"100% Health_Centre"_s);
    QCOMPARE(app->globalSelectedAddressId, OptionalText(u"2002"_s));
    QCOMPARE(app->globalSelectedHCPMO, ManagedObject(detail->moDATAHCP));
    QVERIFY(!app->globalMode);
    QVERIFY(!app->globalHcpChosen);
    QVERIFY(!app->globalShipInfo);
    QVERIFY(app->globalHcpDictionary.isEmpty());
    QVERIFY(!UserDefaultKeys::territoryId.exists());
    QVERIFY(!UserDefaultKeys::fsaGroundShipDays.exists());
    // Not in the list's set.
    QCOMPARE(app->globalShipDays, OptionalText(u" 4 day(s)"_s));
}

// An HCP with nothing but an id must still open. Absent values turn into fixed fillers: "." in
// slot 0, "MALE" in slot 3 and a single blank in slot 6, and no slot may contain the text "null".
void tst_HcpListViewController::hcpWithoutValuesOpens()
{
    HealthCareProfessional bare(context().insertNewObject(HealthCareProfessional::entityName()));
    bare.setShiptoaddressid(u"9009"_s);
    QVERIFY(context().save());
    HcpDetailController* detail = HcpSession::openDetail(m_list, u"9009"_s);
    QVERIFY(detail != nullptr);
    QCOMPARE(detail->currentHCPINFO.at(0), u"."_s);
    QCOMPARE(detail->currentHCPINFO.at(3), u"MALE"_s);
    QCOMPARE(detail->currentHCPINFO.at(6), u" "_s);
    for (const QString& slot : detail->currentHCPINFO)
        QVERIFY(!slot.contains(u"null"_s));
}

void tst_HcpListViewController::syncBadge_data()
{
    QTest::addColumn<QString>("reachability");
    // The type must match the compared member exactly, as Qt Test checks column types at run time.
    // This is why the values are written 0u and 2u.
    QTest::addColumn<unsigned>("offlineRecords");
    QTest::newRow("offline: the badge only") << u"0"_s << 0u;
    QTest::newRow("reachable: the count is kept") << u"2"_s << 2u;
}

// Three orders are stored, one each with OFFLINE, ERROR and DRAFT, yet the badge must read 2 in
// both rows. Only numberOfflineRecords depends on reachability: it stays 0 when offline and
// becomes 2 when reachable.
void tst_HcpListViewController::syncBadge()
{
    QFETCH(QString, reachability);
    // Replaces the "0" written in init(). It has to be in place before the list appears again,
    // since the refresh happens then.
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, reachability);
    m_harness->app()->globalClientAutoSync = u"true"_s;
    addOrder(u"OFFLINE"_s, u"1"_s);
    addOrder(u"ERROR"_s, u"2"_s);
    addOrder(u"DRAFT"_s, u"3"_s);
    QVERIFY(context().save());
    TabBarController* tabs = m_harness->tabs();
    // Away and back: the list refreshes the badge each time it appears.
    tabs->setSelectedIndex(tabs->indexOfTag(TabBarController::HomeTag));
    tabs->setSelectedIndex(tabs->indexOfTag(TabBarController::HcpsTag));
    QCoreApplication::processEvents();
    QCOMPARE(tabs->itemWithTag(TabBarController::SyncTag)->badgeValue(),
             std::optional<QString>(u"2"_s));
    QTEST(m_harness->app()->numberOfflineRecords, "offlineRecords");
    // The list stays on screen.
    QCOMPARE(tabs->selectedViewController()->tabBarItem()->tag(), int(TabBarController::HcpsTag));
}

// No events are processed between the save and the checks, so the list must have reloaded by the
// time save() returns. Aubry sorts ahead of Bélanger, which puts 8008 first and the letter A right
// after the glyph.
void tst_HcpListViewController::storeChangeReloadsTheList()
{
    addHcp(u"8008"_s, u"Abel"_s, u"Aubry"_s, u"H2X 1A1"_s);
    QVERIFY(context().save());
    QCOMPARE(shownIds().first(), u"8008"_s);
    QCOMPARE(m_list->sectionIndex()->titles().value(1), u"A"_s);
}

void tst_HcpListViewController::rowsReadAsTheyShow()
{
    // The same HCP at a second address.
    addHcp(u"1009"_s, u"Hélène"_s, u"Bélanger"_s, u"H3A 1B1"_s, u"Hôpital Nord"_s);
    QVERIFY(context().save());
    QCoreApplication::processEvents();
    QAccessibleInterface* list = AccessibleTree::of(m_list->tableView());
    QVERIFY(list != nullptr);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), u"Healthcare Professionals"_s);
    const QList<QAccessibleInterface*> rows = AccessibleTree::shownChildren(list);
    // The checks below read rows 0 to 4, so too short a list has to stop the test here.
    QVERIFY2(rows.size() >= 6, qPrintable(QString::number(rows.size())));
    // A row reads what it shows: the name, then the facility and address lines.
    QCOMPARE(AccessibleTree::name(rows.at(0)), u"B"_s);
    // The two Bélanger rows have equal names and their order is not fixed by this test, so both
    // are gathered and each expected text may be in either of them.
    const QStringList belanger{AccessibleTree::name(rows.at(1)), AccessibleTree::name(rows.at(2))};
    QVERIFY2(belanger.contains(u"BÉLANGER, HÉLÈNE, Clinique du Plateau, Laval,QC,H2X 3K8"_s),
             qPrintable(belanger.join(u" / "_s)));
    QVERIFY2(belanger.contains(u"BÉLANGER, HÉLÈNE, Hôpital Nord, Laval,QC,H3A 1B1"_s),
             qPrintable(belanger.join(u" / "_s)));
    QCOMPARE(AccessibleTree::name(rows.at(3)), u"C"_s);
    QCOMPARE(AccessibleTree::name(rows.at(4)), u"CHEN, WEI, Laval,QC,M5V 2T6"_s);
    // An HCP's row is a list item that can be pressed; a section's header is a heading with
    // no actions at all.
    for (QAccessibleInterface* row : rows) {
        const QString name = row->text(QAccessible::Name);
        // A comma tells the two kinds of row apart: "CHEN, WEI, Laval,QC,M5V 2T6" has one, the
        // header "C" has none.
        const bool hcp = name.contains(u',');
        QCOMPARE(row->role(), hcp ? QAccessible::ListItem : QAccessible::Heading);
        QVERIFY(!name.isEmpty());
        QCOMPARE(AccessibleTree::canPress(row), hcp);
        QCOMPARE(row->actionInterface() != nullptr, hcp);
        QVERIFY(!row->state().checkable);
        // Looking a row up from its list must give back the position it was listed at. The list is
        // still at its top, so the count starts at 0.
        QCOMPARE(list->indexOfChild(row), int(rows.indexOf(row)));
    }
}

// "O" stands for the header and "O'BRIEN" for the HCP below it. Both begin with the same letter,
// but the header comes first on the way down, so the shorter text stops there.
void tst_HcpListViewController::rowsOpenAsATapDoes_data()
{
    QTest::addColumn<QString>("row"); // the start of the text the row reads
    QTest::addColumn<int>("key");     // 0: the press action
    QTest::addColumn<bool>("opens");
    QTest::newRow("press") << u"O'BRIEN"_s << 0 << true;
    QTest::newRow("Return") << u"O'BRIEN"_s << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << u"O'BRIEN"_s << int(Qt::Key_Enter) << true;
    QTest::newRow("Space does not open") << u"O'BRIEN"_s << int(Qt::Key_Space) << false;
    QTest::newRow("a header has no press") << u"O"_s << 0 << false;
    QTest::newRow("Return on a header") << u"O"_s << int(Qt::Key_Return) << false;
}

void tst_HcpListViewController::rowsOpenAsATapDoes()
{
    QFETCH(QString, row);
    QFETCH(int, key);
    QFETCH(bool, opens);
    QAccessibleInterface* list = AccessibleTree::of(m_list->tableView());
    // For the header the press itself has to report false, which is what the column "opens" holds
    // in that row.
    if (key == 0) {
        // A row scrolled out of view is pressed as well: it is brought into view first.
        QCOMPARE(AccessibleTree::press(AccessibleTree::anyChild(list, row)), opens);
    } else {
        // The keyboard alone: from the search field into the list, then down to the row.
        m_harness->window()->activateWindow();
        // Key clicks go to the focus widget, and there is one only while the window is active, so
        // the test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(m_harness->window()));
        m_list->searchBar()->textField()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_list->tableView());
        // The sample list has 13 rows, seven HCPs and six headers, so 20 steps reach any of them.
        // The limit ends the loop when the row is never met, and the check after it then reports
        // where the focus stopped.
        for (int step = 0; step < 20 && !AccessibleTree::name(list->focusChild()).startsWith(row);
             ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY2(AccessibleTree::name(list->focusChild()).startsWith(row),
                 qPrintable(AccessibleTree::name(list->focusChild())));
        QVERIFY(list->focusChild()->state().focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    }
    // Lets the push that a key or press has started take effect before the top controller is read.
    QCoreApplication::processEvents();
    ViewController* top = HcpSession::topOfHcpTab(*m_harness);
    if (!opens) {
        QCOMPARE(top, m_list);
        return;
    }
    auto* detail = qobject_cast<HcpDetailController*>(top);
    QVERIFY(detail != nullptr);
    QCOMPARE(detail->moDATAHCP.shiptoaddressid(), u"2002"_s);
}

// The test class has Q_OBJECT and is declared in a .cpp, so the moc output must be included after
// it, as is done below.
QTEST_MAIN(tst_HcpListViewController)
#include "tst_HcpListViewController.moc"
