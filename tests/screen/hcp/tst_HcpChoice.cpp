/*
 * Runs the HCP picker inside a started application: init() loads twelve sample HCPs, pushes a
 * request form and presents the picker over it, so a test begins with the picker on screen. The
 * tests check a row, tap Done or Cancel or search, and then read the result from the application
 * delegate's globals, the stored defaults, the alerts and the navigation stack. A successful Done
 * and a Cancel both put a new request form in the old one's place, so what those tests read
 * includes what that form does on loading.
 */
#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpChoice.h"
#include "hcp/HcpListModel.h"
#include "hcp/HcpScenes.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Window.h"
#include "store/HealthCareProfessional.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/HcpSession.h"
#include "support/SampleHcps.h"
#include "support/TestSandbox.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(std::optional<QString>)

// The request form's HCP picker: the Done checks in their order, the territory and estimate it
// hands to the new form with the territory-change reset and its alert, Cancel, and its search.
class tst_HcpChoice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void doneWithoutAChoice();
    void searchEditingTakesTheCheckAway();
    void draftRefusesTheHcp();
    void territory_data();
    void territory();
    void noPostalAreaKeepsTheRequest();
    void cancel_data();
    void cancel();
    void searchFiltersOnSearchOnly();
    void rowsCheckAsATapDoes_data();
    void rowsCheckAsATapDoes();

private:
    ManagedObjectContext& context() { return *m_harness->app()->managedObjectContext(); }
    HcpChoice* openPicker();
    int rowOf(const QString& shipToAddressId) const;

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
    // These pointers do not own the two controllers and turn null when they are deleted, which is
    // how territory() sees that both screens are gone.
    QPointer<ViewController> m_form;
    QPointer<HcpChoice> m_picker;
};

// The sandbox comes first, then settings and language, and only then does the application start,
// so it finds them in place. A QVERIFY that fails here keeps the test function from running, which
// is why the tests use m_picker without checking it for null.
void tst_HcpChoice::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_harness = std::make_unique<ApplicationHarness>();
    m_harness->start();
    QVERIFY(SampleHcps::insertAll(context(), 12));
    m_harness->app()->EstimatedDeliveryHour = u"00:00:00"_s;
    QVERIFY(HcpSession::showHcpTab(*m_harness) != nullptr);
    m_picker = openPicker();
    QVERIFY(m_picker != nullptr);
}

// The application goes before the sandbox it ran in. The preferred languages are static state that
// outlives the harness, so they are put back by hand.
void tst_HcpChoice::cleanup()
{
    m_picker = nullptr;
    m_form = nullptr;
    m_harness.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// Pushes the form and fires its segue to the picker, as a user would. A failed push, a refused
// segue or another kind of controller gives null, which init() turns into a failure. The view is
// loaded here so that button, search bar and list can be used at once.
HcpChoice* tst_HcpChoice::openPicker()
{
    m_form = HcpSession::pushRequestForm(*m_harness);
    if (m_form == nullptr || !m_form->triggerSegueFromControl(HcpScenes::chooseHcp, nullptr))
        return nullptr;
    QCoreApplication::processEvents();
    auto* picker = qobject_cast<HcpChoice*>(m_form->presentedViewController());
    if (picker != nullptr)
        picker->loadViewIfNeeded();
    return picker;
}

int tst_HcpChoice::rowOf(const QString& shipToAddressId) const
{
    for (int row = 0; row < m_picker->model()->rowCount(); ++row) {
        if (m_picker->model()->hcpAt(row).shiptoaddressid() == shipToAddressId)
            return row;
    }
    return -1;
}

// The button is disabled, so the test calls doneTapped() itself to show that the handler has its
// own guard: it returns false, raises the alert and leaves the picker presented.
void tst_HcpChoice::doneWithoutAChoice()
{
    QVERIFY(!m_picker->btn_done()->isEnabled());
    QVERIFY(!m_picker->userMadeSelection);
    QVERIFY(!m_picker->doneTapped());
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"No Selection Was Made"_s, u"You Did Not Select an Hcp."_s}));
    QCOMPARE(m_form->presentedViewController(), m_picker);
}

void tst_HcpChoice::searchEditingTakesTheCheckAway()
{
    const int row = rowOf(u"1001"_s);
    m_picker->didSelectRow(row);
    QCOMPARE(m_picker->checkedCell(), row);
    QVERIFY(m_picker->btn_done()->isEnabled());
    QCOMPARE(m_picker->userMadeSelection, OptionalText(u"YES"_s));
    QVERIFY(
        m_picker->model()->data(m_picker->model()->index(row), HcpListModel::CheckedRole).toBool());

    m_picker->searchBar()->beginEditing();
    QCOMPARE(m_picker->checkedCell(), -1);
    QVERIFY(!m_picker->btn_done()->isEnabled());
    // The earlier selection is remembered, but Done needs a checked row.
    QCOMPARE(m_picker->userMadeSelection, OptionalText(u"YES"_s));
    QVERIFY(!m_picker->doneTapped());
    QCOMPARE(ApplicationHarness::alertTexts().value(0), u"No Selection Was Made"_s);
    // Done is refused before anything is handed over, so the dictionary for the form stays empty.
    QVERIFY(m_harness->app()->globalHcpDictionary.isEmpty());
}

void tst_HcpChoice::draftRefusesTheHcp()
{
    ManagedObject draft = context().insertNewObject(u"Order"_s);
    draft.setValue(u"projectcode"_s, u"DRAFT"_s);
    // The draft's address id merely contains the picked 1001, and it still counts as a draft for
    // that HCP, so equal ids are not required.
    draft.setValue(u"shipping_addressid"_s, u"SHIP-1001-B"_s);
    QVERIFY(context().save());
    m_picker->didSelectRow(rowOf(u"1001"_s));
    QVERIFY(!m_picker->doneTapped());
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"HCP Cannot Be Selected"_s,
                          u"A Current Draft Is In Progress for this HCP."_s}));
    QCOMPARE(m_picker->draftFoundList.size(), 1);
    QVERIFY(!UserDefaultKeys::territoryId.exists());
}

// The picked HCP belongs to T01. A warning needs a stored territory that is longer than one
// character and differs from it: T differs but is too short to count, while T02 warns.
void tst_HcpChoice::territory_data()
{
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("warns");
    QTest::newRow("none stored") << std::optional<QString>() << false;
    QTest::newRow("one character") << std::optional<QString>(u"T"_s) << false;
    QTest::newRow("the same territory") << std::optional<QString>(u"T01"_s) << false;
    QTest::newRow("another territory") << std::optional<QString>(u"T02"_s) << true;
}

void tst_HcpChoice::territory()
{
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, warns);
    AppDelegate* app = m_harness->app();
    // The values a territory change resets are filled beforehand, so the later checks can tell
    // kept from removed. The 9 days are stale: each row must find the 2 days of the picked HCP
    // instead.
    UserDefaultKeys::territoryId.write(stored);
    UserDefaultKeys::productAndQuantity.write(QStringList{u"501:2"_s});
    UserDefaultKeys::detailProducts.write(QStringList{u"501"_s});
    app->globalProductChosen = u"EXISTING"_s;
    app->globalShipDays = u" 9 day(s)"_s;
    app->globalProductsScrn = QStringList{u"501"_s};

    m_picker->didSelectRow(rowOf(u"1001"_s));
    QVERIFY(m_picker->doneTapped());
    QCoreApplication::processEvents();

    // The picker and the form that opened it gave way to a new form in the form's place.
    QVERIFY(m_harness->window()->presentedControllers().isEmpty());
    // Deletion may come after the events just processed, so the guarded pointers are polled.
    QTRY_VERIFY(m_picker.isNull() && m_form.isNull());
    ViewController* fresh = HcpSession::topOfHcpTab(*m_harness);
    QCOMPARE(fresh->storyboardIdentifier(), AppScenes::requestForm);
    // Two, not three: the new form took the old one's place on the stack instead of being pushed
    // on top of it.
    QCOMPARE(fresh->navigationController()->viewControllers().size(), 2);

    // The picker's "NEW", which the new form settles as it counts its lines.
    QCOMPARE(app->globalHcpChosen, OptionalText(u"EXISTING"_s));
    QCOMPARE(app->globalHcpDictionary.value(u"shiptoaddressid"_s), u"1001"_s);
    QCOMPARE(app->globalHcpDictionary.value(u"firstname"_s), u"Hélène"_s);
    QCOMPARE(UserDefaultKeys::territoryId.read(), std::optional<QString>(u"T01"_s));
    QCOMPARE(UserDefaultKeys::fsaGroundShipDays.read(), std::optional<QString>(u"2"_s));
    QCOMPARE(app->globalShipType, OptionalText(u"ground"_s));
    QCOMPARE(app->globalShipDays, OptionalText(u" 2 day(s)"_s));
    QCOMPARE(UserDefaultKeys::productAndQuantity.exists(), !warns);
    // The picker removes the detail products on a new territory; the new form removes them at
    // its load in any case.
    QVERIFY(!UserDefaultKeys::detailProducts.exists());
    // A warning leaves the two product globals in different states: globalProductChosen has no
    // value, while globalProductsScrn holds an empty list.
    QCOMPARE(app->globalProductChosen, warns ? OptionalText() : OptionalText(u"EXISTING"_s));
    QCOMPARE(app->globalProductsScrn, warns ? std::optional<QStringList>(QStringList())
                                            : std::optional<QStringList>(QStringList{u"501"_s}));
    if (warns) {
        // Raised while the picker handed over, shown on the form that follows.
        QCOMPARE(ApplicationHarness::alertTexts(),
                 (QStringList{u"New HCP Territory Selected"_s,
                              u"This may reset previous products/qty's"_s}));
        QVERIFY(fresh->isVisible());
    } else {
        QVERIFY(AlertPresenter::instance().current() == nullptr);
    }
}

// Without a postal code the picker leaves the stored territory, ground days and shipping text as
// they were and raises no alert. The detail screen treats the same HCP the other way round: it
// clears them and warns.
void tst_HcpChoice::noPostalAreaKeepsTheRequest()
{
    AppDelegate* app = m_harness->app();
    UserDefaultKeys::territoryId.write(u"T02"_s);
    UserDefaultKeys::fsaGroundShipDays.write(u"3"_s);
    app->globalShipDays = u" 3 day(s)"_s;
    m_picker->didSelectRow(rowOf(u"3003"_s)); // no postal code
    QVERIFY(m_picker->doneTapped());
    QCoreApplication::processEvents();
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    QCOMPARE(UserDefaultKeys::territoryId.read(), std::optional<QString>(u"T02"_s));
    QCOMPARE(UserDefaultKeys::fsaGroundShipDays.read(), std::optional<QString>(u"3"_s));
    QCOMPARE(app->globalShipDays, OptionalText(u" 3 day(s)"_s));
    QCOMPARE(app->globalHcpDictionary.value(u"shiptoaddressid"_s), u"3003"_s);
    QCOMPARE(app->globalHcpDictionary.value(u"suite"_s), QString());
    QCOMPARE(HcpSession::topOfHcpTab(*m_harness)->storyboardIdentifier(), AppScenes::requestForm);
}

void tst_HcpChoice::cancel_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel tapped") << false;
    QTest::newRow("Escape pressed") << true;
}

// Cancel throws away the row checked just before, so the dictionary stays empty, and it keeps the
// territory and the FROMHCP mark set up here. It still replaces the form, as Done does.
void tst_HcpChoice::cancel()
{
    QFETCH(bool, escape);
    AppDelegate* app = m_harness->app();
    app->globalHcpChosen = u"FROMHCP"_s;
    UserDefaultKeys::territoryId.write(u"T01"_s);
    m_picker->didSelectRow(rowOf(u"2002"_s));
    if (escape) {
        QVERIFY(m_harness->pressKey(Qt::Key_Escape));
    } else {
        QVERIFY(m_picker->cancelTapped());
    }
    QCoreApplication::processEvents();
    // The picker's "NEW", settled by the new form.
    QCOMPARE(app->globalProductChosen, OptionalText(u"EXISTING"_s));
    QCOMPARE(app->globalHcpChosen, OptionalText(u"FROMHCP"_s));
    QVERIFY(app->globalHcpDictionary.isEmpty());
    QCOMPARE(UserDefaultKeys::territoryId.read(), std::optional<QString>(u"T01"_s));
    QVERIFY(m_harness->window()->presentedControllers().isEmpty());
    QCOMPARE(HcpSession::topOfHcpTab(*m_harness)->storyboardIdentifier(), AppScenes::requestForm);
}

void tst_HcpChoice::searchFiltersOnSearchOnly()
{
    const int everyone = m_picker->model()->rowCount();
    QCOMPARE(everyone, 12);
    SearchBar* bar = m_picker->searchBar();
    bar->beginEditing();
    // Typing alone filters nothing: all 12 rows remain until Return. setText() then replaces the
    // typed text, and the search finds one row.
    QTest::keyClicks(bar->textField(), u"obrien"_s);
    QCOMPARE(m_picker->model()->rowCount(), everyone);
    bar->setText(u"o'brien"_s);
    QTest::keyClick(bar->textField(), Qt::Key_Return);
    QCOMPARE(m_picker->model()->rowCount(), 1);
    // Choosing empties the text, the list stays filtered.
    m_picker->didSelectRow(0);
    QCOMPARE(bar->text(), QString());
    QCOMPARE(m_picker->model()->rowCount(), 1);
    QCOMPARE(m_picker->model()->hcpAt(0).shiptoaddressid(), u"2002"_s);
    bar->beginEditing();
    bar->cancelButton()->click();
    QCOMPARE(m_picker->model()->rowCount(), everyone);
}

void tst_HcpChoice::rowsCheckAsATapDoes_data()
{
    QTest::addColumn<int>("key"); // 0: the press action
    QTest::newRow("press") << 0;
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
}

// A press through the accessibility interface and the Space and Return keys must leave the same
// state as didSelectRow(): the checked row, the selection flag and an enabled Done.
void tst_HcpChoice::rowsCheckAsATapDoes()
{
    QFETCH(int, key);
    QAccessibleInterface* list = AccessibleTree::of(m_picker->tableView());
    // No header rows here: every row is an HCP to check, read as it shows.
    QAccessibleInterface* row = AccessibleTree::shownChild(list, u"BÉLANGER, HÉLÈNE"_s);
    QVERIFY(row != nullptr);
    // The row was found by the start of its name; the full name goes on with the address. The name
    // is read in capitals, as the list shows it, while the dictionary handed to the form keeps
    // Hélène.
    QCOMPARE(AccessibleTree::name(row), u"BÉLANGER, HÉLÈNE, Clinique du Plateau, 4200 rue "
                                        "Saint-Denis, Bureau 300, Montréal,QC,H2X 3K8"_s);
    QVERIFY(row->state().checkable);
    QVERIFY(!row->state().checked);
    if (key == 0) {
        QVERIFY(AccessibleTree::press(row));
    } else {
        QVERIFY(m_harness->keyToRow(m_picker->tableView(), row, key));
    }
    QVERIFY(row->state().checked);
    QCOMPARE(m_picker->model()->checkedRow(), rowOf(u"1001"_s));
    QCOMPARE(m_picker->userMadeSelection, OptionalText(u"YES"_s));
    QVERIFY(m_picker->btn_done()->isEnabled());
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here; without it the meta-object code would be missing at link time.
QTEST_MAIN(tst_HcpChoice)
#include "tst_HcpChoice.moc"
