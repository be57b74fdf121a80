/*
 * Tests the product picker that the request form presents, from the rows it lists to the working
 * line it stores. Each test starts an application with sample data for territory T01 and opens the
 * HCP tab; openPicker() then pushes a request form and runs its segue to the picker. Whatever
 * decides the picker's content, such as territory, mode and existing lines, is therefore set
 * before that call. Results are read from the picker's model and Done button, from the stored
 * ActiveOrder objects and from globalProductChosen. Guarded pointers to the form and the picker
 * show when the old screens have really been deleted.
 */
#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpScenes.h"
#include "hcp/ProductChoice.h"
#include "hcp/ProductListModel.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Window.h"
#include "store/ActiveOrder.h"
#include "support/AccessibleEvents.h"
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

namespace {
using Line = QMap<QString, QVariant>;
} // namespace
// The alias is needed for the macro: written out, QMap<QString, QVariant> has a comma that the
// preprocessor would take as the end of an argument.
Q_DECLARE_METATYPE(Line)

// The request form's product picker: what it lists, Done enabled only with a checked row, the
// duplicate refusals of both ways of confirming, the working line it adds and its search.
class tst_ProductChoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsTheTerritory();
    void noAllocationForTheTerritory();
    void addsAWorkingLine();
    void confirm_data();
    void confirm();
    void noCheckedRowDoesNothing();
    void searchEditingTakesTheCheckAway();
    void searchFiltersOnSearchOnly();
    void cancel();
    void rowsCheckAsATapDoes_data();
    void rowsCheckAsATapDoes();

private:
    ManagedObjectContext& context() { return *m_harness->app()->managedObjectContext(); }
    ProductChoice* openPicker();
    int rowTitled(const QString& start) const;
    int lineCount();

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
    // Both pointers turn null by themselves when their controller is deleted. Tests wait for that
    // to know that the old form or the picker is gone, and cleanup() need not reset them.
    QPointer<ViewController> m_form;
    QPointer<ProductChoice> m_picker;
};

// A failure here keeps Qt Test from running any of the tests. Without active accessibility, the
// test that listens for announcements would hear nothing.
void tst_ProductChoice::initTestCase()
{
    QVERIFY2(AccessibleEvents::active(), "accessibility is not active: run on the bus");
}

void tst_ProductChoice::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_harness = std::make_unique<ApplicationHarness>();
    m_harness->start();
    QVERIFY(SampleHcps::insertAll(context(), 3));
    // The picker lists by this territory. A test for another one overwrites the value before it
    // opens the picker.
    UserDefaultKeys::territoryId.write(u"T01"_s);
    QVERIFY(HcpSession::showHcpTab(*m_harness) != nullptr);
}

void tst_ProductChoice::cleanup()
{
    m_harness.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// Returns null when the form cannot be pushed, when its segue is refused or when something other
// than the picker is presented, so callers verify the result first. The view is loaded at once
// because the tests go straight to the Done button, the table and the search bar.
ProductChoice* tst_ProductChoice::openPicker()
{
    m_form = HcpSession::pushRequestForm(*m_harness);
    if (m_form == nullptr || !m_form->triggerSegueFromControl(HcpScenes::chooseProduct, nullptr))
        return nullptr;
    QCoreApplication::processEvents();
    m_picker = qobject_cast<ProductChoice*>(m_form->presentedViewController());
    if (m_picker != nullptr)
        m_picker->loadViewIfNeeded();
    return m_picker;
}

// Gives the first row whose title begins with the text, or -1 when there is none. Titles keep two
// blanks after the product name, so a longer start such as "Arvelia  L2025-0001" must have them as
// well.
int tst_ProductChoice::rowTitled(const QString& start) const
{
    for (int row = 0; row < m_picker->model()->rowCount(); ++row) {
        if (m_picker->model()->data(m_picker->model()->index(row)).toString().startsWith(start))
            return row;
    }
    return -1;
}

// Counts the stored working lines through a fetch, whichever screen made them. A line that a test
// inserts itself is included.
int tst_ProductChoice::lineCount()
{
    return int(context().countForFetchRequest(FetchRequest(ActiveOrder::entityName())));
}

// Title and quantity are joined with a bar so that one comparison covers both columns and the
// order. Bexitrol shows that a product with quantity 0 is still listed, and the Cardiolex title
// that a long text is already cut with dots in the model's data, before any painting.
void tst_ProductChoice::listsTheTerritory()
{
    QVERIFY(openPicker() != nullptr);
    QVERIFY(!m_picker->DoneButton()->isEnabled());
    QStringList shown;
    for (int row = 0; row < m_picker->model()->rowCount(); ++row)
        shown.append(m_picker->model()->data(m_picker->model()->index(row)).toString() + u'|' +
                     m_picker->model()
                         ->data(m_picker->model()->index(row), ProductListModel::DetailRole)
                         .toString());
    QCOMPARE(
        shown,
        (QStringList{
            u"Arvelia  10 mg comprimés|5"_s,
            u"Bexitrol  250 mg capsules|0"_s,
            u"Cardiolex  2 mg tablets, blister of 28, physician sample pack for hospital use o..."
            "|20"_s,
        }));
}

void tst_ProductChoice::noAllocationForTheTerritory()
{
    UserDefaultKeys::territoryId.write(u"T09"_s);
    QVERIFY(openPicker() != nullptr);
    QCOMPARE(m_picker->model()->rowCount(), 0);
    QVERIFY(!m_picker->DoneButton()->isEnabled());
    // The list is empty, so row 0 does not exist. Selecting it must leave Done disabled.
    m_picker->didSelectRow(0);
    QVERIFY(!m_picker->DoneButton()->isEnabled());
}

void tst_ProductChoice::addsAWorkingLine()
{
    QVERIFY(openPicker() != nullptr);
    m_picker->didSelectRow(rowTitled(u"Cardiolex"_s));
    QVERIFY(m_picker->DoneButton()->isEnabled());
    QVERIFY(m_picker->doneTapped());
    QCoreApplication::processEvents();
    QCOMPARE(lineCount(), 1);
    const ManagedObject line =
        context().executeFetchRequest(FetchRequest(ActiveOrder::entityName())).first();
    QCOMPARE(line.value(u"productid"_s), QVariant(u"503"_s));
    QCOMPARE(line.value(u"territoryid"_s), QVariant(u"T01"_s));
    // Not the figure the picker shows: the row of Cardiolex reads 20, while the line stores 40.
    QCOMPARE(line.value(u"avail_allocation"_s), QVariant(qint64(40)));
    // The picker's "NEW", which the form that shows next settles as it counts its lines.
    QCOMPARE(m_harness->app()->globalProductChosen, OptionalText(u"EXISTING"_s));
    // A new form took the old one's place and got the chosen product.
    QTRY_VERIFY(m_form.isNull() && m_picker.isNull());
    // Read only after the old form and picker are gone, so the top controller can only be the new
    // form. Slot 0 of its chosen product is the product id.
    ViewController* fresh = HcpSession::topOfHcpTab(*m_harness);
    QCOMPARE(fresh->storyboardIdentifier(), AppScenes::requestForm);
    QCOMPARE(fresh->property("selectedCHOSENPRODUCT").toStringList().value(0), u"503"_s);
    QVERIFY(m_harness->window()->presentedControllers().isEmpty());
}

// Each row stores one existing line, then picks a product in one of the two ways. They disagree in
// a single case: with product 501 on a line of T02 while the territory is T01, the segue refuses
// and Done adds.
void tst_ProductChoice::confirm_data()
{
    QTest::addColumn<bool>("disbursement");
    QTest::addColumn<Line>("existing");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("viaDoneButton"); // else the segue back to the form
    QTest::addColumn<bool>("added");
    const Line sameTerritory{{u"productid"_s, u"501"_s}, {u"territoryid"_s, u"T01"_s}};
    const Line otherTerritory{{u"productid"_s, u"501"_s}, {u"territoryid"_s, u"T02"_s}};
    QTest::newRow("already a line of the territory: segue")
        << false << sameTerritory << u"Arvelia"_s << false << false;
    QTest::newRow("already a line of the territory: Done")
        << false << sameTerritory << u"Arvelia"_s << true << false;
    QTest::newRow("a line of another territory: the segue refuses")
        << false << otherTerritory << u"Arvelia"_s << false << false;
    QTest::newRow("a line of another territory: Done adds")
        << false << otherTerritory << u"Arvelia"_s << true << true;
    QTest::newRow("another product") << false << sameTerritory << u"Bexitrol"_s << false << true;
    // In disbursement mode the picker lists batches, and a duplicate is judged by the lot:
    // L2025-0001 is refused in both ways, whereas L2025-0002 of the same product 501 is added.
    const Line batch{{u"productid"_s, u"501"_s}, {u"productlotnumber"_s, u"L2025-0001"_s}};
    QTest::newRow("the same batch: segue")
        << true << batch << u"Arvelia  L2025-0001"_s << false << false;
    QTest::newRow("the same batch: Done")
        << true << batch << u"Arvelia  L2025-0001"_s << true << false;
    QTest::newRow("another batch of the product")
        << true << batch << u"Arvelia  L2025-0002"_s << false << true;
}

void tst_ProductChoice::confirm()
{
    QFETCH(bool, disbursement);
    QFETCH(Line, existing);
    QFETCH(QString, chosen);
    QFETCH(bool, viaDoneButton);
    QFETCH(bool, added);
    // The mode and the existing line must both be in place before the picker opens, as the mode
    // decides whether its rows are batches.
    if (disbursement)
        m_harness->app()->globalMode = u"DISBURSEMENT"_s;
    ManagedObject line = context().insertNewObject(ActiveOrder::entityName());
    for (auto it = existing.begin(); it != existing.end(); ++it)
        line.setValue(it.key(), it.value());
    QVERIFY(context().save());
    QVERIFY(openPicker() != nullptr);
    const int row = rowTitled(chosen);
    // Without this check a missing title would give -1, nothing would be checked, and the outcome
    // could pass for a refusal.
    QVERIFY(row >= 0);
    m_picker->didSelectRow(row);
    // The names are easy to mix up: btn_done() is the way of the Done button, and doneTapped() is
    // the segue back to the form. Both return whether the product was accepted.
    const bool done = viaDoneButton ? m_picker->btn_done() : m_picker->doneTapped();
    QCOMPARE(done, added);
    QCoreApplication::processEvents();
    // The line stored by the test counts as one, so an accepted product makes two and a refused
    // one leaves one.
    QCOMPARE(lineCount(), added ? 2 : 1);
    if (added) {
        // The picker's "NEW": a new form settles it as it counts its lines; the form beneath
        // Done reloaded at the save, before the picker set it.
        QCOMPARE(m_harness->app()->globalProductChosen,
                 OptionalText(viaDoneButton ? u"NEW"_s : u"EXISTING"_s));
        QTRY_VERIFY(m_picker.isNull());
        return;
    }
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"Product Cannot Be Added"_s, u"Product Already Exists"_s}));
    // The picker stays open with its choice.
    QVERIFY(!m_picker.isNull());
    QCOMPARE(m_form->presentedViewController(), m_picker.data());
    // A refusal must not touch this value either: it is still unset, as it was before the picker
    // opened.
    QVERIFY(!m_harness->app()->globalProductChosen);
}

// Both ways of confirming return false without a checked row, and they do so silently: no alert,
// no line, and the picker stays presented.
void tst_ProductChoice::noCheckedRowDoesNothing()
{
    QVERIFY(openPicker() != nullptr);
    QVERIFY(!m_picker->doneTapped());
    QVERIFY(!m_picker->btn_done());
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    QCOMPARE(lineCount(), 0);
    QCOMPARE(m_form->presentedViewController(), m_picker.data());
}

// Beginning to edit is enough to lose the check, before any text is typed. checkedCell() is then
// -1, its value for no row, and Done is disabled with it.
void tst_ProductChoice::searchEditingTakesTheCheckAway()
{
    QVERIFY(openPicker() != nullptr);
    m_picker->didSelectRow(1);
    QCOMPARE(m_picker->checkedCell(), 1);
    m_picker->searchBar()->beginEditing();
    QCOMPARE(m_picker->checkedCell(), -1);
    QVERIFY(!m_picker->DoneButton()->isEnabled());
}

// The row count tells the stages apart: 3 while typing, 1 after Return, as only Bexitrol has
// "capsules" in its title whatever the letter case, and 3 again once Cancel has cleared the text.
void tst_ProductChoice::searchFiltersOnSearchOnly()
{
    QVERIFY(openPicker() != nullptr);
    SearchBar* bar = m_picker->searchBar();
    bar->beginEditing();
    QTest::keyClicks(bar->textField(), u"CAPSULES"_s);
    QCOMPARE(m_picker->model()->rowCount(), 3);
    QTest::keyClick(bar->textField(), Qt::Key_Return);
    QCOMPARE(m_picker->model()->rowCount(), 1);
    bar->cancelButton()->click();
    QCOMPARE(bar->text(), QString());
    QCOMPARE(m_picker->model()->rowCount(), 3);
}

void tst_ProductChoice::cancel()
{
    QVERIFY(openPicker() != nullptr);
    // A row is checked first, so that the test shows Cancel giving up a choice that Done would
    // have stored.
    m_picker->didSelectRow(0);
    QVERIFY(m_picker->cancelTapped());
    QCoreApplication::processEvents();
    QCOMPARE(lineCount(), 0);
    // The picker's "NEW", which the form that shows next settles as it counts its lines.
    QCOMPARE(m_harness->app()->globalProductChosen, OptionalText(u"EXISTING"_s));
    QTRY_VERIFY(m_picker.isNull());
    QCOMPARE(HcpSession::topOfHcpTab(*m_harness)->storyboardIdentifier(), AppScenes::requestForm);
}

// All four ways must check the row, Space included, although Space does not open a row in the HCP
// list.
void tst_ProductChoice::rowsCheckAsATapDoes_data()
{
    QTest::addColumn<int>("key"); // 0: the press action
    QTest::newRow("press") << 0;
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

// Compares checking a row by press or key with a tap, in the row's state, in what is announced and
// in the picker itself. All three rows must begin unchecked, or the later announcements could not
// be told from leftovers.
void tst_ProductChoice::rowsCheckAsATapDoes()
{
    QFETCH(int, key);
    QVERIFY(openPicker() != nullptr);
    QAccessibleInterface* list = AccessibleTree::of(m_picker->tableView());
    QCOMPARE(list->role(), QAccessible::List);
    const QList<QAccessibleInterface*> rows = AccessibleTree::shownChildren(list);
    QCOMPARE(rows.size(), 3);
    // Each row reads its title as painted (the two blanks after the name kept) and the
    // quantity beside it, and can be checked.
    QCOMPARE(AccessibleTree::name(rows.at(0)), u"Arvelia  10 mg comprimés, 5"_s);
    QCOMPARE(AccessibleTree::name(rows.at(1)), u"Bexitrol  250 mg capsules, 0"_s);
    for (QAccessibleInterface* row : rows) {
        QCOMPARE(row->role(), QAccessible::ListItem);
        QVERIFY(row->state().checkable);
        QVERIFY(!row->state().checked);
        QVERIFY(AccessibleTree::canPress(row));
    }
    QAccessibleInterface* cardiolex = rows.at(2);
    // What a screen reader is told besides the focus moving over the rows.
    AccessibleEvents events;
    // Takes the list item events gathered since the last call. Focus lines are dropped because the
    // keyboard rows move the focus on their way down and the press row need not, yet both must
    // give the same result.
    const auto heard = [&events] {
        QStringList lines = events.take({QAccessible::ListItem});
        lines.removeIf([](const QString& line) { return line.startsWith(u"focus "_s); });
        return lines;
    };
    if (key == 0) {
        QVERIFY(AccessibleTree::press(cardiolex));
    } else {
        QVERIFY(m_harness->keyToRow(m_picker->tableView(), cardiolex, key));
    }
    // Checked as a tap checks it, and so announced, once: Done is enabled, and its own press
    // adds the line.
    QVERIFY(cardiolex->state().checked);
    QVERIFY(!rows.at(0)->state().checked);
    QCOMPARE(heard(), QStringList{u"checked "_s + AccessibleTree::name(cardiolex)});
    // Pressed again, it stays checked: nothing is announced.
    QVERIFY(AccessibleTree::press(cardiolex));
    QVERIFY(cardiolex->state().checked);
    QCOMPARE(heard(), QStringList());
    // The picker's own record has to agree with the state the row reports. Cardiolex is row 2.
    QCOMPARE(m_picker->checkedCell(), 2);
    QVERIFY(m_picker->DoneButton()->isEnabled());
    // (A button's press is an animated click.)
    QVERIFY(AccessibleTree::press(AccessibleTree::of(m_picker->DoneButton())));
    // The click ends only after the event loop has run for a while, so the line is waited for and
    // not compared at once.
    QTRY_COMPARE(lineCount(), 1);
}

// As the class with Q_OBJECT is declared in this .cpp, its moc output has to be included below it.
QTEST_MAIN(tst_ProductChoice)
#include "tst_ProductChoice.moc"
