/*
 * Shows the stored orders as cards, filters them by status and search text, and opens the request
 * form or the call report. Scope and text live in the search bar; a change of filter drops the
 * result set, and reloadData fetches a new one and hands it to the model and the table. Opening
 * goes from a card's button through goToDetails to prepareForSegue, which finds the order again
 * through the button and may cancel. The steps in appearanceSteps run both when the screen appears
 * and when a screen above it unwinds.
 */
#include "orders/OrderViewController.h"

#include "app/AppDelegate.h"
#include "app/PropertyAttachment.h"
#include "app/UserDefaultKeys.h"
#include "net/OfflineBar.h"
#include "net/ScreenRoutines.h"
#include "orders/CallReportViewController.h"
#include "orders/MESegmentedControl.h"
#include "orders/OrderCell.h"
#include "orders/OrderDuplicates.h"
#include "orders/OrderListModel.h"
#include "orders/OrderListQuery.h"
#include "orders/OrderRequestPreparation.h"
#include "orders/OrderScenes.h"
#include "orders/OrderTableView.h"
#include "orders/RequestFormInputs.h"
#include "orders/RequestTypeSheet.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/ViewTags.h"
#include "store/OrderVocabulary.h"
#include "store/SharedFetches.h"
#include "store/StoreStack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Index of the sixth scope, counted from 0 in the order of the titles in buildViews; it must
// change with that list.
constexpr int kDraftSegment = 5;
constexpr int kBottomInset = 25;
} // namespace

OrderViewController::OrderViewController(QWidget* parent)
    : ViewController(parent)
{
    setAccessibleName(u"Orders"_s);
}

// The observer added in viewWillAppear captures this object, so it must be gone before the object
// is.
OrderViewController::~OrderViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Gives the value taken over in viewDidLoad; a later change in the application object does not
// reach it.
QString OrderViewController::passPhrase() const
{
    return textOrEmpty(storagePivot);
}

void OrderViewController::viewDidLoad()
{
    AppDelegate* app = AppDelegate::shared();
    // Must come first: the steps after it use the bars, the title label and the table without
    // checking that they exist.
    buildViews();
    // 1-5: the search bar, the colours, the title, the appearance and the scope buttons.
    applyAppearance();
    titleBar->setText(localized(u"Orders"_s));
    titleBar->setAccessibleName(titleBar->text());
    setTitle(titleBar->text());
    const OptionalText client = app != nullptr ? app->globalClientName : OptionalText();
    searchBar->setScopeButtonTitles(OrderListQuery::scopeButtonTitles(client));
    // The segment keeps its place and is only disabled, so the numbers of the other scopes stay
    // the same for each client.
    segmentBar->setEnabledForSegmentAtIndex(!OrderListQuery::hidesDraftScope(client),
                                            kDraftSegment);

    // 6: the result set, the inset below the last card, the rows.
    fetchedResultsController();
    tableView->setBottomInset(kBottomInset);
    reloadData();

    // 7: segment 0 is badged until the screen goes.
    segmentedControl->setBadgeNumber(1, 0);

    // 8: the data-file pass phrase and the postal-area fetch. Reachability is observed from
    // the first appearance (9): the tab bar makes its screens before anyone signs in, and a
    // screen never shown must not probe the server at each change.
    if (app != nullptr)
        storagePivot = app->storagePivot;
    territoryFetchRequest = SharedFetches::territoryFsaRequest();
}

void OrderViewController::buildViews()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The style sheets set in applyAppearance find the widgets by their object names, so the names
    // here and the selectors there must agree.
    topnavbar = new QWidget(this);
    topnavbar->setObjectName(u"topnavbar"_s);
    topnavbar->setAttribute(Qt::WA_StyledBackground, true);
    topnavbar->setFixedHeight(52);
    auto* bar = new QHBoxLayout(topnavbar);
    bar->setContentsMargins(14, 6, 14, 6);
    segmentedControl = new MESegmentedControl({localized(u"Orders"_s)}, topnavbar);
    segmentedControl->setAccessibleName(localized(u"Orders"_s));
    segmentedControl->setSelectedSegmentIndex(0);
    segmentedControl->setFixedSize(120, 30);
    titleBar = new QLabel(topnavbar);
    titleBar->setObjectName(u"titleBar"_s);
    titleBar->setAlignment(Qt::AlignCenter);
    titleBar->setTextFormat(Qt::PlainText);
    newRequestButton = new QPushButton(localized(u"New Request"_s), topnavbar);
    newRequestButton->setObjectName(u"newRequest"_s);
    newRequestButton->setAccessibleName(newRequestButton->text());
    newRequestButton->setCursor(Qt::PointingHandCursor);
    newRequestButton->setAutoDefault(false);
    // The tag is how shouldPerformSegueWithIdentifier recognises this button as the one that may
    // open the request type sheet.
    ViewTags::setTag(newRequestButton, OrderScenes::newRequestTag);
    bar->addWidget(segmentedControl);
    bar->addWidget(titleBar, 1);
    bar->addWidget(newRequestButton);
    column->addWidget(topnavbar);

    // The position of a title is the scope number handed on to the fetch request, so the order
    // here is not just a matter of looks.
    QStringList scopes;
    for (const char* title : {"All", "In Progress", "On Hold", "Shipped", "Cancelled", "**Draft**"})
        scopes.append(localized(QLatin1String(title)));
    auto* scopeRow = new QWidget(this);
    scopeRow->setObjectName(u"scopeRow"_s);
    scopeRow->setAttribute(Qt::WA_StyledBackground, true);
    auto* scopeLayout = new QHBoxLayout(scopeRow);
    scopeLayout->setContentsMargins(14, 12, 14, 8);
    segmentBar = new MESegmentedControl(scopes, scopeRow);
    segmentBar->setAccessibleName(localized(u"Order status"_s));
    segmentBar->setSelectedSegmentIndex(OrderListQuery::All);
    segmentBar->setFixedHeight(30);
    scopeLayout->addWidget(segmentBar);
    column->addWidget(scopeRow);

    searchBar = new SearchBar(this);
    searchBar->setShowsCancelButton(false);
    searchBar->setShowsScopeBar(false);
    searchBar->textField()->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    column->addWidget(searchBar);

    tableView = new OrderTableView(this);
    tableView->setAccessibleName(localized(u"Orders"_s));
    tableView->verticalScrollBar()->setAccessibleName(tableView->accessibleName());
    m_model = new OrderListModel(this);
    tableView->setModel(m_model);
    AccessibleRows::install(tableView);
    for (const QString& identifier :
         {OrderScenes::topHeaderCell, OrderScenes::lineItemCell, OrderScenes::summaryCell}) {
        tableView->registerCell(identifier, [this, identifier](QWidget* parent) -> QWidget* {
            auto* cell = new OrderCell(identifier, parent);
            // The row the cell covers, not the one under its place: a cell made as its row
            // scrolls into view is placed only at the next layout.
            connect(cell, &OrderCell::tapped, this,
                    [this, cell] { didSelectRow(tableView->rowForCell(cell)); });
            // Only a cell that has a details button gets this connection; for the others the
            // pointer is null.
            if (QPushButton* button = cell->viewDetailsButton())
                connect(button, &QPushButton::clicked, this,
                        [this, button] { goToDetails(button); });
            return cell;
        });
    }
    // The static cast relies on each factory above returning an OrderCell.
    tableView->setCellConfigurer(
        [this](QWidget* cell, int row) { configureCell(static_cast<OrderCell*>(cell), row); });
    column->addWidget(tableView, 1);

    offlineBar = new OfflineBar(this);
    column->addWidget(offlineBar);

    connectSegue(newRequestButton, OrderScenes::newOrderSegue);
    // Both segmented controls report to the same slot, which tells them apart by the sender.
    connect(segmentBar, &SegmentedControl::valueChanged, this,
            &OrderViewController::segmentClicked);
    connect(segmentedControl, &SegmentedControl::valueChanged, this,
            &OrderViewController::segmentClicked);
    connect(searchBar, &SearchBar::editingBegan, this, &OrderViewController::searchEditingBegan);
    connect(searchBar, &SearchBar::editingEnded, this, &OrderViewController::searchEditingEnded);
    connect(searchBar, &SearchBar::searchButtonClicked, this,
            &OrderViewController::rebuildResultSet);
    connect(searchBar, &SearchBar::cancelButtonClicked, this,
            &OrderViewController::searchCancelled);
    connect(searchBar, &SearchBar::selectedScopeButtonIndexDidChange, this,
            &OrderViewController::scopeChanged);
}

void OrderViewController::applyAppearance()
{
    // The bars in the environment's colour, not translucent.
    const QColor bars = AppDelegate::barColourForEnvironment(BundleInfo::environment());
    topnavbar->setStyleSheet(
        u"#topnavbar { background: %1; } #titleBar { color: white; font-size: 18px; "
        "font-weight: 600; } #newRequest { color: white; background: transparent; border: 1px "
        "solid white; border-radius: 6px; padding: 4px 12px; font-size: 15px; }"_s.arg(
            bars.name()));
    // The row around the status segments has no member of its own, so it is reached as their
    // parent.
    if (QWidget* scopeRow = segmentBar->parentWidget())
        scopeRow->setStyleSheet(u"#scopeRow { background: %1; }"_s.arg(bars.name()));
    searchBar->setBarTintColour(bars);
    searchBar->setPlaceholder(localized(u"Search By Order # or HCP Name"_s));
    // The text field white with black text and a grey placeholder; the bar's buttons white;
    // segmented controls white with black titles when selected.
    searchBar->setTextFieldColours(Qt::white, NamedColours::colour(u"custom-black-universal"_s),
                                   NamedColours::colour(u"custom-gray-universal"_s));
    searchBar->setButtonTitleColour(NamedColours::colour(u"custom-white-universal"_s));
    // The search bar's own scope buttons are styled with the other two, as they offer the same
    // choice as the status segments.
    for (SegmentedControl* control :
         {static_cast<SegmentedControl*>(segmentBar),
          static_cast<SegmentedControl*>(segmentedControl), searchBar->scopeBar()}) {
        control->setTintColour(Qt::white);
        control->setSelectedTitleColour(Qt::black);
    }
}

void OrderViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The screen has a bar of its own; the tab holder is made before the tab bar exists.
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    if (TabBarControllerBase* tabs = tabBarController())
        tabs->setTabBarHidden(false);
    // This method runs at each appearance; the flag keeps the observer from being added a second
    // time.
    if (!m_observingReachability) {
        m_observingReachability = true;
        AppDelegate* app = AppDelegate::shared();
        NotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(ReachabilityMonitor::changedNotification),
            app != nullptr ? app->mainReachability : nullptr,
            [this](const Notification&) { reachabilityChanged(); });
    }
    appearanceSteps();
}

// Duplicates are removed before the badges and the list are brought up to date, so that the count
// and the cards reflect the cleaned store. Reloading here reuses an existing result set; the
// filter is not fetched anew.
void OrderViewController::appearanceSteps()
{
    globalBaseUrl = UserDefaultKeys::globalBaseUrl.read();
    RemoveDuplicates();
    updateDraftBadge();
    ScreenRoutines::updateSyncBadge(this);
    updateUIWithReachability(false);
    reloadData();
}

// The badge was set once, in viewDidLoad, so a later appearance does not bring it back by itself.
void OrderViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    segmentedControl->clearBadges();
}

void OrderViewController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    // Qt can send a resize before viewDidLoad has built the views.
    if (searchBar == nullptr)
        return;
    // At any resize, a turn of the device among them: the bar fits again and a sheet on screen
    // is centred again.
    searchBar->sizeToFit();
    // Only the sheet this screen presented is moved; another alert that happens to be on screen is
    // left alone.
    if (alertController && AlertPresenter::instance().current() == alertController.get())
        alertController->setPopoverSource(
            this, ScreenRoutines::sourceRectForCenteredAlertController(this));
    searchBar->setPlaceholder(localized(u"Search By Order # or HCP Name"_s));
}

// Makes the result set on first use from the search bar's scope and text and keeps it until
// rebuildResultSet. Returns null without an application object. A failed fetch still leaves a
// controller behind, so later reloads do not fetch or report again.
FetchedResultsController* OrderViewController::fetchedResultsController()
{
    if (m_fetchedResultsController)
        return m_fetchedResultsController.get();
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return nullptr;
    // The picker of related orders uses the same cache name with another request, so what it left
    // there must not be read back for this one.
    FetchedResultsController::deleteCacheWithName(OrderListQuery::cacheName());
    managedObjectContext = app->managedObjectContext();
    // Without a search bar the request falls back to scope 0 and no text, so the method can be
    // called before the views are built.
    const int scope = searchBar != nullptr ? searchBar->selectedScopeButtonIndex() : 0;
    const QString text = searchBar != nullptr ? searchBar->text() : QString();
    m_fetchedResultsController = std::make_unique<FetchedResultsController>(
        managedObjectContext, OrderListQuery::fetchRequest(scope, text), QString(),
        OrderListQuery::cacheName());
    m_fetchedResultsController->setFetchesInBatches(true);
    // A store change reloads the whole list: sections are orders, not the result's sections.
    connect(m_fetchedResultsController.get(), &FetchedResultsController::contentChanged, this,
            &OrderViewController::reloadData);
    // A failed fetch: the list stays empty and the user is told; nothing is changed.
    if (!m_fetchedResultsController->performFetch())
        app->storeStack().reportFailure(StoreStack::Failure::Read);
    return m_fetchedResultsController.get();
}

// The way a changed scope or text takes effect. Destroying the old controller also ends its
// contentChanged connection, and the reload must follow at once so that the model is given the new
// controller.
void OrderViewController::rebuildResultSet()
{
    FetchedResultsController::deleteCacheWithName(OrderListQuery::cacheName());
    m_fetchedResultsController.reset();
    reloadData();
}

// Gives the model its controller before the table reloads, as the new cells read their texts from
// the model. It is also the slot for store changes, so it does nothing until there is a table.
void OrderViewController::reloadData()
{
    if (tableView == nullptr)
        return;
    AppDelegate* app = AppDelegate::shared();
    m_model->setController(fetchedResultsController(),
                           app != nullptr ? app->managedObjectContext() : nullptr);
    tableView->reloadData();
}

// Fills a cell according to its kind of row. The section number finds the order, since each
// section is one order, and an order that is no longer there leaves the cell as it is.
void OrderViewController::configureCell(OrderCell* cell, int row)
{
    const FetchedResultsController::IndexPath path = m_model->indexPathForRow(row);
    const Order order = m_model->orderAt(path.section);
    if (order.isNull())
        return;
    // The texts shown are the ones the row reads out.
    const QStringList texts = m_model->rowTexts(row);
    switch (m_model->kindOfRow(row)) {
    case OrderListModel::RowKind::Heading:
        cell->setTexts({OrderCell::headingDateTag, OrderCell::headingNameTag}, texts);
        break;
    case OrderListModel::RowKind::Line:
        cell->setTexts({OrderCell::lineProductTag, OrderCell::lineQuantityTag}, texts);
        break;
    case OrderListModel::RowKind::Summary: {
        cell->setTexts({OrderCell::summaryStatusTag}, texts);
        // Relies on the summary prototype having a details button; the other kinds of row do not
        // come here.
        QPushButton* button = cell->viewDetailsButton();
        button->setText(localized(u"View Details"_s));
        button->setAccessibleName(button->text());
        // The order itself, not its position: a store change may shift the rows.
        PropertyAttachment::setProperty(button, QVariant::fromValue<ManagedObject>(order));
        break;
    }
    }
}

// A tap on a card's row acts like a press of its details button, so rows without that button do
// nothing. A row of -1, from a cell that is no longer shown, has no entry in the table and ends at
// the null check.
void OrderViewController::didSelectRow(int row)
{
    auto* cell = qobject_cast<OrderCell*>(tableView->cellForRow(row));
    if (cell == nullptr)
        return;
    if (auto* button =
            qobject_cast<QAbstractButton*>(ViewTags::viewWithTag(cell, OrderCell::viewDetailsTag)))
        goToDetails(button);
}

// Turns a button back into the order attached to it in configureCell. Any other sender, a button
// without an order and an order deleted since then all give a null order, so callers need only one
// check.
Order OrderViewController::orderOfButton(const QObject* sender)
{
    const auto* button = qobject_cast<const QAbstractButton*>(sender);
    if (button == nullptr)
        return Order();
    const Order order(PropertyAttachment::property(button).value<ManagedObject>());
    return order.isNull() || order.isDeleted() ? Order() : order;
}

void OrderViewController::goToDetails(QAbstractButton* sender)
{
    const Order order = orderOfButton(sender);
    if (order.isNull())
        return;
    // The status alone picks the screen here. The button travels along as the sender, because
    // prepareForSegue reads the order from it again.
    performSegueWithIdentifier(order.status() == OrderVocabulary::statusCallReport()
                                   ? OrderScenes::callReportSegue
                                   : OrderScenes::viewOrderDetailsSegue,
                               sender);
}

// Choosing the third status segment, index 2, sets scope 2 in the search bar, and the rebuild then
// makes its request with scope 2. The search bar must be set first, because the fetch reads the
// scope there and not from the segments.
void OrderViewController::segmentClicked()
{
    // The status segments show the same scopes as the search bar's buttons.
    if (sender() == segmentBar) {
        const int index = segmentBar->selectedSegmentIndex();
        // The client decides the search bar's titles, so an index is passed on only if there is a
        // scope button for it.
        if (index >= 0 && index < searchBar->scopeButtonTitles().size())
            searchBar->setSelectedScopeButtonIndex(index);
    }
    rebuildResultSet();
}

// The opposite direction: the search bar already holds the new scope, so only the status segments
// have to follow before the rebuild.
void OrderViewController::scopeChanged(int index)
{
    segmentBar->setSelectedSegmentIndex(index);
    rebuildResultSet();
}

// The scope buttons are shown only while editing, so the bar's height is worked out again after
// they appear.
void OrderViewController::searchEditingBegan()
{
    searchBar->setShowsScopeBar(true);
    ScreenRoutines::fnResizeTableViewHeaderHeight(searchBar, searchBar);
    searchBar->sizeToFit();
    searchBar->setShowsCancelButton(true, true);
}

void OrderViewController::searchEditingEnded()
{
    searchBar->setShowsScopeBar(false);
    searchBar->sizeToFit();
    searchBar->setShowsCancelButton(false);
    // A range from 0 to QWIDGETSIZE_MAX is Qt's state without limits; it lifts any fixed height so
    // that the bar can shrink again.
    searchBar->setMinimumHeight(0);
    searchBar->setMaximumHeight(QWIDGETSIZE_MAX);
}

// Clears the text but not the scope, so the list returns to all orders of the chosen status. The
// text must be empty before the rebuild reads it.
void OrderViewController::searchCancelled()
{
    searchBar->setText(QString());
    searchBar->setShowsCancelButton(false, true);
    searchBar->endEditing();
    rebuildResultSet();
}

void OrderViewController::reachabilityChanged()
{
    AppDelegate* app = AppDelegate::shared();
    hostReachability = app != nullptr ? app->mainReachability : nullptr;
    OfflineBar::reachabilityChanged(this);
}

int OrderViewController::updateUIWithReachability(bool deepCheck)
{
    return OfflineBar::updateUIWithReachability(this, deepCheck);
}

// Returns what the duplicate removal reports, or 0 when there is no application object and nothing
// was done.
int OrderViewController::RemoveDuplicates()
{
    AppDelegate* app = AppDelegate::shared();
    return app != nullptr ? OrderDuplicates::RemoveDuplicates(*app->managedObjectContext()) : 0;
}

void OrderViewController::updateDraftBadge()
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    FetchRequest drafts(Order::entityName());
    drafts.setPredicate(Predicate::equal(u"status"_s, OrderVocabulary::statusDraft()));
    // Tells a true count of 0 from a failed one; after a failure the badge is left as it was.
    bool ok = false;
    const qint64 count = app->managedObjectContext()->countForFetchRequest(drafts, &ok);
    // Only an empty count changes the badge: it goes.
    if (ok && count == 0)
        segmentBar->setBadgeNumber(0, kDraftSegment);
}

// The two unwind targets have nothing of their own to do; unwindForSegue does the shared work
// after either.
void OrderViewController::return_() {}

void OrderViewController::unwindToOrderView() {}

void OrderViewController::unwindForSegue(StoryboardSegue& segue)
{
    if (segue.identifier() == OrderScenes::unwindToOrderViewSegue)
        unwindToOrderView();
    else
        return_();
    // The screen above covered the list: it comes back as after any appearance.
    appearanceSteps();
}

// Holds back a new request when the client can disburse, so that the user first chooses its type.
// The false answer stops this segue only; the sheet's handlers start it again once a choice is
// made. Other segues and other senders pass.
bool OrderViewController::shouldPerformSegueWithIdentifier(const QString& identifier,
                                                           QObject* sender)
{
    AppDelegate* app = AppDelegate::shared();
    const auto* control = qobject_cast<const QWidget*>(sender);
    if (identifier == OrderScenes::newOrderSegue && control != nullptr &&
        ViewTags::tag(control) == OrderScenes::newRequestTag && app != nullptr &&
        app->globalClientOptionCanDisburse == u"YES"_s) {
        presentRequestTypeSheet();
        return false;
    }
    return true;
}

void OrderViewController::presentRequestTypeSheet()
{
    // The sheet's handlers may run after this screen is gone, and the guarded pointer is then
    // null, so they do nothing.
    QPointer<OrderViewController> self(this);
    const auto start = [self](const OptionalText& mode) {
        if (!self)
            return;
        self->alertController.reset();
        // Set before the segue starts, so that the choice is in place when prepareForSegue runs.
        if (AppDelegate* app = AppDelegate::shared())
            app->globalMode = mode;
        // The controller is passed as sender in place of the button, since the tag test in
        // shouldPerformSegueWithIdentifier is meant to catch the button.
        self->performSegueWithIdentifier(OrderScenes::newOrderSegue, self);
    };
    // The first two handlers start the request, one with no mode and one with the disbursement
    // mode; the third only lets go of the sheet and leaves the mode as it was.
    alertController = RequestTypeSheet::make([start] { start(OptionalText()); },
                                             [start] { start(u"DISBURSEMENT"_s); },
                                             [self] {
                                                 if (self)
                                                     self->alertController.reset();
                                             });
    alertController->setPopoverSource(this,
                                      ScreenRoutines::sourceRectForCenteredAlertController(this));
    AlertPresenter::instance().present(alertController);
}

// Readies the destination before it is shown and cancels the segue if that cannot be done. A new
// request needs no sender; the other two segues need the card's button, from which the order is
// read. An identifier that is none of these three passes after the common first step.
void OrderViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    OrderRequestPreparation::commonFirstStep();
    const QString identifier = segue.identifier();
    if (identifier == OrderScenes::newOrderSegue) {
        if (!OrderRequestPreparation::prepareNewRequest(this, passPhrase()))
            segue.cancel();
        return;
    }
    if (identifier != OrderScenes::viewOrderDetailsSegue &&
        identifier != OrderScenes::callReportSegue)
        return;
    const Order order = orderOfButton(sender);
    if (order.isNull()) {
        // The order is gone since its card was made.
        segue.cancel();
        return;
    }
    if (identifier == OrderScenes::callReportSegue) {
        if (auto* view = qobject_cast<CallReportViewController*>(segue.destinationViewController()))
            view->setCallReport(order);
        return;
    }
    // Draft or not is decided by the project code here, not by the status that goToDetails and the
    // badge use. A draft is prepared with the pass phrase and may be refused; any other order is
    // opened for viewing.
    if (order.projectcode() == OrderVocabulary::projectCodeDraft()) {
        if (!OrderRequestPreparation::prepareDraft(this, order, passPhrase(), &fsaFoundList)) {
            segue.cancel();
            return;
        }
    } else {
        OrderRequestPreparation::prepareView();
    }
    ViewController* destination = segue.destinationViewController();
    // The segue leads to the navigation controller around the form, so the form is taken from the
    // top of its stack; a destination without such a wrapper is used directly.
    if (auto* navigation = qobject_cast<NavigationController*>(destination))
        destination = navigation->topViewController();
    // The form is reached through the RequestFormInputs interface, so this screen does not depend
    // on the form's class. It comes last, after the preparation that could still have cancelled
    // the segue.
    OrderRequestPreparation::handOver(dynamic_cast<RequestFormInputs*>(destination), order);
}
