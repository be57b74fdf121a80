/*
 * Runs the screen for one HCP, from drawing its table to starting a request. rebuildTable draws
 * from moDATAHCP, the two history lists and their counters, so a change to those shows only after
 * it runs again. A tap on a history placeholder goes through didSelectRow to tapPlaceholder, which
 * sends the request in the background; historyLoaded then stores the rows and redraws. Each
 * history has its own loading flag, list and counter, picked by OrderHistory::Kind. For the bar's
 * buttons, shouldPerformSegueWithIdentifier can refuse a segue or put the request-type sheet
 * first, and prepareForSegue sets up or cancels what follows.
 */
#include "hcp/HcpDetailController.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpAdditionalDetails.h"
#include "hcp/HcpDetailCell.h"
#include "hcp/HcpDetailRows.h"
#include "hcp/HcpDraftCheck.h"
#include "hcp/HcpRequestStart.h"
#include "hcp/HcpScenes.h"
#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/net/NetworkSession.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/OrientationFollower.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/TabBarControllerBase.h"
#include "sync/RequestValues.h"

#include <QAction>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr std::chrono::milliseconds overlayEndDelay{400};

// The cell identifiers, view tags and texts in which the two histories differ, so that
// rebuildTable, didSelectRow and tapPlaceholder can share one path for both.
struct HistoryCells
{
    const char* placeholder;
    const char* header;
    const char* line;
    int placeholderTag;
    int dateTag;
    int numberTag;
    int statusTag;
    int daysTag;
    int daysAgoTag;
    int nameTag;
    int quantityTag;
    const char* placeholderText;
    const char* loadingText;
};

// The initialisers are positional and follow the field order above: 111 tags the placeholder, 101
// to 105 the date, number, status, days and "Days Ago" labels, 201 the name and 202 the quantity.
// A field moved in the struct must move here and in kPolCells too.
constexpr HistoryCells kOrderCells{
    "_typeD", "_showOrdHeader",       "_showOrdDetail",   111, 101, 102, 103, 104, 105, 201,
    202,      "Show Previous Orders", "Loading Orders..."};
constexpr HistoryCells kPolCells{
    "_typeE", "_showPolOrdHeader",        "_showPolOrdDetail",    121, 131, 132, 133, 134, 135, 231,
    232,      "Show Previous POL Orders", "Loading POL Orders..."};

const HistoryCells& cellsOf(OrderHistory::Kind kind)
{
    return kind == OrderHistory::Kind::Orders ? kOrderCells : kPolCells;
}
} // namespace

HcpDetailController::HcpDetailController(QWidget* parent)
    : ViewController(parent)
    , m_orientationFollower(new OrientationFollower(this))
{
    setAccessibleName(QStringLiteral("HCP Details"));
    // The screen takes its new size only after the window's resize has been handled.
    connect(
        m_orientationFollower, &OrientationFollower::turned, this,
        [this](int from) { didRotateFromInterfaceOrientation(from); }, Qt::QueuedConnection);
}

HcpDetailController::~HcpDetailController() = default;

void HcpDetailController::viewDidLoad()
{
    setTitle(localized(u"HCP Details"_s));
    navigationItem()->setTitle(localized(u"HCP Details"_s));
    // The bar's own button back to the list, titled with the tab's name.
    auto* hcpsButton = new QAction(localized(u"HCPs"_s), this);
    connect(hcpsButton, &QAction::triggered, this, [this] {
        if (NavigationController* navigation = navigationController())
            navigation->popViewControllerAnimated(true);
    });
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftActions({hcpsButton});
    auto* additional = new QAction(localized(u"Additional Details"_s), this);
    connect(additional, &QAction::triggered, this, [this] { additionalDetailsTapped(); });
    auto* request = new QAction(localized(u"New Request"_s), this);
    connect(request, &QAction::triggered, this, [this] { requestTapped(); });
    navigationItem()->setRightActions({additional, request});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setAccessibleName(localized(u"HCP Details"_s));
    m_scroll->verticalScrollBar()->setAccessibleName(m_scroll->accessibleName());
    m_content = new QWidget(m_scroll);
    m_content->setObjectName(u"detailTable"_s);
    // The selector names the object, so the grey background applies to the table alone and not to
    // the headers and cells inside it.
    m_content->setStyleSheet(u"#detailTable { background: #f2f2f7; }"_s);
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(0, 0, 0, 24);
    m_rows->setSpacing(1);
    m_scroll->setWidget(m_content);
    layout->addWidget(m_scroll);
    // The rows need m_content and m_rows, so the first build comes after both exist; until then
    // rebuildTable returns at once.
    rebuildTable();
    setTabBarHidden(true);
}

void HcpDetailController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    ScreenRoutines::updateSyncBadge(this);
    // Hidden again here because viewWillDisappear shows the bar whenever this screen gives way,
    // and the call in viewDidLoad covers only the first showing.
    setTabBarHidden(true);
    // A turn of the device shows as a resize of the window.
    m_orientationFollower->watchWindow();
    m_orientationFollower->takeCurrentOrientation();
}

void HcpDetailController::didRotateFromInterfaceOrientation(int fromOrientation)
{
    Q_UNUSED(fromOrientation)
    // A request-type sheet on screen stays in the middle of the screen.
    if (alertController && AlertPresenter::instance().current() == alertController.get())
        alertController->setPopoverSource(
            this, ScreenRoutines::sourceRectForCenteredAlertController(this));
}

void HcpDetailController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Read again at each appearance, so a changed setting is used by the next load; tapPlaceholder
    // falls back to ServiceRequest::globalBaseUrl() while this has no value.
    globalBaseUrl = UserDefaultKeys::globalBaseUrl.read();
}

void HcpDetailController::viewWillDisappear(bool animated)
{
    setTabBarHidden(false);
    ViewController::viewWillDisappear(animated);
}

void HcpDetailController::setTabBarHidden(bool hidden)
{
    if (TabBarControllerBase* tabs = tabBarController())
        tabs->setTabBarHidden(hidden);
}

int HcpDetailController::numberOfSections() const
{
    const AppDelegate* app = AppDelegate::shared();
    return HcpDetailRows::numberOfSections(app != nullptr ? app->clientOptionShowPolOrders
                                                          : OptionalText());
}

int HcpDetailController::numberOfRowsInSection(int section) const
{
    switch (section) {
    case HcpDetailRows::NameSection:
    case HcpDetailRows::CommunicationSection:
    case HcpDetailRows::AddressSection:
        return int(HcpDetailRows::rows(section, moDATAHCP).size());
    case HcpDetailRows::OrderHistory:
        return HcpDetailRows::historyRowCount(previousOrdersRetrieved);
    case HcpDetailRows::PolOrderHistory:
        // historyRowCount never gives less than 1, so an absent POL section needs its own test to
        // report 0 rows.
        return numberOfSections() > HcpDetailRows::PolOrderHistory
                   ? HcpDetailRows::historyRowCount(previousPolOrdersRetrieved)
                   : 0;
    default:
        return 0;
    }
}

HcpDetailCell* HcpDetailController::cellAt(int section, int row) const
{
    // m_cells holds one list per section, in section order. Both indices are checked, so a pair
    // outside the table gives nullptr instead of a failed at().
    if (section < 0 || section >= m_cells.size() || row < 0 || row >= m_cells.at(section).size())
        return nullptr;
    return m_cells.at(section).at(row);
}

void HcpDetailController::rebuildTable()
{
    if (m_rows == nullptr)
        return;
    // takeAt hands over the layout item but not its widget, so both are released here; the
    // trailing stretch is an item without a widget. deleteLater keeps a widget alive until control
    // returns to the event loop, in case one of its signals is still being handled.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    m_cells.clear();
    m_headers.clear();
    // Each pass appends one entry to m_headers and one to m_cells, so that a section number is the
    // index into both; a section skipped here would shift the later ones.
    for (int section = 0; section < numberOfSections(); ++section) {
        auto* header = new QLabel(HcpDetailRows::sectionTitle(section).toUpper(), m_content);
        header->setTextFormat(Qt::PlainText);
        // A section's caption heads its rows.
        Accessibility::setRole(header, QAccessible::Heading);
        header->setStyleSheet(u"color: #a0a0a0; font-size: 13px; padding: 18px 18px 6px 18px;"_s);
        m_rows->addWidget(header);
        m_headers.append(header);
        QList<HcpDetailCell*> cells;
        // Sections 0 to 2 come straight from HcpDetailRows; this test relies on the order of its
        // Section enum.
        if (section <= HcpDetailRows::AddressSection) {
            const QString identifier =
                section == HcpDetailRows::AddressSection ? u"_typeC"_s : u"_typeA"_s;
            for (const HcpDetailRows::Row& row : HcpDetailRows::rows(section, moDATAHCP)) {
                auto* cell = new HcpDetailCell(identifier, m_content);
                if (section == HcpDetailRows::AddressSection) {
                    cell->addLabel(row.value)->setStyleSheet(u"font-size: 15px;"_s);
                } else {
                    cell->setTexts(row.label, row.value);
                }
                cells.append(cell);
            }
        } else {
            const OrderHistory::Kind kind = section == HcpDetailRows::OrderHistory
                                                ? OrderHistory::Kind::Orders
                                                : OrderHistory::Kind::PolOrders;
            const HistoryCells& names = cellsOf(kind);
            const std::optional<int>& counter = kind == OrderHistory::Kind::Orders
                                                    ? previousOrdersRetrieved
                                                    : previousPolOrdersRetrieved;
            const QList<QStringList>& stored =
                kind == OrderHistory::Kind::Orders ? storePreviousOrders : storePreviousPolOrders;
            // The same test as in HcpDetailRows::historyRowCount: no counter, or 0, gives one
            // placeholder row, so the cells agree with numberOfRowsInSection.
            if (!counter || *counter <= 0) {
                auto* cell = new HcpDetailCell(QLatin1String(names.placeholder), m_content);
                const QString text = localized(QLatin1String(names.placeholderText));
                QLabel* label = cell->addLabel(text, names.placeholderTag);
                label->setStyleSheet(u"color: #006eb4; font-size: 15px;"_s);
                // The one row a tap loads from: a press, Return or Enter does the same.
                cell->setTappable(true);
                cell->setCursor(Qt::PointingHandCursor);
                cells.append(cell);
            } else {
                for (const QStringList& values : stored) {
                    // Short rows are padded: with three values, slot(5) is an empty text and not
                    // an index out of range.
                    const auto slot = [&values](int i) {
                        return i < values.size() ? values.at(i) : QString();
                    };
                    // The columns name each value, so an empty one leaves no doubt.
                    if (slot(0) == "TYPE1"_L1) {
                        // A TYPE1 row heads an order. Its labels do not follow the slot order:
                        // slot 4 is the date, slots 1 and 2 joined are the number (A and 12 read
                        // A12), slot 3 is the status and slot 5 the days.
                        auto* cell = new HcpDetailCell(QLatin1String(names.header), m_content);
                        cell->setStyleSheet(u"QLabel { font-size: 14px; color: #1c1c1e; }"_s);
                        const QString daysAgo = localized(u"Days Ago"_s);
                        TableViewCell::setColumn(cell->addLabel(slot(4), names.dateTag, 2),
                                                 localized(u"Date"_s));
                        QLabel* number = cell->addLabel(slot(1) + slot(2), names.numberTag, 2);
                        number->setStyleSheet(u"font-weight: 600;"_s);
                        TableViewCell::setColumn(number, localized(u"Order"_s));
                        TableViewCell::setColumn(cell->addLabel(slot(3), names.statusTag, 3),
                                                 localized(u"Status"_s));
                        TableViewCell::setColumn(cell->addLabel(slot(5), names.daysTag, 1,
                                                                Qt::AlignRight | Qt::AlignVCenter),
                                                 daysAgo);
                        TableViewCell::setColumn(cell->addLabel(daysAgo, names.daysAgoTag, 1),
                                                 daysAgo);
                        cells.append(cell);
                    } else {
                        // Whatever does not start with TYPE1, an empty row included, is shown as a
                        // product line: slot 1 is the name, set in by four spaces, and slot 3 the
                        // quantity.
                        auto* cell = new HcpDetailCell(QLatin1String(names.line), m_content);
                        cell->setStyleSheet(u"QLabel { font-size: 14px; color: #6e6e73; }"_s);
                        TableViewCell::setColumn(
                            cell->addLabel(u"    "_s + slot(1), names.nameTag, 6),
                            localized(u"Product"_s));
                        TableViewCell::setColumn(cell->addLabel(slot(3), names.quantityTag, 1,
                                                                Qt::AlignRight | Qt::AlignVCenter),
                                                 localized(u"Quantity"_s));
                        cells.append(cell);
                    }
                }
            }
        }
        // The tap handler holds the indices by value. They stay right because cells are not moved
        // within a built table; a rebuild makes new cells with new connections.
        for (int row = 0; row < cells.size(); ++row) {
            HcpDetailCell* cell = cells.at(row);
            m_rows->addWidget(cell);
            connect(cell, &HcpDetailCell::tapped, this,
                    [this, section, row] { didSelectRow(section, row); });
        }
        m_cells.append(cells);
    }
    // The stretch takes the spare height below the last row; without it a short table would spread
    // its rows over the screen. The next rebuild's loop takes it out again.
    m_rows->addStretch(1);
}

void HcpDetailController::scrollToSection(int section)
{
    if (m_scroll == nullptr || section < 0 || section >= m_headers.size())
        return;
    // A header's y() is right only once the layout has placed it, which has not happened yet
    // straight after a rebuild, so the layout is forced first. The scroll bar limits the value to
    // its range, so a header near the end may stop below the top.
    m_content->adjustSize();
    if (QLayout* layout = m_content->layout())
        layout->activate();
    m_scroll->verticalScrollBar()->setValue(m_headers.at(section)->y());
}

void HcpDetailController::didSelectRow(int section, int row)
{
    // Every cell's tap lands here, and the reuse identifier decides what it means: _typeD loads
    // the orders, _typeE the POL orders, and the rest do nothing.
    const HcpDetailCell* cell = cellAt(section, row);
    if (cell == nullptr)
        return;
    if (cell->reuseIdentifier() == QLatin1String(kOrderCells.placeholder))
        tapPlaceholder(OrderHistory::Kind::Orders);
    else if (cell->reuseIdentifier() == QLatin1String(kPolCells.placeholder))
        tapPlaceholder(OrderHistory::Kind::PolOrders);
}

void HcpDetailController::retrievePreviousOrders()
{
    tapPlaceholder(OrderHistory::Kind::Orders);
}

void HcpDetailController::retrievePolPreviousOrders()
{
    tapPlaceholder(OrderHistory::Kind::PolOrders);
}

bool HcpDetailController::isLoading(OrderHistory::Kind kind) const
{
    return kind == OrderHistory::Kind::Orders ? m_loadingOrders : m_loadingPolOrders;
}

void HcpDetailController::tapPlaceholder(OrderHistory::Kind kind)
{
    // One call per tap: a second tap while the first load runs does nothing.
    if (isLoading(kind))
        return;
    // A result of 0 is taken as no connection. The test comes before the loading flag is set, so
    // after this message the placeholder can be tapped again.
    if (CheckingInternet::doDeepCheckingInternetService(false) == 0) {
        ScreenRoutines::basicMessage(this, u"No internet connection"_s,
                                     u"Internet connection is required to view reporting"_s,
                                     u"OK"_s);
        return;
    }
    // The overlay is this screen's: should the screen go before its load ends the overlay, the
    // overlay ends with it.
    StatusOverlay::showWithStatus(localized(QLatin1String(cellsOf(kind).loadingText)), this);
    (kind == OrderHistory::Kind::Orders ? m_loadingOrders : m_loadingPolOrders) = true;
    (kind == OrderHistory::Kind::Orders ? storePreviousOrders : storePreviousPolOrders).clear();

    // The request is made here (the cookie is read on this thread); only the wait runs apart.
    const QString baseUrl = globalBaseUrl ? *globalBaseUrl : ServiceRequest::globalBaseUrl();
    const NetworkRequest request =
        OrderHistory::request(kind, baseUrl, moDATAHCP.identitymanagerid());
    // The work function holds its own copy of the request and touches no member of the screen; the
    // lists, counters and widgets are changed only from the second function, through
    // historyLoaded.
    MainQueue::runInBackground(
        [request] { return NetworkSession::sendSynchronousDataTaskWithRequest(request); }, this,
        [this, kind](const NetworkResult& result) {
            historyLoaded(kind, OrderHistory::judge(result, Clock::now(), Clock::timeZone()));
        });
}

void HcpDetailController::historyLoaded(OrderHistory::Kind kind, const OrderHistory::Result& result)
{
    // The loading flag falls first, whatever the outcome, so a load that ended without rows can be
    // started again from the placeholder, which stays because nothing is rebuilt.
    const bool orders = kind == OrderHistory::Kind::Orders;
    (orders ? m_loadingOrders : m_loadingPolOrders) = false;
    std::optional<int>& counter = orders ? previousOrdersRetrieved : previousPolOrdersRetrieved;
    if (result.outcome == OrderHistory::Outcome::EndedSession) {
        ScreenRoutines::showEndedSessionAlert(this);
    } else if (result.outcome == OrderHistory::Outcome::Rows && !result.rows.isEmpty()) {
        QList<QStringList>& stored = orders ? storePreviousOrders : storePreviousPolOrders;
        // The placeholder goes; each row counts as it is added.
        for (const QStringList& row : result.rows) {
            // From no value, three rows take the counter to 1, 2 and 3, and historyRowCount then
            // reports 3. An empty result does not get here, which leaves the counter without a
            // value for the timer below to see.
            stored.append(row);
            counter = counter.value_or(0) + 1;
        }
        rebuildTable();
    }
    QPointer<HcpDetailController> self(this);
    // The counter is read when the 400 ms have passed, not now, and through self, since the screen
    // may be gone by then. A counter with a value closes the overlay plainly; without one the
    // no-records message is shown.
    QTimer::singleShot(overlayEndDelay, this, [self, orders] {
        if (!self)
            return;
        const std::optional<int>& shown =
            orders ? self->previousOrdersRetrieved : self->previousPolOrdersRetrieved;
        if (shown)
            ScreenRoutines::dismiss();
        else
            ScreenRoutines::dismissNoRecords(ScreenRoutines::Wording::DashboardAndDetail);
    });
}

bool HcpDetailController::requestTapped()
{
    return triggerSegueFromControl(HcpScenes::createOrderFromHcp, this);
}

bool HcpDetailController::additionalDetailsTapped()
{
    return triggerSegueFromControl(HcpScenes::additionalHcp, this);
}

bool HcpDetailController::shouldPerformSegueWithIdentifier(const QString& identifier,
                                                           QObject* sender)
{
    Q_UNUSED(sender)
    if (identifier != HcpScenes::createOrderFromHcp)
        return true;
    // The draft test comes before the request type is asked for, so a refused HCP never gets as
    // far as the sheet. Returning false stops the segue.
    if (!HcpDraftCheck::draftsInProgress(moDATAHCP.shiptoaddressid()).isEmpty()) {
        HcpDraftCheck::showRefusal(this);
        return false;
    }
    // The segue is held back here; the sheet's Delivery or Disbursement action performs it later,
    // once the mode is set.
    if (HcpRequestStart::asksForRequestType()) {
        presentRequestTypeSheet();
        return false;
    }
    return true;
}

void HcpDetailController::presentRequestTypeSheet()
{
    // The sheet is kept in a member so that didRotateFromInterfaceOrientation can find it and
    // centre it again; each action clears the member when the choice is made.
    alertController = AlertController::create(localized(u"Select Request Type:"_s),
                                              localized(u"Please click to select request type."_s),
                                              AlertController::Style::ActionSheet);
    // The actions hold a QPointer because the sheet is handed to AlertPresenter and a choice may
    // come after the screen is gone; it then does nothing.
    QPointer<HcpDetailController> self(this);
    alertController->addAction(
        localized(u"Delivery"_s), AlertController::Action::Style::Default, [self] {
            if (!self)
                return;
            self->alertController.reset();
            // A delivery: no mode left from an earlier disbursement.
            if (AppDelegate* app = AppDelegate::shared())
                app->globalMode.reset();
            self->performSegueWithIdentifier(HcpScenes::createOrderFromHcp, self);
        });
    alertController->addAction(
        localized(u"Disbursement"_s), AlertController::Action::Style::Default, [self] {
            if (!self)
                return;
            self->alertController.reset();
            // Set before the segue is performed, so that whatever the segue starts already finds
            // the mode. Cancel, in contrast, leaves globalMode as it was.
            if (AppDelegate* app = AppDelegate::shared())
                app->globalMode = u"DISBURSEMENT"_s;
            self->performSegueWithIdentifier(HcpScenes::createOrderFromHcp, self);
        });
    alertController->addAction(localized(u"Cancel"_s), AlertController::Action::Style::Cancel,
                               [self] {
                                   if (self)
                                       self->alertController.reset();
                               });
    // In the middle of the screen, without an arrow.
    alertController->setPopoverSource(this,
                                      ScreenRoutines::sourceRectForCenteredAlertController(this));
    AlertPresenter::instance().present(alertController);
}

void HcpDetailController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    Q_UNUSED(sender)
    ScreenRoutines::updateSyncBadge(this);
    const bool request = segue.identifier() == HcpScenes::createOrderFromHcp;
    // A request's preparation asks the gate with a probe itself; one probe is enough.
    if (!request)
        CheckingInternet::doDeepCheckingInternetService(true);
    if (segue.identifier() == HcpScenes::additionalHcp) {
        if (auto* details = qobject_cast<HcpAdditionalDetails*>(segue.destinationViewController()))
            details->currentHCPINFOEXT = currentHCPINFO;
    }
    // The order values are cleared before HcpRequestStart::prepare runs, so that the clearing
    // cannot wipe what prepare sets up. If prepare returns false the request segue is cancelled,
    // but the values stay cleared.
    RequestValues::clearOrderValues(RequestValues::Caller::HcpDetail);
    if (request && !HcpRequestStart::prepare(this, moDATAHCP))
        segue.cancel();
}
