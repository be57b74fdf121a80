/*
 * Runs the Orders tab of a whole application against a fixed clock and a local store, with a
 * recording form in place of the request form. Tests put settings and rows in first and save them,
 * then call start(), and after that act through clicks, keys or accessibility actions. Results are
 * read from three sides: the cells or accessible rows, the application's global request state, and
 * the working lines in the store. What the list hands to the next screen is read from the
 * recording form. The later tests inject a read or commit failure and check that the list recovers
 * once the failure is gone.
 */
#include "OrdersScreenFixture.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "net/OfflineBar.h"
#include "orders/CallReportViewController.h"
#include "orders/MESegmentedControl.h"
#include "orders/OrderCell.h"
#include "orders/OrderListModel.h"
#include "orders/OrderScenes.h"
#include "orders/OrderTableView.h"
#include "orders/OrderViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"
#include "security/DataFileContainer.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/OrderLineItem.h"
#include "store/RepInventory.h"
#include "store/StoreStack.h"
#include "store/TerritoryFSA.h"
#include "support/AccessibleTree.h"
#include "support/SampleOrders.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// The expected dates depend on this moment and on the UTC zone set in init(); with the real clock
// the showcase orders would show other days.
const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 0), QTimeZone::utc());

// Summarises the working lines of the request in progress, sorted by product id. A line with a lot
// is written "S1@L-1" and one without just "P1", so a single list comparison covers both
// deliveries and disbursements.
QStringList productsOf(ManagedObjectContext& context)
{
    FetchRequest request(ActiveOrder::entityName());
    request.setSortDescriptors({SortDescriptor(u"productid"_s)});
    QStringList products;
    for (const ActiveOrder& line :
         ManagedObject::listAs<ActiveOrder>(context.executeFetchRequest(request))) {
        QString text = line.productid();
        if (const QString lot = line.value(u"productlotnumber"_s).toString(); !lot.isEmpty())
            text += u'@' + lot;
        products.append(text);
    }
    return products;
}
} // namespace

// The Orders tab through its widgets, offline: the cards, the scopes and the search, the
// request-type sheet, new requests, reopened drafts, stored orders and call reports, the store
// failures on this road.
class tst_OrderViewController : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadAndFirstAppearance_data();
    void loadAndFirstAppearance();
    void cardsShowTheirRows();
    void cardsReadAsTheyShow();
    void summaryOpensTheOrderAsATapDoes_data();
    void summaryOpensTheOrderAsATapDoes();
    void listUnderTheOpenOrderTakesNoPress();
    void scopes_data();
    void scopes();
    void searchOnlyOnSearchScopeOrCancel();
    void appearanceDropsDuplicatesAndTheDraftBadge();
    void disappearanceClearsTheBadges();

    void sheetCancelChangesNothing();
    void sheetStartsDeliveryOrDisbursement_data();
    void sheetStartsDeliveryOrDisbursement();
    void sheetIsCentredAndFollowsTheWindow();
    void withoutSheetTheModeStaysOrIsReset_data();
    void withoutSheetTheModeStaysOrIsReset();
    void offlineWithoutAllocationFile();
    void offlineWithTheAllocationFile();

    void reopenedDraft();
    void storedOrderOpensReadOnly_data();
    void storedOrderOpensReadOnly();
    void callReportOpensItsView();
    void afterIdleExpiryANewRequestIsNotReadOnly();

    void failedListFetch();
    void failedRemovalOpensNothing();

private:
    ManagedObjectContext& context() { return *m_fixture->app()->managedObjectContext(); }
    void addAllocation(const QVariant& territory, const QVariant& product, const QVariant& left);
    void addStock(const QString& lot, const QString& product, qint64 quantity);
    int sections() { return m_fixture->screen()->listModel()->numberOfSections(); }
    QStringList listedReferences();

    std::unique_ptr<OrdersScreenFixture> m_fixture;
};

void tst_OrderViewController::init()
{
    // The clock is fixed before the application is built, so that nothing in its construction sees
    // the real time.
    Clock::setNow(kNow);
    Clock::setTimeZone(QTimeZone::utc());
    m_fixture = std::make_unique<OrdersScreenFixture>();
}

void tst_OrderViewController::cleanup()
{
    // The application goes first, while the fixed time still holds; the system clock and zone come
    // back afterwards.
    m_fixture.reset();
    Clock::useSystemTime();
    Clock::useSystemTimeZone();
}

// Adds one allocation without saving, so callers save once after their last row. The id and the
// amount left are variants, as the store takes them; the territory's name and the inventory of 50
// are the same for each row.
void tst_OrderViewController::addAllocation(const QVariant& territory, const QVariant& product,
                                            const QVariant& left)
{
    Allocation row(context().insertNewObject(Allocation::entityName()));
    row.setValue(u"territoryid"_s, territory);
    row.setValue(u"territoryname"_s, u"Montréal"_s);
    row.setValue(u"productid"_s, product);
    row.setValue(u"productname"_s, QString(u"Product "_s + product.toString()));
    row.setValue(u"avail_allocation"_s, left);
    row.setValue(u"avail_inventory"_s, qint64(50));
}

// Adds one lot of the representative's stock, also unsaved. Two lots of one product are two rows,
// and a disbursement is expected to turn each into its own line.
void tst_OrderViewController::addStock(const QString& lot, const QString& product, qint64 quantity)
{
    RepInventory batch(context().insertNewObject(RepInventory::entityName()));
    batch.setLotcode(lot);
    batch.setProductid(product);
    batch.setProductname(u"Stock "_s + product);
    batch.setQtyavailable(quantity);
}

// Lists one reference per section from top to bottom. An order without a reference gives "-",
// which is how the showcase's draft appears in the expected lists.
QStringList tst_OrderViewController::listedReferences()
{
    OrderListModel* model = m_fixture->screen()->listModel();
    QStringList references;
    for (int section = 0; section < model->numberOfSections(); ++section) {
        const QString reference = model->orderAt(section).reference();
        references.append(reference.isNull() ? u"-"_s : reference);
    }
    return references;
}

// The environment decides the colour of the bars and the client decides whether there is a Draft
// scope, so two rows cover both values of each.
void tst_OrderViewController::loadAndFirstAppearance_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QColor>("bars");
    QTest::addColumn<int>("scopeButtons");
    QTest::newRow("QA, a client with drafts")
        << u"QA"_s << u"demo"_s << QColor::fromRgbF(0.15F, 0.45F, 0.13F) << 6;
    QTest::newRow("production, the client without drafts")
        << u"www"_s << u"halvern"_s << QColor::fromRgbF(0.0F, 0.25F, 0.31F) << 5;
}

void tst_OrderViewController::loadAndFirstAppearance()
{
    QFETCH(QString, environment);
    QFETCH(QString, client);
    QFETCH(QColor, bars);
    QFETCH(int, scopeButtons);
    // Written before start(), as the screen takes its colours when it loads.
    InstallationSettings::instance().setValue(u"bundle/PXREnvironment"_s, environment);
    SampleOrders::insertShowcase(context(), kNow);
    QVERIFY(context().save());
    m_fixture->start(client);
    OrderViewController* list = m_fixture->screen();
    QVERIFY(list && list->isAppeared());

    QCOMPARE(list->titleBar->text(), u"Orders"_s);
    QCOMPARE(list->searchBar->placeholder(), u"Search By Order # or HCP Name"_s);
    QCOMPARE(list->searchBar->scopeButtonTitles().size(), scopeButtons);
    // The two controls leave out drafts differently: the search bar has one scope button fewer,
    // while the status bar keeps its sixth segment, index 5, and disables it.
    QCOMPARE(list->segmentBar->isEnabledForSegmentAtIndex(5), scopeButtons == 6);
    QVERIFY(!list->searchBar->showsScopeBar());
    QVERIFY(!list->searchBar->showsCancelButton());
    // Compares colours as #rrggbb names, because the expected value is built from fractions and
    // could differ in precision without any visible difference.
    QCOMPARE(list->topnavbar->palette().color(QPalette::Window).name(), bars.name());
    QVERIFY(list->topnavbar->styleSheet().contains(bars.name()));
    QVERIFY2(list->searchBar->styleSheet().contains(bars.name()),
             qPrintable(list->searchBar->styleSheet()));
    {
        const QImage shot = list->searchBar->grab().toImage();
        // Reads a painted pixel near the corner: a style sheet can contain the colour and still
        // not be what is drawn there.
        QCOMPARE(shot.pixelColor(3, 3).name(), bars.name());
    }
    // Segment 0 badged from load; the offline bar shown (no connection here).
    QCOMPARE(list->segmentedControl->getBadgeNumberForSegmentAtIndex(0), 1U);
    QVERIFY(list->segmentedControl->badgeForSegmentAtIndex(0) != nullptr);
    // The bar may appear a little after the start, so this waits for it. isVisibleTo() asks about
    // the bar relative to the list and does not depend on the window being shown.
    QTRY_VERIFY(list->offlineBar->isVisibleTo(list));
    QCOMPARE(ViewTags::tag(list->offlineBar), 889);
    QCOMPARE(ViewTags::tag(list->newRequestButton), 999);
    // The Sync tab counts the order waiting for upload.
    QCOMPARE(m_fixture->tabs()->itemWithTag(TabBarController::SyncTag)->badgeValue(),
             std::optional<QString>(u"1"_s));
    // "All": everything but the draft, by reference descending (numeric-aware).
    QCOMPARE(listedReferences(),
             (QStringList{u"1000000006"_s, u"999999999"_s, u"800012"_s, u"400731"_s, u"400730"_s,
                          u"400727"_s, u"45"_s, u"9"_s}));
}

void tst_OrderViewController::cardsShowTheirRows()
{
    SampleOrders::insertShowcase(context(), kNow);
    QVERIFY(context().save());
    m_fixture->start();
    // Each entry is one row with its label texts joined by a bar, so a whole card is compared as
    // consecutive strings.
    const QStringList rows = m_fixture->visibleRows();
    // The first card: the heading, five lines by product name, the summary.
    QVERIFY2(rows.size() >= 7, qPrintable(rows.join(u'\n')));
    QCOMPARE(rows.at(0), u"11/03/2025 [SR1000000006]|Priya, Patel"_s);
    QCOMPARE(rows.at(1), u"Bexitrol 2 mg|1"_s);
    QCOMPARE(rows.at(5), u"Lumidex 10 mg|8"_s);
    // The status label is the status, a blank and the reason for a hold. Without a reason the
    // blank remains, hence the space before the bar; with one it reads "OnHold Allocation review",
    // as checked for 400730 below.
    QCOMPARE(rows.at(6), u"SentToWarehouse |View Details"_s);
    // The order waiting for upload: its date alone.
    QCOMPARE(rows.at(7), u"14/03/2025|Zoé, Lévesque"_s);
    // A disbursement: signing date, lots; an order on hold with its reason.
    QCOMPARE(m_fixture->cardRows(u"800012"_s),
             (QStringList{u"09/03/2025 [DB800012]|Noémie, Gagné"_s,
                          u"Ostéofix 10 mg Boîte de 28 L2025-0007|2"_s,
                          u"Rhinazol 5 mg L2025-0011|1"_s, u"Disbursement |View Details"_s}));
    QCOMPARE(m_fixture->summaryOf(u"400730"_s)->label(604)->text(), u"OnHold Allocation review"_s);
    // An order without lines: heading and summary.
    OrderListModel* model = m_fixture->screen()->listModel();
    // Sections count from 0, so 5 is the sixth order of the descending list: 1000000006,
    // 999999999, 800012, 400731, 400730, 400727. Heading and summary make its 2 rows.
    QCOMPARE(model->numberOfRowsInSection(5), 2);
    // Every shown control has a name; the labels are plain text.
    OrderCell* summary = m_fixture->summaryOf(u"400731"_s);
    QCOMPARE(summary->viewDetailsButton()->accessibleName(), u"View Details"_s);
    QCOMPARE(ViewTags::tag(summary->viewDetailsButton()), 606);
    QCOMPARE(summary->label(604)->textFormat(), Qt::PlainText);
}

// Compares what assistive technology reads with what the cells show. The names join a row's texts
// with commas and drop the summary's trailing blank, and the button appears as a child of its row
// instead of in the row's name.
void tst_OrderViewController::cardsReadAsTheyShow()
{
    SampleOrders::insertShowcase(context(), kNow);
    QVERIFY(context().save());
    m_fixture->start();
    QAccessibleInterface* list = AccessibleTree::of(m_fixture->screen()->tableView);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), u"Orders"_s);
    const QList<QAccessibleInterface*> rows = AccessibleTree::shownChildren(list);
    // Seven rows for the first card and at least the heading of the second, which is as far as the
    // indexes below go.
    QVERIFY(rows.size() >= 8);
    // The first card, row by row as it shows: heading, lines, summary with its button.
    QCOMPARE(AccessibleTree::name(rows.at(0)), u"11/03/2025 [SR1000000006], Priya, Patel"_s);
    QCOMPARE(AccessibleTree::name(rows.at(1)), u"Bexitrol 2 mg, 1"_s);
    // A line also offers its texts by column, each with the column's title, so that "1" is heard
    // as a quantity.
    QCOMPARE(AccessibleTree::columnsRead(rows.at(1)),
             (QStringList{u"Product: Bexitrol 2 mg"_s, u"Quantity: 1"_s}));
    QCOMPARE(AccessibleTree::name(rows.at(5)), u"Lumidex 10 mg, 8"_s);
    QCOMPARE(AccessibleTree::name(rows.at(6)), u"SentToWarehouse"_s);
    QCOMPARE(AccessibleTree::name(rows.at(7)), u"14/03/2025, Zoé, Lévesque"_s);
    QAccessibleInterface* button = rows.at(6)->child(0);
    QVERIFY(button != nullptr);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(AccessibleTree::name(button), u"View Details"_s);
    // The link must hold in both directions, or a reader that moves from the button to its row
    // would lose its place.
    QCOMPARE(button->parent(), rows.at(6));
    QVERIFY(AccessibleTree::canPress(button));
    // Only a summary, whose tap opens the order, can be pressed and has the button.
    for (QAccessibleInterface* row : rows) {
        QCOMPARE(row->role(), QAccessible::ListItem);
        QVERIFY(!row->text(QAccessible::Name).isEmpty());
        // Ties the two facts together row by row: a row can be pressed exactly when it has its one
        // child, the button. The check after the loop pins down one row that must not be
        // pressable.
        QCOMPARE(AccessibleTree::canPress(row), row->childCount() == 1);
    }
    QVERIFY(!AccessibleTree::canPress(rows.at(0)));
}

void tst_OrderViewController::summaryOpensTheOrderAsATapDoes_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("the button's press") << u"button"_s;
    QTest::newRow("the row's press") << u"row"_s;
    QTest::newRow("Return on the row") << u"Return"_s;
    QTest::newRow("Enter on the row") << u"Enter"_s;
}

// Opens order 400731 in four ways and expects the same order in the form each time. The presses
// find the row by index; the keys walk the list with the focus alone.
void tst_OrderViewController::summaryOpensTheOrderAsATapDoes()
{
    QFETCH(QString, way);
    SampleOrders::insertShowcase(context(), kNow);
    QVERIFY(context().save());
    m_fixture->start();
    QAccessibleInterface* list = AccessibleTree::of(m_fixture->screen()->tableView);
    if (way == u"button"_s || way == u"row"_s) {
        // The card's summary is the first row with a button after its heading.
        int at = 0;
        // Two steps, because a summary's name does not contain the reference: first find the
        // heading that does, then go on to the next row that has a child.
        while (at < list->childCount() &&
               !AccessibleTree::name(list->child(at)).contains(u"400731"_s))
            ++at;
        while (at < list->childCount() && list->child(at)->childCount() == 0)
            ++at;
        QVERIFY(at < list->childCount());
        QAccessibleInterface* summary = list->child(at);
        QVERIFY(AccessibleTree::press(way == u"row"_s ? summary : summary->child(0)));
    } else {
        // The keyboard alone: down the list as a screen reader reads it, to the card's summary.
        m_fixture->window()->activateWindow();
        // Key events need a focus widget, and there is one only while the window is active.
        QVERIFY(QTest::qWaitForWindowActive(m_fixture->window()));
        m_fixture->screen()->tableView->setFocus(Qt::TabFocusReason);
        QString heading;
        // The bound of 60 steps ends the walk if the card is never reached; the check after the
        // loop then fails and shows the last heading passed.
        for (int step = 0; step < 60; ++step) {
            QAccessibleInterface* focused = list->focusChild();
            QVERIFY(focused != nullptr);
            // A heading is recognised as a row with no button, no press action and a bracketed
            // reference. A waiting order's heading has no bracket, so the earlier heading stays
            // remembered, which does no harm here because 400731 has a bracket of its own.
            if (focused->childCount() == 0 && AccessibleTree::canPress(focused) == false &&
                AccessibleTree::name(focused).contains(u'['))
                heading = AccessibleTree::name(focused);
            // A row with a button is a summary, and the remembered heading tells whose. Stopping
            // here leaves the focus on the row the key is meant for.
            if (focused->childCount() == 1 && heading.contains(u"400731"_s))
                break;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        }
        QVERIFY2(heading.contains(u"400731"_s), qPrintable(heading));
        QVERIFY(list->focusChild()->state().focused);
        QTest::keyClick(QApplication::focusWidget(),
                        way == u"Return"_s ? Qt::Key_Return : Qt::Key_Enter);
    }
    RecordingForm* form = m_fixture->presentedForm();
    QVERIFY(form != nullptr);
    QCOMPARE(Order(form->moDATA).reference(), u"400731"_s);
}

void tst_OrderViewController::listUnderTheOpenOrderTakesNoPress()
{
    SampleOrders::insertShowcase(context(), kNow);
    QVERIFY(context().save());
    m_fixture->start();
    QVERIFY(m_fixture->viewDetails(u"400731"_s));
    QVERIFY(m_fixture->presentedForm() != nullptr);
    // The form covers the tab: the window reads the form alone, a modal dialog.
    QAccessibleInterface* window = AccessibleTree::of(m_fixture->window());
    const QList<QAccessibleInterface*> layers = AccessibleTree::shownChildren(window);
    // The tab beneath must not be offered as a second layer, or a reader could wander into rows
    // hidden by the form.
    QCOMPARE(layers.size(), 1);
    QCOMPARE(layers.first()->role(), QAccessible::Dialog);
    QVERIFY(layers.first()->state().modal);
    // The list's rows are as disabled as the list, and no summary or button takes a press.
    QAccessibleInterface* list = AccessibleTree::of(m_fixture->screen()->tableView);
    QVERIFY(list->state().disabled);
    // Counts the buttons visited. Without the check that it is above 0, the inner loop could pass
    // by never running.
    int summaries = 0;
    for (QAccessibleInterface* row : AccessibleTree::shownChildren(list)) {
        QVERIFY2(row->state().disabled, qPrintable(AccessibleTree::name(row)));
        QVERIFY(!AccessibleTree::canPress(row));
        for (int i = 0; i < row->childCount(); ++i) {
            ++summaries;
            QVERIFY(row->child(i)->state().disabled);
            QVERIFY(!AccessibleTree::canPress(row->child(i)));
        }
    }
    QVERIFY(summaries > 0);
    // A press that comes anyway opens nothing more.
    ViewController* form = m_fixture->presented();
    for (QAccessibleInterface* row : AccessibleTree::shownChildren(list)) {
        // Sends the action without asking whether it is offered, as an assistive tool holding an
        // outdated tree might. A row without an action interface is skipped.
        if (QAccessibleActionInterface* actions = row->actionInterface())
            actions->doAction(QAccessibleActionInterface::pressAction());
    }
    // Leaves time for an opening that was merely queued, so that a late second form would still be
    // caught.
    QTest::qWait(50);
    QCOMPARE(m_fixture->presented(), form);
    // The same form on top is not enough on its own; the count proves that nothing was stacked
    // underneath either.
    QCOMPARE(m_fixture->window()->presentedControllers().size(), 1);
}

// Each row picks a scope through one of two controls and by click or accessibility action. The
// outcome may depend on the scope alone, so On Hold, Shipped and Draft each occur twice with the
// same references.
void tst_OrderViewController::scopes_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<bool>("bySegment");
    // The screen reader's action on the button; empty for a click.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("references");
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    QTest::newRow("In Progress, from the scope bar")
        << 1 << false << QString() << QStringList{u"1000000006"_s, u"999999999"_s, u"45"_s};
    QTest::newRow("On Hold, from the status segments")
        << 2 << true << QString() << QStringList{u"400730"_s};
    QTest::newRow("Shipped") << 3 << false << QString() << QStringList{u"400731"_s};
    QTest::newRow("Cancelled") << 4 << true << QString() << QStringList{u"400727"_s};
    QTest::newRow("Draft") << 5 << false << QString() << QStringList{u"-"_s};
    QTest::newRow("Draft segment pressed by a screen reader")
        << 5 << true << press << QStringList{u"-"_s};
    QTest::newRow("On Hold segment toggled by a screen reader")
        << 2 << true << toggle << QStringList{u"400730"_s};
    QTest::newRow("Shipped scope pressed by a screen reader")
        << 3 << false << press << QStringList{u"400731"_s};
}

void tst_OrderViewController::scopes()
{
    QFETCH(int, scope);
    QFETCH(bool, bySegment);
    QFETCH(QString, action);
    QFETCH(QStringList, references);
    SampleOrders::insertShowcase(context(), kNow);
    QVERIFY(context().save());
    m_fixture->start();
    OrderViewController* list = m_fixture->screen();
    SegmentedControl* control = list->segmentBar;
    if (!bySegment) {
        // The scope bar belongs to the search bar and appears while editing, so editing has to
        // begin before one of its buttons can be clicked.
        list->searchBar->beginEditing();
        QVERIFY(list->searchBar->showsScopeBar());
        control = list->searchBar->scopeBar();
    }
    // Takes the button by its place among the control's tool buttons, which relies on their being
    // found in segment order.
    QToolButton* button = control->findChildren<QToolButton*>().at(scope);
    if (action.isEmpty()) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        QAccessibleInterface* segment = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(segment->role(), QAccessible::RadioButton);
        QCOMPARE(segment->text(QAccessible::Name), button->text());
        QVERIFY(segment->actionInterface()->actionNames().contains(action));
        segment->actionInterface()->doAction(action);
    }
    // Whichever control was used, the other must follow. Otherwise the status segments and the
    // scope bar would name different filters for one list.
    QCOMPARE(list->searchBar->selectedScopeButtonIndex(), scope);
    QCOMPARE(list->segmentBar->selectedSegmentIndex(), scope);
    // Either way, each group has one checked member: the one chosen.
    for (SegmentedControl* group :
         {static_cast<SegmentedControl*>(list->segmentBar), list->searchBar->scopeBar()}) {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(group);
        QList<int> checked;
        for (int i = 0; i < bar->childCount(); ++i) {
            if (bar->child(i)->state().checked)
                checked.append(i);
        }
        // Comparing the whole list of checked indexes catches both a stale second mark and a
        // missing one.
        QCOMPARE(checked, QList<int>{scope});
    }
    QCOMPARE(listedReferences(), references);
}

void tst_OrderViewController::searchOnlyOnSearchScopeOrCancel()
{
    SampleOrders::insertShowcase(context(), kNow);
    QVERIFY(context().save());
    m_fixture->start();
    OrderViewController* list = m_fixture->screen();
    SearchBar* bar = list->searchBar;
    bar->beginEditing();
    QVERIFY(bar->showsScopeBar());
    QVERIFY(bar->showsCancelButton());
    // Typing alone changes nothing.
    QTest::keyClicks(bar->textField(), u"belanger"_s);
    // Eight is the full list of the "All" scope, so the text typed so far has not been applied.
    QCOMPARE(sections(), 8);
    QTest::keyClick(bar->textField(), Qt::Key_Return);
    QCOMPARE(listedReferences(), QStringList{u"400731"_s});
    // Two pieces, two blanks, accents either way: each must be found.
    bar->setText(u"élise  BELANGER"_s);
    QTest::keyClick(bar->textField(), Qt::Key_Return);
    QCOMPARE(listedReferences(), QStringList{u"400731"_s});
    // Characters with a special meaning in pattern searches must be taken literally. As wildcards
    // they would match orders; as plain text they match none.
    bar->setText(u"%_'"_s);
    QTest::keyClick(bar->textField(), Qt::Key_Return);
    QCOMPARE(sections(), 0);
    bar->setText(u"o'brien"_s);
    QTest::keyClick(bar->textField(), Qt::Key_Return);
    QCOMPARE(listedReferences(), QStringList{u"45"_s});
    // A scope change filters with the text kept.
    QTest::mouseClick(bar->scopeBar()->findChildren<QToolButton*>().at(3), Qt::LeftButton);
    // Both conditions apply at once: the order found for "o'brien", 45, is in progress, so the
    // Shipped scope leaves nothing.
    QCOMPARE(sections(), 0);
    // Cancel: no text, no cancel button, editing over, the scope kept.
    QTest::mouseClick(bar->cancelButton(), Qt::LeftButton);
    QCOMPARE(bar->text(), QString());
    QVERIFY(!bar->showsCancelButton());
    QVERIFY(!bar->isEditing());
    QVERIFY(!bar->showsScopeBar());
    // 400731 is the shipped order: cancelling removed the text but not the scope, otherwise all 8
    // would be back.
    QCOMPARE(listedReferences(), QStringList{u"400731"_s});
}

void tst_OrderViewController::appearanceDropsDuplicatesAndTheDraftBadge()
{
    // Two orders share the reference 400800, and only this one has a unique reference. It is the
    // one expected to remain, which the test recognises by its status, New and not Shipped.
    SampleOrders::insert(context(), {.reference = u"400800"_s,
                                     .status = u"New"_s,
                                     .created = kNow,
                                     .uniqueReference = u"U-1"_s});
    SampleOrders::insert(context(),
                         {.reference = u"400800"_s, .status = u"Shipped"_s, .created = kNow});
    QVERIFY(context().save());
    m_fixture->start();
    OrderViewController* list = m_fixture->screen();
    QCOMPARE(listedReferences(), QStringList{u"400800"_s});
    QCOMPARE(list->listModel()->orderAt(0).status(), u"New"_s);
    // A badge shown on the draft segment goes when no draft is left.
    list->segmentBar->setBadgeNumber(2, 5);
    // Leaving for Home and coming back causes a second appearance, and it is the appearance that
    // checks whether any drafts are left.
    m_fixture->tabs()->setSelectedIndex(m_fixture->tabs()->indexOfTag(TabBarController::HomeTag));
    m_fixture->tabs()->setSelectedIndex(m_fixture->tabs()->indexOfTag(TabBarController::OrdersTag));
    QCOMPARE(list->segmentBar->getBadgeNumberForSegmentAtIndex(5), 0U);
}

void tst_OrderViewController::disappearanceClearsTheBadges()
{
    m_fixture->start();
    OrderViewController* list = m_fixture->screen();
    // The badge is there although this test stores no orders, so it does not stand for a count of
    // the rows in the list.
    QCOMPARE(list->segmentedControl->getBadgeNumberForSegmentAtIndex(0), 1U);
    m_fixture->tabs()->setSelectedIndex(m_fixture->tabs()->indexOfTag(TabBarController::HomeTag));
    QCOMPARE(list->segmentedControl->getBadgeNumberForSegmentAtIndex(0), 0U);
    // No overlay means the badges were cleared as a whole; setting the number to 0 would have left
    // an empty overlay behind.
    QVERIFY(list->segmentedControl->badgeOverlay() == nullptr);
}

// Opens the request-type sheet and cancels it. The leftover working line and the preset mode act
// as markers: starting a request would remove the first, and choosing Delivery would clear the
// second.
void tst_OrderViewController::sheetCancelChangesNothing()
{
    addAllocation(u"T1"_s, u"P1"_s, qint64(4));
    ActiveOrder left(context().insertNewObject(ActiveOrder::entityName()));
    left.setProductid(u"LEFT"_s);
    QVERIFY(context().save());
    // With this option at "YES" the new-request button asks for the type first; with "NO" it
    // starts a request directly.
    m_fixture->app()->globalClientOptionCanDisburse = u"YES"_s;
    m_fixture->app()->globalMode = u"DISBURSEMENT"_s;
    m_fixture->start();
    QTest::mouseClick(m_fixture->screen()->newRequestButton, Qt::LeftButton);
    AlertController* sheet = AlertPresenter::instance().current();
    QVERIFY(sheet != nullptr);
    QCOMPARE(sheet->style(), AlertController::Style::ActionSheet);
    QCOMPARE(m_fixture->alert(),
             (QStringList{u"Select request type:"_s, u"Please click to select request type."_s}));
    QCOMPARE(sheet->actionTitles(), (QStringList{u"Delivery"_s, u"Disbursement"_s, u"Cancel"_s}));
    // No form may be presented behind the sheet while the choice is still open.
    QVERIFY(m_fixture->presented() == nullptr);
    QVERIFY(AlertPresenter::instance().tap(u"Cancel"_s));
    QVERIFY(m_fixture->presented() == nullptr);
    // The screen must let go of the sheet once it is answered.
    QVERIFY(!m_fixture->screen()->alertController);
    QCOMPARE(productsOf(context()), QStringList{u"LEFT"_s});
    QCOMPARE(m_fixture->app()->globalMode, std::optional<QString>(u"DISBURSEMENT"_s));
}

void tst_OrderViewController::sheetStartsDeliveryOrDisbursement_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<std::optional<QString>>("mode");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Delivery: every allocation, the mode cleared")
        << u"Delivery"_s << std::optional<QString>() << QStringList{u"P1"_s, u"P2"_s};
    QTest::newRow("Disbursement: every lot of the stock")
        << u"Disbursement"_s << std::optional<QString>(u"DISBURSEMENT"_s)
        << QStringList{u"S1@L-1"_s, u"S1@L-2"_s};
}

// Both choices share one first step that clears the request in progress and then fill the working
// lines from different tables: allocations for a delivery, stock lots for a disbursement. The
// mode, the chosen contact and the territory are preset to stale values so that the clearing can
// be seen.
void tst_OrderViewController::sheetStartsDeliveryOrDisbursement()
{
    QFETCH(QString, action);
    QFETCH(std::optional<QString>, mode);
    QFETCH(QStringList, lines);
    addAllocation(u"T1"_s, u"P1"_s, qint64(4));
    // Nothing left of P2, and below nothing left of lot L-2, yet both are expected as lines: an
    // amount of 0 does not drop a row.
    addAllocation(u"T2"_s, u"P2"_s, qint64(0));
    addStock(u"L-1"_s, u"S1"_s, 3);
    addStock(u"L-2"_s, u"S1"_s, 0);
    ActiveOrder left(context().insertNewObject(ActiveOrder::entityName()));
    left.setProductid(u"LEFT"_s);
    QVERIFY(context().save());
    m_fixture->app()->globalClientOptionCanDisburse = u"YES"_s;
    m_fixture->app()->globalMode = u"VIEW"_s;
    m_fixture->app()->globalHcpChosen = u"EXISTING"_s;
    UserDefaultKeys::territoryId.write(u"T9"_s);
    m_fixture->start();
    QTest::mouseClick(m_fixture->screen()->newRequestButton, Qt::LeftButton);
    QVERIFY(AlertPresenter::instance().tap(action));
    RecordingForm* form = m_fixture->presentedForm();
    QVERIFY(form != nullptr);
    QCOMPARE(form->storyboardIdentifier(), AppScenes::requestForm);
    // A new request hands over no stored order; a null object here is what sets it apart from an
    // opened one.
    QVERIFY(form->moDATA.isNull());
    QCOMPARE(m_fixture->app()->globalMode, mode);
    // The common first step reset the request in progress.
    QVERIFY(!m_fixture->app()->globalHcpChosen);
    QVERIFY(!UserDefaultKeys::territoryId.exists());
    // The leftover line must be gone as well, since the lists are compared in full.
    QCOMPARE(productsOf(context()), lines);
    // Offline: no refresh, no alert.
    QCOMPARE(m_fixture->alert(), QStringList());
    if (action == u"Delivery"_s) {
        // The second line is P2, whose allocation was stored as 0. The line has no value at all in
        // that field instead of the number 0.
        ActiveOrder zero(
            context().executeFetchRequest(FetchRequest(ActiveOrder::entityName())).at(1));
        QVERIFY(!zero.value(u"avail_allocation"_s).isValid()); // 0 left: none
    }
}

// Compares the centre of the sheet's card with that of the list, both in window coordinates,
// before and after the window changes from 1024 by 768 to 768 by 1024.
void tst_OrderViewController::sheetIsCentredAndFollowsTheWindow()
{
    m_fixture->app()->globalClientOptionCanDisburse = u"YES"_s;
    m_fixture->window()->resize(1024, 768);
    m_fixture->start();
    OrderViewController* list = m_fixture->screen();
    QTest::mouseClick(list->newRequestButton, Qt::LeftButton);
    auto* view = m_fixture->window()->findChild<AlertView*>();
    QVERIFY(view != nullptr);
    // Measured anew on each call, because the card moves when the window is resized.
    const auto centreOf = [&] {
        return view->mapTo(m_fixture->window(), view->cardGeometry().center());
    };
    const QPoint listCentre = list->mapTo(m_fixture->window(), list->rect().center());
    // Allows horizontal and vertical distance to add up to 4 pixels, which leaves room for
    // rounding when odd sizes are halved.
    QVERIFY2((centreOf() - listCentre).manhattanLength() <= 4,
             qPrintable(u"%1,%2"_s.arg(centreOf().x()).arg(centreOf().y())));
    // A turn of the device: the sheet is centred on the list again.
    m_fixture->window()->resize(768, 1024);
    // The layout reacts to the new size through events, so these are handled before measuring
    // again.
    QCoreApplication::processEvents();
    const QPoint turned = list->mapTo(m_fixture->window(), list->rect().center());
    QVERIFY2((centreOf() - turned).manhattanLength() <= 4,
             qPrintable(u"%1,%2 vs %3,%4"_s.arg(centreOf().x())
                            .arg(centreOf().y())
                            .arg(turned.x())
                            .arg(turned.y())));
    QVERIFY(AlertPresenter::instance().tap(u"Cancel"_s));
}

// Pairs of the mode before and after a new request that starts without the sheet. Modes left
// behind by opening an order are dropped, while the disbursement mode is kept.
void tst_OrderViewController::withoutSheetTheModeStaysOrIsReset_data()
{
    QTest::addColumn<std::optional<QString>>("before");
    QTest::addColumn<std::optional<QString>>("after");
    const std::optional<QString> none;
    QTest::newRow("absent: a delivery") << none << none;
    QTest::newRow("the client's disbursement mode stays")
        << std::optional<QString>(u"DISBURSEMENT"_s) << std::optional<QString>(u"DISBURSEMENT"_s);
    QTest::newRow("a view left over") << std::optional<QString>(u"VIEW"_s) << none;
    QTest::newRow("a draft left over") << std::optional<QString>(u"DRAFT"_s) << none;
    QTest::newRow("a template left over") << std::optional<QString>(u"TEMPLATE"_s) << none;
    QTest::newRow("the empty text is no mode, it stays")
        << std::optional<QString>(u""_s) << std::optional<QString>(u""_s);
}

void tst_OrderViewController::withoutSheetTheModeStaysOrIsReset()
{
    QFETCH(std::optional<QString>, before);
    QFETCH(std::optional<QString>, after);
    // With one allocation stored the start raises no loading alert, so the check for no alert
    // below speaks about the sheet alone.
    addAllocation(u"T1"_s, u"P1"_s, qint64(4));
    QVERIFY(context().save());
    m_fixture->app()->globalClientOptionCanDisburse = u"NO"_s;
    m_fixture->app()->globalMode = before;
    m_fixture->start();
    QTest::mouseClick(m_fixture->screen()->newRequestButton, Qt::LeftButton);
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    QVERIFY(m_fixture->presentedForm() != nullptr);
    QCOMPARE(m_fixture->app()->globalMode, after);
}

// With neither stored allocations nor a saved reply the user is told to reload, but the form still
// opens, with no lines in it.
void tst_OrderViewController::offlineWithoutAllocationFile()
{
    m_fixture->app()->globalClientOptionCanDisburse = u"NO"_s;
    m_fixture->start();
    QTest::mouseClick(m_fixture->screen()->newRequestButton, Qt::LeftButton);
    QCOMPARE(m_fixture->alert(),
             (QStringList{u"Error Loading Allocation"_s, u"Please Reload Data"_s}));
    QCOMPARE(AlertPresenter::instance().current()->actionTitles(), QStringList{u"OK"_s});
    QVERIFY(m_fixture->presentedForm() != nullptr);
    QCOMPARE(productsOf(context()), QStringList());
}

void tst_OrderViewController::offlineWithTheAllocationFile()
{
    // Three allocations but two available products: P3 is not among the order items and must be
    // left out. P2 stays in spite of its -1, so both the lines and the stored allocations come to
    // 2.
    const QByteArray reply = R"({"Territories":[{"AvailableOrderItems":[{"ProductId":"P1"},
        {"ProductId":"P2"}],"Allocations":[{"TerritoryId":"T1","ProductId":"P1",
        "AvailableAllocation":3},{"TerritoryId":"T1","ProductId":"P2","AvailableAllocation":-1},
        {"TerritoryId":"T1","ProductId":"P3","AvailableAllocation":9}]}]})";
    // Written under the application's own storage value, so that the application can find and read
    // it without a connection.
    QVERIFY(DataFileContainer::writeDataFile(u"ALLOC"_s, reply,
                                             textOrEmpty(m_fixture->app()->storagePivot)));
    m_fixture->start();
    QTest::mouseClick(m_fixture->screen()->newRequestButton, Qt::LeftButton);
    QCOMPARE(m_fixture->alert(), QStringList());
    QCOMPARE(productsOf(context()), (QStringList{u"P1"_s, u"P2"_s}));
    QCOMPARE(context().countForFetchRequest(FetchRequest(Allocation::entityName())), 2);
}

// Follows a draft from the list into the form and checks what is prepared on the way: the mode,
// the contact, the territory, the shipping choice and the working lines.
void tst_OrderViewController::reopenedDraft()
{
    TerritoryFSA area(context().insertNewObject(TerritoryFSA::entityName()));
    // The first three characters of the draft's postal code, H2X 3B4, select this area. Its
    // territory T07 is expected to win over the T01 stored with the draft.
    area.setValue(u"fsa"_s, u"H2X"_s);
    area.setValue(u"territory_id"_s, u"T07"_s);
    area.setValue(u"fsaGrnShipDays"_s, u"3"_s);
    area.setValue(u"fsaAirShipDays"_s, u"1"_s);
    // The amounts left cap the draft's lines. 29999 is given no allocation on purpose.
    addAllocation(u"T01"_s, u"20005"_s, qint64(2));
    addAllocation(u"T01"_s, u"20006"_s, qint64(10));
    ActiveOrder left(context().insertNewObject(ActiveOrder::entityName()));
    left.setProductid(u"LEFT"_s);
    const Order draft =
        SampleOrders::insert(context(), {.reference = u"D-1"_s,
                                         .status = u"DRAFT"_s,
                                         .projectcode = u"DRAFT"_s,
                                         .firstName = u"Raphaël"_s,
                                         .lastName = u"Desrosiers"_s,
                                         .postalCode = u"H2X 3B4"_s,
                                         .created = kNow,
                                         .territoryId = u"T01"_s,
                                         .shippingType = u"Air"_s,
                                         .instructions = u"Réception"_s,
                                         .lines = {{u"Équilibra"_s, u"7.9"_s, {}, {}, u"20005"_s},
                                                   {u"Kestralin"_s, qint64(4), {}, {}, u"20006"_s},
                                                   {u"Gone"_s, qint64(1), {}, {}, u"29999"_s}}});
    QVERIFY(context().save());
    m_fixture->app()->EstimatedDeliveryHour = u"00:30:00"_s; // hour 0: adds nothing
    m_fixture->start();
    QTest::mouseClick(
        m_fixture->screen()->searchBar->scopeBar()->findChildren<QToolButton*>().at(5),
        Qt::LeftButton);
    // Unlike the showcase's draft, this one has a reference, so it is listed under it instead of
    // as "-".
    QCOMPARE(listedReferences(), QStringList{u"D-1"_s});
    QVERIFY(m_fixture->viewDetails(u"D-1"_s));
    RecordingForm* form = m_fixture->presentedForm();
    QVERIFY(form != nullptr);
    QCOMPARE(form->moDATA, ManagedObject(draft));
    AppDelegate* app = m_fixture->app();
    QCOMPARE(app->globalMode, std::optional<QString>(u"DRAFT"_s));
    // The form and the application must refer to the same stored draft, or later changes would go
    // to another order.
    QCOMPARE(app->globalOrderMO, ManagedObject(draft));
    QCOMPARE(app->globalHcpChosen, std::optional<QString>(u"EXISTING"_s));
    QCOMPARE(app->globalProductChosen, std::optional<QString>(u"NEW"_s));
    QCOMPARE(app->globalHcpDictionary.value(u"lastname"_s), u"Desrosiers"_s);
    // The postal area's territory, ship days, the stored carrier and its estimate.
    QCOMPARE(UserDefaultKeys::territoryId.read(), std::optional<QString>(u"T07"_s));
    QCOMPARE(UserDefaultKeys::fsaAirShipDays.read(), std::optional<QString>(u"1"_s));
    // The carrier is kept in two spellings: lower case here, and as stored in the order on the
    // next line.
    QCOMPARE(app->globalShipType, std::optional<QString>(u"air"_s));
    QCOMPARE(app->globalShipTypeSelected, std::optional<QString>(u"Air"_s));
    // The area's 1 day for air plus the 0 hours of the delivery setting gives 1. The leading blank
    // is part of the text.
    QCOMPARE(app->globalShipDays, std::optional<QString>(u" 1 day(s)"_s));
    QCOMPARE(app->globalShipInfo, std::optional<QString>(u"Réception"_s));
    // Lines: 7.9 capped at 2 left, 4 of 10, the product without an allocation dropped.
    const QList<ActiveOrder> lines = ManagedObject::listAs<ActiveOrder>(
        context().executeFetchRequest(FetchRequest(ActiveOrder::entityName())));
    QCOMPARE(productsOf(context()), (QStringList{u"20005"_s, u"20006"_s}));
    // The quantity "7.9" is stored as text and meets an allocation of 2, so the line gets 2; the 4
    // of the other line fits within its 10. The result must be a whole number in the store, not a
    // text.
    for (const ActiveOrder& line : lines)
        QCOMPARE(line.value(u"user_input"_s),
                 QVariant(qint64(line.productid() == u"20005"_s ? 2 : 4)));
}

// Only the disbursement passes "YES" to the form. For the others the value must be absent, which
// the optional type keeps apart from a text.
void tst_OrderViewController::storedOrderOpensReadOnly_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<std::optional<QString>>("disbursementView");
    QTest::newRow("a shipped order") << u"400731"_s << std::optional<QString>();
    QTest::newRow("waiting for upload") << u"999999999"_s << std::optional<QString>();
    QTest::newRow("a disbursement") << u"800012"_s << std::optional<QString>(u"YES"_s);
}

void tst_OrderViewController::storedOrderOpensReadOnly()
{
    QFETCH(QString, reference);
    QFETCH(std::optional<QString>, disbursementView);
    SampleOrders::insertShowcase(context(), kNow);
    // Viewing a stored order is not a new request, so this unfinished line has to survive it.
    ActiveOrder left(context().insertNewObject(ActiveOrder::entityName()));
    left.setProductid(u"LEFT"_s);
    QVERIFY(context().save());
    m_fixture->start();
    QVERIFY(m_fixture->viewDetails(reference));
    RecordingForm* form = m_fixture->presentedForm();
    QVERIFY(form != nullptr);
    QCOMPARE(Order(form->moDATA).reference(), reference);
    QCOMPARE(form->disbursementView, disbursementView);
    QCOMPARE(m_fixture->app()->globalMode, std::optional<QString>(u"VIEW"_s));
    // The working lines are not touched.
    QCOMPARE(productsOf(context()), QStringList{u"LEFT"_s});
}

// A call report goes to a screen of its own instead of the request form. The preset disbursement
// mode shows the difference, as an opened order would have turned it into "VIEW".
void tst_OrderViewController::callReportOpensItsView()
{
    SampleOrders::insertShowcase(context(), kNow);
    QVERIFY(context().save());
    m_fixture->app()->globalMode = u"DISBURSEMENT"_s;
    m_fixture->start();
    QVERIFY(m_fixture->viewDetails(u"9"_s));
    // The cast gives nullptr when the recording form was opened instead, so the type of the screen
    // is checked here too.
    auto* report = qobject_cast<CallReportViewController*>(m_fixture->presented());
    QVERIFY(report != nullptr);
    QCOMPARE(report->shownTexts(),
             (QStringList{u"13/03/2025 [CR9]"_s, u"Wei, Chen"_s, u"Pulmivent 100 mg 2"_s}));
    // Nothing is prepared for it beyond the reset of the request in progress.
    QCOMPARE(m_fixture->app()->globalMode, std::optional<QString>(u"DISBURSEMENT"_s));
    QTest::mouseClick(report->backButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(m_fixture->presented() == nullptr);
    // Closing the report has to bring the list back to its appeared state, not just remove what
    // covered it.
    QVERIFY(m_fixture->screen()->isAppeared());
}

// Leaves the viewing mode set by letting the session expire with an order open, then signs in
// again. The old mode must not turn the next request into a view.
void tst_OrderViewController::afterIdleExpiryANewRequestIsNotReadOnly()
{
    SampleOrders::insertShowcase(context(), kNow);
    addAllocation(u"T1"_s, u"P1"_s, qint64(4));
    QVERIFY(context().save());
    m_fixture->app()->globalClientOptionCanDisburse = u"NO"_s;
    m_fixture->start();
    QVERIFY(m_fixture->viewDetails(u"400731"_s));
    QCOMPARE(m_fixture->app()->globalMode, std::optional<QString>(u"VIEW"_s));
    // The device sleeps past the idle limit with the order on screen.
    m_fixture->app()->globalClientTimeOut = u"1"_s;
    // The order matters: the application goes to the background, the fixed clock moves on by
    // 300000 milliseconds, or five minutes, and the return to the foreground is where the idle
    // time is noticed.
    m_fixture->app()->applicationDidEnterBackground();
    Clock::advance(5 * 60 * 1000);
    m_fixture->app()->applicationWillEnterForeground();
    QCOMPARE(m_fixture->alert().value(0), u"Idle Session"_s);
    QVERIFY(AlertPresenter::instance().tap(u"Login"_s));
    QCoreApplication::processEvents();
    // Signed in again, the representative starts a new request: a delivery, not a view.
    m_fixture->start();
    QTest::mouseClick(m_fixture->screen()->newRequestButton, Qt::LeftButton);
    QVERIFY(m_fixture->presentedForm() != nullptr);
    QVERIFY(!m_fixture->app()->globalMode);
    // The allocation stored before the expiry is still there to fill the new request after signing
    // in again.
    QCOMPARE(productsOf(context()), QStringList{u"P1"_s});
}

void tst_OrderViewController::failedListFetch()
{
    SampleOrders::insertShowcase(context(), kNow);
    QVERIFY(context().save());
    QString shown;
    // Listens to the store's own signal as well as the alert, so the test shows that the failure
    // is reported and also put before the user.
    QObject::connect(&m_fixture->app()->storeStack(), &StoreStack::storeFailed,
                     [&shown](const QString& message) { shown = message; });
    m_fixture->start();
    OrderViewController* list = m_fixture->screen();
    // Armed after the start, whose own reads must succeed, so the one failing read is the fetch of
    // the rebuild.
    StoreFaultInjection::failNthRead(1);
    list->rebuildResultSet();
    StoreFaultInjection::reset();
    QCOMPARE(shown, u"The local data could not be read."_s);
    QCOMPARE(m_fixture->alert(),
             (QStringList{u"Error!"_s, u"The local data could not be read."_s}));
    // After a failed read the list is empty instead of showing rows from the earlier result.
    QCOMPARE(sections(), 0);
    // Nothing was lost: the next rebuild lists them all again.
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    list->rebuildResultSet();
    QCOMPARE(sections(), 8);
}

// A new request first removes the leftover lines. If that cannot be saved, the request must stop
// there: no form, and the old line still in place.
void tst_OrderViewController::failedRemovalOpensNothing()
{
    addAllocation(u"T1"_s, u"P1"_s, qint64(4));
    ActiveOrder left(context().insertNewObject(ActiveOrder::entityName()));
    left.setProductid(u"LEFT"_s);
    QVERIFY(context().save());
    m_fixture->app()->globalClientOptionCanDisburse = u"NO"_s;
    m_fixture->start();
    // Armed right before the click, so the first commit of the new request is the one that fails.
    StoreFaultInjection::failNthCommit(1);
    QTest::mouseClick(m_fixture->screen()->newRequestButton, Qt::LeftButton);
    StoreFaultInjection::reset();
    QCOMPARE(m_fixture->alert(),
             (QStringList{u"Error!"_s, u"The local data could not be saved."_s}));
    QVERIFY(m_fixture->presented() == nullptr);
    // The object held by the test must be usable again, which shows that the deletion was undone
    // in the context and not just missing from the file.
    QVERIFY(!left.isDeleted());
    QCOMPARE(productsOf(context()), QStringList{u"LEFT"_s});
    // The program goes on: the next start works.
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    QTest::mouseClick(m_fixture->screen()->newRequestButton, Qt::LeftButton);
    QVERIFY(m_fixture->presentedForm() != nullptr);
    // The second attempt removes the leftover line and adds the allocation's product, so nothing
    // of the failed attempt stood in its way.
    QCOMPARE(productsOf(context()), QStringList{u"P1"_s});
}

QTEST_MAIN(tst_OrderViewController)
#include "tst_OrderViewController.moc"
