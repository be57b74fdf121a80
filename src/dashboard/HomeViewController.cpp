/*
 * Runs the Home screen: ring graphs counting orders by status above a product table filled from
 * the server. Connectivity steers the flow: updateHomeUIWithReachability() asks for a status and
 * queues applyDisplayState(), which shows or hides the table, lays the screen out and restarts the
 * animation. Replies go through m_products, which feeds tableView, and the selected segment is
 * mirrored in the app delegate for the cells. doLayoutForOrientation() builds new graphs at zero,
 * so startAnimation() has to follow it. Service calls return only with their result, hence the
 * overlay shown before loading.
 */
#include "dashboard/HomeViewController.h"

#include "app/AppDelegate.h"
#include "dashboard/CircleGraph.h"
#include "dashboard/OrderStatusCounts.h"
#include "dashboard/ProductTableView.h"
#include "net/CheckingInternet.h"
#include "net/OfflineBar.h"
#include "net/ScreenRoutines.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/NetworkSession.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/OrientationFollower.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/Theme.h"
#include "platform/ui/Window.h"
#include "store/Order.h"
#include "store/OrderVocabulary.h"
#include "store/StoreStack.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kOfflineBarHeight = 44;
constexpr int kHeaderTop = HomeViewController::stripHeight;
constexpr int kHeaderHeight = 300;
constexpr int kLogoHeight = 56;
constexpr int kControlsHeight = 44;

QString kYes()
{
    return u"YES"_s;
}

// Exact equality: a missing value or another spelling such as "Yes" counts as no.
bool isYes(const OptionalText& text)
{
    return text == kYes();
}
} // namespace

HomeViewController::HomeViewController(QWidget* parent)
    : ViewController(parent)
    , m_orientationFollower(new OrientationFollower(this))
{
    setTitle(localized(u"Home"_s));
    setAccessibleName(u"Home"_s);
    connect(m_orientationFollower, &OrientationFollower::turned, this, [this](int from, int to) {
        willAnimateRotationToInterfaceOrientation(to);
        didRotateFromInterfaceOrientation(from);
    });
}

// The observer's callback captures this, so it must be gone before the object is. Graphs have no
// parent until placeGraphs() gives them one, and the strip sits in the navigation controller's
// view where there is one, so neither can be left to Qt's parent-child cleanup.
HomeViewController::~HomeViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    stopAnimation();
    for (CircleGraph* graph : graphs())
        delete graph;
    delete m_strip.data();
}

QList<CircleGraph*> HomeViewController::graphs() const
{
    QList<CircleGraph*> list;
    for (CircleGraph* graph : {mCircleGraph, mCircleGraph2, mCircleGraph3, mCircleGraph4}) {
        if (graph != nullptr)
            list.append(graph);
    }
    return list;
}

// layoutScene() uses nearly all the widgets made here without null checks, so it runs after the
// last of them exists. The graphs are made after it and stay without a parent until placeGraphs().
void HomeViewController::viewDidLoad()
{
    setObjectName(u"homeScreen"_s);
    setStyleSheet(u"#homeScreen { background: white; }"
                  "QLabel#offlineText { color: %1; font-size: 14px; }"_s.arg(
                      NamedColours::colour(u"custom-black-universal"_s).name()));
    AppDelegate* app = AppDelegate::shared();

    // 1. The base URL the loaders build on.
    globalBaseUrl = ServiceRequest::globalBaseUrl();

    // 3. The environment strip over the navigation controller's view.
    QWidget* holder = navigationController();
    if (holder == nullptr)
        holder = this;
    m_strip = new QWidget(holder);
    m_strip->setObjectName(u"environmentStrip"_s);
    m_strip->setAutoFillBackground(true);
    m_strip->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPalette palette = m_strip->palette();
    palette.setColor(QPalette::Window,
                     AppDelegate::barColourForEnvironment(BundleInfo::environment()));
    m_strip->setPalette(palette);
    m_strip->setGeometry(0, 0, stripWidth, stripHeight);
    m_strip->show();
    m_strip->raise();

    // Not in layouts: the view may load while the screen already shows.
    headerView = new QWidget(this);
    headerView->setObjectName(u"headerView"_s);
    headerView->setAccessibleName(u"Order status"_s);
    headerView->show();

    // 4. The client's logo ("logo_" + client name + "_blk.png"); empty when there is none.
    logo_hdr = new QLabel(this);
    logo_hdr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    logo_hdr->setAccessibleName(u"Client logo"_s);
    showLogo();
    logo_hdr->show();

    btnInventory =
        new SegmentedControl({localized(u"Orders"_s), localized(u"Disbursements"_s)}, this);
    btnInventory->setAccessibleName(u"Orders or disbursements"_s);
    btnInventory->setSelectedSegmentIndex(0);
    connect(btnInventory, &SegmentedControl::valueChanged, this,
            &HomeViewController::segmentSwitch);

    workingInLabel = new QLabel(this);
    offlineModeLabel = new QLabel(this);
    for (QLabel* label : {workingInLabel, offlineModeLabel}) {
        label->setObjectName(u"offlineText"_s);
        label->setTextFormat(Qt::PlainText);
    }
    offlineModeSwitch = new QCheckBox(this);
    offlineModeSwitch->setAccessibleName(u"Offline Mode"_s);
    offlineModeSwitch->setCursor(Qt::PointingHandCursor);
    offlineModeSwitch->setStyleSheet(
        u"QCheckBox::indicator { width: 51px; height: 31px; }"
        "QCheckBox::indicator:unchecked { image: url(:/images/switch_off.svg); }"
        "QCheckBox::indicator:checked { image: url(:/images/switch_on.svg); }"_s);
    // A touch, never a change made by code, acts.
    connect(offlineModeSwitch, &QCheckBox::clicked, this,
            &HomeViewController::changeOfflineModeSwitch);
    workingOfflineIcon = new QLabel(this);
    workingOfflineIcon->setAccessibleName(u"Connection"_s);

    scrollView = new QScrollArea(this);
    scrollView->setAccessibleName(u"Product table"_s);
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setWidgetResizable(false);
    scrollView->setStyleSheet(u"QScrollArea { background: white; }"_s);
    scrollView->verticalScrollBar()->setAccessibleName(u"Scroll the products"_s);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because the scroll area takes ownership in setWidget().
    m_content = new QWidget();
    m_content->setObjectName(u"productContent"_s);
    m_content->setStyleSheet(u"#productContent { background: white; }"_s);
    scrollView->setWidget(m_content);
    // The visible width changes when the scroll bar comes or goes: the table follows it.
    scrollView->viewport()->installEventFilter(this);
    // 6. The table draws no separators; the rows paint their own bands.
    tableView = new ProductTableView(m_content);
    tableView->show();
    scrollView->show();

    offlineBar = new OfflineBar(this);

    // 5. Reachability changes of the production host, for the screen's whole life.
    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(ReachabilityMonitor::changedNotification),
        app != nullptr ? app->mainReachability : nullptr,
        [this](const Notification&) { reachabilityChanged(); });

    layoutScene();
    // 7. The graphs; they show once a layout step places them.
    refillCircleGraphs();
}

// For the client name "abc" the image is "logo_abc_blk.png". A null image clears the label, so a
// logo shown earlier does not linger.
void HomeViewController::showLogo()
{
    const AppDelegate* app = AppDelegate::shared();
    const QPixmap logo = ImageLibrary::image(
        u"logo_"_s + textOrEmpty(app != nullptr ? app->globalClientName : OptionalText()) +
        u"_blk.png"_s);
    logo_hdr->setPixmap(logo.isNull() ? QPixmap()
                                      : logo.scaledToHeight(kLogoHeight, Qt::SmoothTransformation));
}

// Each appearance starts again on segment 0, whatever was selected before. The switch is first set
// from the stored flag; the call at the end then queues applyDisplayState(), which sets it again
// from the reported status.
void HomeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    AppDelegate* app = AppDelegate::shared();
    // The tab bar may load the screen before sign-in names the client.
    showLogo();
    // The screen has a header of its own; the tab bar shows, opaque.
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    if (TabBarControllerBase* tabs = tabBarController())
        tabs->setTabBarHidden(false);
    m_orientationFollower->watchWindow();
    m_orientationFollower->takeCurrentOrientation();

    // 1. The segment control's colours.
    btnInventory->setTintColour(Theme::rgb(0.48, 0.7, 0.01));
    btnInventory->setSelectedTitleColour(NamedColours::colour(u"custom-black-universal"_s));
    // 2. Orders / Disbursements where the client disburses and shows it on the dashboard.
    if (showsSegments()) {
        btnInventory->show();
        btnInventory->setTitleForSegmentAtIndex(localized(u"Orders"_s), 0);
        btnInventory->setTitleForSegmentAtIndex(localized(u"Disbursements"_s), 1);
    } else {
        btnInventory->hide();
    }
    selectSegment(0);

    // 3-4. The offline-mode group, only where offline work is allowed exactly so.
    offlineModeSwitch->setChecked(app != nullptr && app->workingInOfflineMode);
    workingInLabel->setText(localized(u"Working in"_s));
    offlineModeLabel->setText(localized(u"Offline Mode"_s));
    workingInLabel->setAccessibleName(workingInLabel->text());
    offlineModeLabel->setAccessibleName(offlineModeLabel->text());
    const bool offlineAllowed = app != nullptr && isYes(app->offlineModeAllowed);
    for (QWidget* widget : std::initializer_list<QWidget*>{workingInLabel, offlineModeLabel,
                                                           workingOfflineIcon, offlineModeSwitch})
        widget->setVisible(offlineAllowed);

    // 5. The display state, without a probe.
    updateHomeUIWithReachability(false);
}

void HomeViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // 1. The graphs fill.
    startAnimation();
    // 2. The rows of the segment shown, when the server can be used.
    if (CheckingInternet::doDeepCheckingInternetService(true) != 0) {
        StatusOverlay::showWithStatus(localized(u"Loading Products..."_s));
        // loadSelectedSegment() returns only once the reply is in, so the window is painted now; a
        // queued repaint could come after the load.
        if (Window* window = Window::keyWindow())
            window->repaint();
        loadSelectedSegment();
        finishLoadLater();
    }
    // 3. The scroll view holds the rows.
    const int height = tableView->fittingHeight();
    tableView->setGeometry(tableView->x(), tableView->y(), tableView->width(), height);
    setContentSize(contentWidth, height);
}

bool HomeViewController::showsSegments() const
{
    const AppDelegate* app = AppDelegate::shared();
    return app != nullptr && isYes(app->globalClientOptionCanDisburse) &&
           isYes(app->clientOptionShowDisbProdctsOnDashboard);
}

// A negative index is stored as 0, since converting -1 to unsigned would give 4294967295.
void HomeViewController::selectSegment(int index)
{
    btnInventory->setSelectedSegmentIndex(index);
    // The cells read the segment shown from here: it always follows the selection.
    if (AppDelegate* app = AppDelegate::shared())
        app->showingInventoryIndex = unsigned(qMax(0, index));
}

void HomeViewController::loadSelectedSegment()
{
    if (btnInventory->selectedSegmentIndex() == 0)
        refillTableWithAllocations();
    else
        refillTableWithDisbursements();
}

// The test for rows runs when the delay is over, not when it is started, so it sees what
// m_products holds by then. Headings count as rows. The guarded pointer covers the screen being
// destroyed in the meantime.
void HomeViewController::finishLoadLater()
{
    QPointer<HomeViewController> self(this);
    QTimer::singleShot(overlayDelayMs, this, [self] {
        if (!self)
            return;
        if (self->m_products.isEmpty())
            ScreenRoutines::dismissNoRecords(ScreenRoutines::Wording::DashboardAndDetail);
        else
            ScreenRoutines::dismiss();
    });
}

// The status is returned directly, but the widgets change only when the queued block runs, so a
// caller must not expect the new state on screen right after the call. The guarded pointer drops
// the block's work if the screen has been destroyed.
int HomeViewController::updateHomeUIWithReachability(bool deepCheck)
{
    // The caller waits for the gate's answer; the view follows after it has returned.
    const int status = CheckingInternet::doDeepCheckingInternetService(deepCheck);
    QPointer<HomeViewController> self(this);
    MainQueue::async([self, status] {
        if (self)
            self->applyDisplayState(status);
    });
    return status;
}

// Status 0 means offline: the table and the segment control are hidden and the selection stays as
// it was. Any other status shows the table and goes back to segment 0, also where the client has
// no segments.
void HomeViewController::applyDisplayState(int status)
{
    if (offlineBar != nullptr)
        offlineBar->applyStatus(status);
    const bool online = status != 0;
    scrollView->setVisible(online);
    // The switch only shows the display state here; its action alone changes the flag.
    offlineModeSwitch->setChecked(!online);
    workingOfflineIcon->setPixmap(
        ImageLibrary::image(online ? u"icon-online"_s : u"icon-offline"_s));
    if (online && showsSegments()) {
        btnInventory->show();
        selectSegment(0);
    } else {
        btnInventory->hide();
        if (online)
            selectSegment(0);
    }
    // The screen's own return to "Orders" must not leave lots under the allocation columns.
    if (online && isAppeared() && m_products.segment() &&
        *m_products.segment() != DashboardRows::Segment(btnInventory->selectedSegmentIndex())) {
        // Example: the lots were loaded (segment 1) and the lines above selected 0, so 1 != 0 and
        // allocations are fetched. Before the first usable reply segment() is empty and nothing is
        // fetched here; the first load belongs to viewDidAppear().
        StatusOverlay::showWithStatus(localized(u"Loading Products..."_s));
        loadSelectedSegment();
        finishLoadLater();
    }
    doLayoutForOrientation(InterfaceOrientation::current(this));
    startAnimation();
    update();
}

void HomeViewController::reachabilityChanged()
{
    AppDelegate* app = AppDelegate::shared();
    hostReachability = app != nullptr ? app->mainReachability : nullptr;
    updateHomeUIWithReachability(true);
}

// The click has already changed the box, so isChecked() is the user's new choice. It is stored
// before the status is asked for; applyDisplayState() then sets the box from that status, which
// emits no clicked signal and so cannot come back here.
void HomeViewController::changeOfflineModeSwitch()
{
    if (AppDelegate* app = AppDelegate::shared())
        app->workingInOfflineMode = offlineModeSwitch->isChecked();
    updateHomeUIWithReachability(true);
}

// The control already holds the new index; passing it through selectSegment() copies it to the app
// delegate, where the cells read it. That has to happen before either branch rebuilds the table,
// or rows would be drawn with the other segment's columns.
void HomeViewController::segmentSwitch()
{
    selectSegment(btnInventory->selectedSegmentIndex());
    if (CheckingInternet::doDeepCheckingInternetService(true) == 0) {
        ScreenRoutines::basicMessage(this, u"No internet connection"_s,
                                     u"Internet connection is required to view reporting"_s,
                                     u"OK"_s);
        // The rows stay; the cells show the columns of the segment now selected.
        relayoutTable();
        return;
    }
    StatusOverlay::showWithStatus(localized(u"Loading Products..."_s));
    if (Window* window = Window::keyWindow())
        window->repaint();
    loadSelectedSegment();
    finishLoadLater();
}

NetworkResult HomeViewController::callService(const QString& path)
{
    // No body; the platform's own evaluation of the server applies (no pin on these calls).
    const NetworkRequest request = ServiceRequest::jsonServiceRequestWithPath(path);
    return NetworkSession::sendSynchronousDataTaskWithRequest(request);
}

void HomeViewController::refillTableWithAllocations()
{
    m_products.applyReply(DashboardRows::Allocations,
                          callService(u"Services/GetAllocationByRepId"_s));
    updateAllocationsTableview();
}

void HomeViewController::refillTableWithDisbursements()
{
    m_products.applyReply(DashboardRows::Inventory,
                          callService(u"Services/GetRepInventoryByRepId"_s));
    updateDisbursementsTableview();
}

// Passing the content's present size makes it a lower limit: with content 900 high and a table of
// 600 it stays 900, so here it can grow but not shrink.
void HomeViewController::updateAllocationsTableview()
{
    // The rows first: the height follows their heights under the segment shown.
    tableView->reloadData(m_products.rows());
    tableView->setGeometry(tableView->x(), tableView->y(), tableWidth(),
                           tableView->fittingHeight());
    setContentSize(m_content->width(), m_content->height());
}

// Here the content follows the table: the same table of 600 brings a content height of 900 down to
// 600.
void HomeViewController::updateDisbursementsTableview()
{
    tableView->reloadData(m_products.rows());
    const int height = tableView->fittingHeight();
    tableView->setGeometry(tableView->x(), tableView->y(), tableWidth(), height);
    setContentSize(tableWidth(), height);
}

// A viewport width of 0 falls back to the full width. With a screen 1024 wide and a viewport of
// 1010 the result is 1010.
int HomeViewController::tableWidth() const
{
    // The screen's width, less the scroll bar's where it shows: the columns stay in view.
    return qMin(width(),
                scrollView->viewport()->width() > 0 ? scrollView->viewport()->width() : width());
}

void HomeViewController::relayoutTable()
{
    if (btnInventory->selectedSegmentIndex() == 0)
        updateAllocationsTableview();
    else
        updateDisbursementsTableview();
}

// QRect::right() is x + width - 1, hence the + 1: a table at x 0 and 1010 wide has right 1009 and
// needs 1010.
void HomeViewController::setContentSize(int width, int height)
{
    // The table stays whole even where it reaches past the content size.
    m_content->resize(qMax(width, tableView->geometry().right() + 1),
                      qMax(height, tableView->geometry().bottom() + 1));
}

// deleteLater() frees the old graphs once control is back in the event loop, so the members are
// cleared at once: graphs() and the timer's next tick then cannot reach them.
void HomeViewController::refillCircleGraphs()
{
    // 1. The graphs leave the header.
    for (CircleGraph* graph : graphs())
        graph->deleteLater();
    mCircleGraph = mCircleGraph2 = mCircleGraph3 = mCircleGraph4 = nullptr;

    AppDelegate* app = AppDelegate::shared();
    managedObjectContext = app != nullptr ? app->managedObjectContext() : nullptr;
    OrderStatusCounts::Counts counts;
    if (managedObjectContext != nullptr) {
        // m_countFailed remembers the last outcome: a second failure in a row stays silent, and a
        // successful count arms the report again. A context implies an app delegate, so app is not
        // null here.
        const std::optional<OrderStatusCounts::Counts> read =
            OrderStatusCounts::count(*managedObjectContext);
        // The graphs show nothing rather than wrong figures. Every layout step counts again:
        // the user is told once per failure, not once per step.
        if (read)
            counts = *read;
        else if (!m_countFailed)
            app->storeStack().reportFailure(StoreStack::Failure::Open);
        m_countFailed = !read;
    }
    CircleGraph** places[] = {&mCircleGraph, &mCircleGraph2, &mCircleGraph3, &mCircleGraph4};
    // Groups are numbered from 1 and places from 0. With 3 orders of 12 in a group, percent runs
    // from 0 to 3 and the arc ends at a quarter turn.
    for (int group = 1; group <= OrderStatusCounts::groupCount; ++group) {
        auto* graph = new CircleGraph(rect());
        graph->setPercent(0);
        graph->setCompleted(double(counts.group(group)));
        graph->setGraphTitle(localized(OrderStatusCounts::titleOf(group)));
        graph->setOrders(counts.group(group));
        graph->setTotal_orders(counts.total);
        graph->setColor(OrderStatusCounts::colourOf(group));
        *places[group - 1] = graph;
    }
    watchCancelledOrders();
}

// The first call that has a context sets up the watch and later ones return at once, so each
// refill may call this. The first fetch and its id set come before the connection, so orders
// already cancelled are the baseline and do not count as a change.
void HomeViewController::watchCancelledOrders()
{
    if (m_cancelled != nullptr || managedObjectContext == nullptr)
        return;
    FetchRequest request(Order::entityName());
    request.setPredicate(
        Predicate::in(u"status"_s, QVariantList{OrderVocabulary::statusCancelled()}));
    request.setFetchBatchSize(2000);
    m_cancelled = new FetchedResultsController(managedObjectContext, request, QString(),
                                               u"HomeProducts"_s, this);
    const auto snapshot = [this] {
        QSet<qint64> ids;
        for (const ManagedObject& order : m_cancelled->fetchedObjects())
            ids.insert(order.objectId());
        return ids;
    };
    m_cancelled->performFetch();
    m_cancelledIds = snapshot();
    connect(m_cancelled, &FetchedResultsController::contentChanged, this, [this, snapshot] {
        // Only orders entering or leaving "Cancelled" concern the graphs.
        QSet<qint64> ids = snapshot();
        if (ids == m_cancelledIds)
            return;
        m_cancelledIds = std::move(ids);
        controllerDidChangeContent();
    });
}

// The order matters: new graphs have neither parent nor centre until placeGraphs(), and they start
// at zero, so the animation comes last.
void HomeViewController::controllerDidChangeContent()
{
    refillCircleGraphs();
    // The new graphs show at once, where the last layout step put them.
    placeGraphs(InterfaceOrientation::isPortrait(InterfaceOrientation::current(this)));
    relayoutTable();
    startAnimation();
}

void HomeViewController::doLayoutForOrientation(int orientation)
{
    if (orientation == InterfaceOrientation::Portrait ||
        orientation == InterfaceOrientation::PortraitUpsideDown)
        layoutPortrait();
    else
        layoutLandscape();
}

// Counts the orders afresh, so the graphs start again from zero; starting the animation is left to
// the caller. The table is remeasured only when the status is not 0. layoutPortrait() differs just
// in the stacking order it asks for.
void HomeViewController::layoutLandscape()
{
    refillCircleGraphs();
    if (CheckingInternet::doDeepCheckingInternetService(true) != 0)
        relayoutTable();
    placeGraphs(false);
}

void HomeViewController::layoutPortrait()
{
    refillCircleGraphs();
    if (CheckingInternet::doDeepCheckingInternetService(true) != 0)
        relayoutTable();
    placeGraphs(true);
}

// Every graph fills the header, and its centre is moved instead. With a header 1000 by 244 the
// step is 200, so the centres lie at x 200, 400, 600 and 800 and at y 244 * 0.25 + 50 = 111.
// Reversing the list afterwards changes which graph lies on top, not where it is.
void HomeViewController::placeGraphs(bool portraitOrder)
{
    const int w = headerView->width();
    const int h = headerView->height();
    const double step = w / 5.0;
    QList<CircleGraph*> list = graphs();
    for (int k = 0; k < list.size(); ++k) {
        CircleGraph* graph = list.at(k);
        graph->setX_position(std::int32_t((k + 1) * step));
        graph->setY_position(std::int32_t(h * 0.25 + 50));
        graph->setGeometry(headerView->rect());
    }
    if (portraitOrder)
        std::reverse(list.begin(), list.end());
    for (CircleGraph* graph : list) {
        // Changing a widget's parent hides it, so show() has to follow.
        graph->setParent(headerView);
        graph->show();
        graph->raise();
    }
}

// Stops a running timer first so that two never feed the graphs together. An interval of 0 fires
// whenever the event loop has handled its waiting events, and each tick adds at most one order.
void HomeViewController::startAnimation()
{
    stopAnimation();
    m_timer = new QTimer(this);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &HomeViewController::decrementSpin);
    m_timer->start();
    ++m_timersStarted;
}

// decrementSpin() calls this from within the timer's own timeout signal, where deleting the timer
// directly would destroy the sender in the middle of its emission; deleteLater() waits until that
// is over.
void HomeViewController::stopAnimation()
{
    if (m_timer == nullptr)
        return;
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
}

// With completed values 2, 0, 1 and 0, ticks one and two fill the first graph, tick three the
// third, and tick four finds nothing to grow and stops the timer.
void HomeViewController::decrementSpin()
{
    if (!CircleGraph::advanceFirstUnfilled(graphs()))
        stopAnimation();
}

void HomeViewController::willAnimateRotationToInterfaceOrientation(int orientation)
{
    doLayoutForOrientation(orientation);
}

void HomeViewController::didRotateFromInterfaceOrientation(int fromOrientation)
{
    Q_UNUSED(fromOrientation)
    startAnimation();
}

// Acts only when the widths differ, so the resizing that comes from the scroll bar showing or
// hiding settles once table and viewport agree. The event still goes on to the base class.
bool HomeViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && scrollView != nullptr &&
        watched == scrollView->viewport() && tableView->width() != tableWidth()) {
        tableView->resize(tableWidth(), tableView->height());
        setContentSize(tableView->width(), m_content->height());
    }
    return ViewController::eventFilter(watched, event);
}

// A resize can arrive before viewDidLoad() has made the widgets. Afterwards the existing graphs
// are only moved, with no new count or status check, so their progress is kept.
void HomeViewController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    if (!isViewLoaded() || headerView == nullptr)
        return;
    layoutScene();
    if (isAppeared())
        placeGraphs(InterfaceOrientation::isPortrait(m_orientationFollower->orientation()));
}

// Works down the screen, with later positions taken from widgets placed before, so the order of
// the lines matters. Measured from kHeaderTop, the graphs start at 44 + 56 + 20 = 120, the segment
// control at 120 + 244 = 364 and the table at 364 + 44 = 408.
void HomeViewController::layoutScene()
{
    const int w = width();
    const int h = height();
    offlineBar->setGeometry(0, stripHeight, w, kOfflineBarHeight);
    logo_hdr->setGeometry(30, kHeaderTop + kOfflineBarHeight + 6, 360, kLogoHeight + 8);
    const int controlsTop = kHeaderTop + kOfflineBarHeight + 10;
    const QSize switchSize(56, 34);
    // The offline group is placed from the right edge: with w 1024 the switch is at 1024 - 30 - 56
    // = 938, the icon at 898 and the labels at 728, ending at 888.
    offlineModeSwitch->setGeometry(w - 30 - switchSize.width(), controlsTop, switchSize.width(),
                                   switchSize.height());
    workingOfflineIcon->setGeometry(offlineModeSwitch->x() - 40, controlsTop + 1, 32, 32);
    workingInLabel->setGeometry(workingOfflineIcon->x() - 170, controlsTop - 2, 160, 18);
    offlineModeLabel->setGeometry(workingOfflineIcon->x() - 170, controlsTop + 16, 160, 18);
    workingInLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    offlineModeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int graphsTop = kHeaderTop + kOfflineBarHeight + kLogoHeight + 20;
    headerView->setGeometry(0, graphsTop, w, kHeaderHeight - kLogoHeight);
    const int segmentTop = headerView->geometry().bottom() + 1;
    btnInventory->setGeometry((w - 320) / 2, segmentTop, 320, 32);
    const int tableTop = segmentTop + kControlsHeight;
    scrollView->setGeometry(0, tableTop, w, qMax(0, h - tableTop));
    tableView->setGeometry(0, 0, tableWidth(), tableView->height());
    setContentSize(m_content->width(), m_content->height());
}
