/*
 * Lets the user mark stored orders as related orders. Rows come from a fetched result set wrapped
 * by the list model, and the table turns them into cells. A tap goes from the cell to didSelectRow
 * and on to addToOrder or rmvFromOrder, which write to the store at once and then refresh the
 * check marks, the count and the table. Two collections of order keys steer this: m_selected
 * decides what the next tap does, checkedCell which headings show a check mark. The views must
 * exist before the first fetch, because the search text is part of the request.
 */
#include "orders/OrderSelectViewController.h"

#include "app/AppDelegate.h"
#include "net/ScreenRoutines.h"
#include "orders/OrderCell.h"
#include "orders/OrderListModel.h"
#include "orders/OrderListQuery.h"
#include "orders/OrderScenes.h"
#include "orders/OrderTableView.h"
#include "orders/RelatedOrders.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/ViewTags.h"
#include "store/Order.h"
#include "store/StoreStack.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kCheckTag = 702;

// Adds a tagged label to a cell, so that configureCell can fill it by tag like the cell's other
// texts. The cell is the label's parent and owns it, also when its layout is not a horizontal one
// and the label is not placed in a row.
QLabel* addedLabel(OrderCell* cell, int tag)
{
    auto* label = new QLabel(cell);
    label->setTextFormat(Qt::PlainText);
    // Clicks on the label fall through to the cell, so a tap on the status or the check mark
    // counts as a tap on the heading.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ViewTags::setTag(label, tag);
    if (auto* row = qobject_cast<QHBoxLayout*>(cell->layout()))
        row->addWidget(label);
    return label;
}
} // namespace

OrderSelectViewController::OrderSelectViewController(QWidget* parent)
    : ViewController(parent)
{
    setAccessibleName(u"Select orders"_s);
}

OrderSelectViewController::~OrderSelectViewController() = default;

void OrderSelectViewController::viewDidLoad()
{
    // The order matters: the fetch reads the search bar, and reloadData returns without doing
    // anything while there is no table.
    buildViews();
    fetchedResultsController();
    reloadData();
    updateCount();
}

void OrderSelectViewController::buildViews()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    searchBar = new SearchBar(this);
    searchBar->setShowsCancelButton(false);
    searchBar->setShowsScopeBar(false);
    searchBar->setAccessibleName(localized(u"Search"_s));
    searchBar->textField()->setAccessibleName(searchBar->accessibleName());
    searchBar->textField()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    const QColor bars = AppDelegate::barColourForEnvironment(BundleInfo::environment());
    searchBar->setBarTintColour(bars);
    searchBar->setTextFieldColours(Qt::white, NamedColours::colour(u"custom-black-universal"_s),
                                   NamedColours::colour(u"custom-gray-universal"_s));
    column->addWidget(searchBar);

    auto* countRow = new QWidget(this);
    countRow->setObjectName(u"countRow"_s);
    countRow->setAttribute(Qt::WA_StyledBackground, true);
    countRow->setStyleSheet(
        u"#countRow { background: %1; } QLabel { color: %2; font-size: "
        "15px; }"_s.arg(NamedColours::colour(u"custom-light-gray-universal"_s).name(),
                        NamedColours::colour(u"custom-text-universal"_s).name()));
    auto* count = new QHBoxLayout(countRow);
    count->setContentsMargins(16, 6, 16, 6);
    lbl_total_orders = new QLabel(localized(u"Related orders:"_s), countRow);
    lbl_total_orders->setAccessibleName(lbl_total_orders->text());
    lbl_total_orders_count = new QLabel(countRow);
    // Plain text keeps Qt from reading a label's content as rich text.
    for (QLabel* label : {lbl_total_orders, lbl_total_orders_count}) {
        label->setTextFormat(Qt::PlainText);
        count->addWidget(label);
    }
    count->addStretch(1);
    column->addWidget(countRow);

    tableView = new OrderTableView(this);
    tableView->setAccessibleName(localized(u"Select orders"_s));
    tableView->verticalScrollBar()->setAccessibleName(tableView->accessibleName());
    m_model = new OrderListModel(this);
    m_model->setShowsSummary(false);
    // The model asks this callback whether a heading is checked and is not told when checkedCell
    // changes, so code that changes the list must call checksChanged afterwards.
    m_model->setChecksHeadings([this](const Order& order) {
        return checkedCell.contains(RelatedOrders::orderKey(order));
    });
    tableView->setModel(m_model);
    // Its headings check as a tap does: by their press action, Return, Enter and Space.
    AccessibleRows::install(tableView);
    // Two prototypes are enough because the summary rows were switched off above.
    for (const QString& identifier : {OrderScenes::topHeaderCell, OrderScenes::lineItemCell}) {
        tableView->registerCell(identifier, [this, identifier](QWidget* parent) -> QWidget* {
            auto* cell = new OrderCell(identifier, parent);
            if (identifier == OrderScenes::topHeaderCell) {
                addedLabel(cell, headerStatusTag)->setStyleSheet(u"color: #6e6e73;"_s);
                QLabel* check = addedLabel(cell, kCheckTag);
                check->setStyleSheet(u"font-size: 18px; color: #007aff;"_s);
                // The width is fixed so that the status text does not shift when the check mark
                // comes or goes.
                check->setFixedWidth(22);
            }
            // The row the cell covers, not the one under its place: a cell made as its row
            // scrolls into view is placed only at the next layout.
            connect(cell, &OrderCell::tapped, this,
                    [this, cell] { didSelectRow(tableView->rowForCell(cell)); });
            return cell;
        });
    }
    // The static cast holds because each factory registered above returns an OrderCell; a
    // prototype of another class would break it.
    tableView->setCellConfigurer(
        [this](QWidget* cell, int row) { configureCell(static_cast<OrderCell*>(cell), row); });
    column->addWidget(tableView, 1);

    doneAction = new QAction(this);
    connect(doneAction, &QAction::triggered, this, &OrderSelectViewController::completeORDER);
    connect(searchBar, &SearchBar::editingBegan, this,
            &OrderSelectViewController::searchEditingBegan);
    // Cancel stays on offer after a search, since it is the way back to the unfiltered list.
    connect(searchBar, &SearchBar::searchButtonClicked, this, [this] {
        searchBar->setShowsCancelButton(true);
        rebuildResultSet();
    });
    connect(searchBar, &SearchBar::cancelButtonClicked, this,
            &OrderSelectViewController::searchCancelled);
    // Typing only shows the rows again: the filter waits for Search.
    connect(searchBar, &SearchBar::textDidChange, this, &OrderSelectViewController::reloadData);
}

void OrderSelectViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    doneAction->setText(localized(u"Done"_s));
    navigationItem()->setRightActions({doneAction});
    setTitle(localized(u"Select orders"_s));
    navigationItem()->setTitle(title());
    if (NavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
        navigation->setTitleColor(Qt::white);
    }
}

// Makes the result set on first use and keeps it until rebuildResultSet drops it, so new search
// text has no effect on an existing one. Returns null while there is no application object. After
// a failed fetch the controller is still kept and returned, so the failure is not reported again
// at each reload.
FetchedResultsController* OrderSelectViewController::fetchedResultsController()
{
    if (m_fetchedResultsController)
        return m_fetchedResultsController.get();
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return nullptr;
    // The order list keeps its result set under the same cache name.
    FetchedResultsController::deleteCacheWithName(OrderListQuery::cacheName());
    // This method is public and may be called before the views are built; the request is then made
    // with an empty search text.
    const QString text = searchBar != nullptr ? searchBar->text() : QString();
    m_fetchedResultsController = std::make_unique<FetchedResultsController>(
        app->managedObjectContext(), RelatedOrders::fetchRequest(text), QString(),
        OrderListQuery::cacheName());
    m_fetchedResultsController->setFetchesInBatches(true);
    // A failed fetch: the list stays empty and the user is told; the screen stays.
    if (!m_fetchedResultsController->performFetch())
        app->storeStack().reportFailure(StoreStack::Failure::Read);
    return m_fetchedResultsController.get();
}

// Discards the result set so that the next one is fetched with the present search text. The reload
// must follow the reset directly, because it gives the model the new controller in place of the
// one just destroyed.
void OrderSelectViewController::rebuildResultSet()
{
    FetchedResultsController::deleteCacheWithName(OrderListQuery::cacheName());
    m_fetchedResultsController.reset();
    reloadData();
}

// Shows the rows again without a new fetch if a result set exists. The model gets its controller
// before the table reloads, because making the cells already asks the model for its rows.
void OrderSelectViewController::reloadData()
{
    if (tableView == nullptr)
        return;
    AppDelegate* app = AppDelegate::shared();
    m_model->setController(fetchedResultsController(),
                           app != nullptr ? app->managedObjectContext() : nullptr);
    tableView->reloadData();
}

// Fills a cell for its row. A section stands for one order, so the section number finds the order,
// and the kind of row decides which tags receive the texts.
void OrderSelectViewController::configureCell(OrderCell* cell, int row)
{
    const FetchedResultsController::IndexPath path = m_model->indexPathForRow(row);
    const Order order = m_model->orderAt(path.section);
    if (order.isNull())
        return;
    // The texts shown are the ones the row reads out.
    const QStringList texts = m_model->rowTexts(row);
    if (m_model->kindOfRow(row) == OrderListModel::RowKind::Heading) {
        cell->setTexts({headerDateTag, headerNameTag, headerStatusTag}, texts);
        const bool checked = checkedCell.contains(RelatedOrders::orderKey(order));
        // The check mark and the left border show different states. An order recorded earlier and
        // tapped now has the border but no check mark, because only a record made during this
        // visit enters checkedCell.
        cell->setText(kCheckTag, checked ? u"\u2713"_s : QString());
        cell->setStyleSheet(m_selected.contains(RelatedOrders::orderKey(order))
                                ? u"#_topHeader { border-left: 4px solid #c7c7cc; }"_s
                                : QString());
        return;
    }
    cell->setTexts({lineProductTag, lineQuantityTag}, texts);
}

// Row 0 of a section is the order's heading, so line rows and rows outside the list are never
// selected.
bool OrderSelectViewController::isRowSelected(int row) const
{
    const FetchedResultsController::IndexPath path = m_model->indexPathForRow(row);
    if (!path.isValid() || path.row != 0)
        return false;
    return m_selected.contains(RelatedOrders::orderKey(m_model->orderAt(path.section)));
}

// Toggles a heading by its selection, not by its check mark. The row may be -1, which rowForCell
// returns for a widget that is no shown cell; it counts on the model giving an invalid path for
// it.
void OrderSelectViewController::didSelectRow(int row)
{
    const FetchedResultsController::IndexPath path = m_model->indexPathForRow(row);
    // A line row's selection does nothing.
    if (!path.isValid() || path.row != 0)
        return;
    if (isRowSelected(row))
        rmvFromOrder(path.section);
    else
        addToOrder(path.section);
}

// Selects the heading first, then looks for a record and writes one only if there is none. For an
// order recorded on an earlier visit, the first tap shows the message and leaves the heading
// selected; the second tap reaches rmvFromOrder and deletes that record.
void OrderSelectViewController::addToOrder(int section)
{
    AppDelegate* app = AppDelegate::shared();
    const Order order = m_model->orderAt(section);
    if (app == nullptr || order.isNull())
        return;
    const QString key = RelatedOrders::orderKey(order);
    // The heading is selected either way; only a new record gets the check mark.
    m_selected.insert(key);
    ManagedObjectContext& context = *app->managedObjectContext();
    bool ok = false;
    const bool recorded = RelatedOrders::isRecorded(context, key, &ok);
    // A failed lookup stops here as well: without a sure answer, writing could record the same
    // order twice.
    if (!ok || recorded) {
        if (recorded)
            ScreenRoutines::basicMessage(this, u"Order Found"_s, u"Order Already Added"_s, u"OK"_s);
        else
            app->storeStack().reportFailure(StoreStack::Failure::Read);
        tableView->reloadData();
        return;
    }
    if (RelatedOrders::record(context, order))
        checkedCell.append(key);
    else
        app->storeStack().reportFailure(StoreStack::Failure::Save);
    updateCount();
    // Told before the table reloads, so that the new cells are filled from the changed check
    // state.
    m_model->checksChanged();
    tableView->reloadData();
}

// Deletes by order key, so records from earlier visits go too. If the deletion fails, the heading
// is deselected but keeps its check mark, and the next tap runs addToOrder again.
void OrderSelectViewController::rmvFromOrder(int section)
{
    AppDelegate* app = AppDelegate::shared();
    const Order order = m_model->orderAt(section);
    if (app == nullptr || order.isNull())
        return;
    const QString key = RelatedOrders::orderKey(order);
    m_selected.remove(key);
    // The check mark follows the store: it goes only with the records.
    if (RelatedOrders::remove(*app->managedObjectContext(), key))
        checkedCell.removeAll(key);
    else
        app->storeStack().reportFailure(StoreStack::Failure::Save);
    updateCount();
    m_model->checksChanged();
    tableView->reloadData();
}

void OrderSelectViewController::updateCount()
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr || lbl_total_orders_count == nullptr)
        return;
    // Left as it was when the store cannot count.
    if (const std::optional<qint64> rows = RelatedOrders::count(*app->managedObjectContext())) {
        lbl_total_orders_count->setText(QString::number(*rows));
        lbl_total_orders_count->setAccessibleName(lbl_total_orders_count->text());
    }
}

void OrderSelectViewController::completeORDER()
{
    if (NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void OrderSelectViewController::searchEditingBegan()
{
    searchBar->setShowsCancelButton(true, true);
}

// The text is emptied before the rebuild, because the new request is made from whatever the search
// bar holds at that moment.
void OrderSelectViewController::searchCancelled()
{
    searchBar->setText(QString());
    searchBar->setShowsCancelButton(false, true);
    searchBar->endEditing();
    rebuildResultSet();
}
