/*
 * Runs the screen that lists HCPs, searches them and opens one. Taps and search events go to the
 * model, whose rowsReloaded signal brings the section index up to date and forgets the selected
 * row. A tap stores the row and triggers a segue; shouldPerformSegueWithIdentifier() and
 * prepareForSegue() then read the HCP back from that stored row. The model is created when the
 * view loads but fetches when the screen first appears.
 */
#include "hcp/HcpListViewController.h"

#include "app/AppDelegate.h"
#include "hcp/HcpDetailController.h"
#include "hcp/HcpDraftCheck.h"
#include "hcp/HcpInformation.h"
#include "hcp/HcpListModel.h"
#include "hcp/HcpRowDelegate.h"
#include "hcp/HcpScenes.h"
#include "hcp/HcpSearchBars.h"
#include "net/CheckingInternet.h"
#include "net/OfflineBar.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SectionIndexBar.h"
#include "sync/RequestValues.h"

#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

HcpListViewController::HcpListViewController(QWidget* parent)
    : ViewController(parent)
{
    setTitle(localized(QStringLiteral("Healthcare Professionals")));
    setAccessibleName(QStringLiteral("HCPs"));
}

HcpListViewController::~HcpListViewController()
{
    // The reachability handler captures this, so it must not outlive the screen.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void HcpListViewController::viewDidLoad()
{
    navigationItem()->setTitle(localized(QStringLiteral("Healthcare Professionals")));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_offlineBar = new OfflineBar(this);
    column->addWidget(m_offlineBar);

    // The search bar sits in a widget of its own, whose height is adjusted when the scope bar
    // appears or goes.
    m_header = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_searchBar = new SearchBar(m_header);
    HcpSearchBars::configureHcpSearch(m_searchBar);
    headerLayout->addWidget(m_searchBar);
    column->addWidget(m_header);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_model = new HcpListModel(HcpListModel::Layout::Sections, cacheName, this);
    m_tableView = new QListView(this);
    m_tableView->setAccessibleName(localized(QStringLiteral("Healthcare Professionals")));
    // The view does not take ownership of its delegate; the parent given here is what deletes it.
    m_tableView->setItemDelegate(new HcpRowDelegate(m_tableView));
    m_tableView->setModel(m_model);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Headers and HCP rows differ in height, so the view has to ask for each row's size.
    m_tableView->setUniformItemSizes(false);
    // Thousands of rows are laid out in batches on later turns of the loop, so a search over
    // every HCP shows its first rows at once and the list never stalls.
    m_tableView->setLayoutMode(QListView::Batched);
    m_tableView->setBatchSize(1000);
    m_tableView->verticalScrollBar()->setAccessibleName(m_tableView->accessibleName());
    AccessibleRows::install(m_tableView);
    row->addWidget(m_tableView, 1);
    m_index = new SectionIndexBar(this);
    row->addWidget(m_index);
    column->addLayout(row, 1);

    connect(m_tableView, &QListView::clicked, this,
            [this](const QModelIndex& index) { selectRow(index.row()); });
    connect(m_index, &SectionIndexBar::positionSelected, this,
            [this](int position) { sectionIndexSelected(position); });
    // Covers searches and store changes; the first fetch does not emit this signal and is handled
    // in viewWillAppear().
    connect(m_model, &HcpListModel::rowsReloaded, this, &HcpListViewController::reloadIndex);
    connect(m_searchBar, &SearchBar::editingBegan, this,
            &HcpListViewController::searchBarShouldBeginEditing);
    connect(m_searchBar, &SearchBar::editingEnded, this,
            &HcpListViewController::searchBarShouldEndEditing);
    connect(m_searchBar, &SearchBar::searchButtonClicked, this,
            &HcpListViewController::restartSearch);
    connect(m_searchBar, &SearchBar::selectedScopeButtonIndexDidChange, this,
            &HcpListViewController::restartSearch);
    connect(m_searchBar, &SearchBar::cancelButtonClicked, this,
            &HcpListViewController::searchBarCancelButtonClicked);

    AppDelegate* app = AppDelegate::shared();
    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(ReachabilityMonitor::changedNotification),
        app != nullptr ? app->mainReachability : nullptr, [this](const Notification&) {
            // The monitor is read again on each notification instead of being captured, so the
            // handler uses the one the app holds at that moment.
            AppDelegate* shared = AppDelegate::shared();
            hostReachability = shared != nullptr ? shared->mainReachability : nullptr;
            OfflineBar::reachabilityChanged(this);
        });

    // No controller exists yet, so for now the index shows the search glyph alone.
    reloadIndex();
}

void HcpListViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The table's first query builds the list: when the tab first shows, not when the tab bar
    // is made at launch.
    if (m_model->controller() == nullptr) {
        // ensureFetched() emits no rowsReloaded, so the index has to be rebuilt by hand once the
        // sections are known.
        m_model->ensureFetched();
        reloadIndex();
    }
    m_searchBar->setPlaceholder(localized(QStringLiteral("Search HCPs")));
    OfflineBar::updateUIWithReachability(this, false);
}

void HcpListViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    updateSyncBadge();
}

void HcpListViewController::updateSyncBadge()
{
    const int count = ScreenRoutines::updateSyncBadge(this);
    // The count reaches the app object only when the connectivity check gives a non-zero result;
    // otherwise numberOfflineRecords keeps its earlier value.
    if (CheckingInternet::doDeepCheckingInternetService(false) != 0)
        if (AppDelegate* app = AppDelegate::shared())
            app->numberOfflineRecords = unsigned(count);
}

void HcpListViewController::reloadIndex()
{
    // The glyph takes position 0, which shifts each section title up by one;
    // sectionIndexSelected() takes that one off again.
    QStringList titles{SectionIndexBar::searchGlyph};
    titles.append(m_model->sectionIndexTitles());
    m_index->setTitles(titles);
    // The stored row belonged to the rows before the reload and could now point at a different
    // HCP.
    m_selectedRow = -1;
}

void HcpListViewController::restartSearch()
{
    // Reads text and scope from the bar at the time of the call, so a caller that changes either
    // must do so first.
    m_model->restartSearch(m_searchBar->text(), m_searchBar->selectedScopeButtonIndex());
}

void HcpListViewController::searchBarShouldBeginEditing()
{
    m_searchBar->setShowsScopeBar(true);
    m_searchBar->sizeToFit();
    m_searchBar->setShowsCancelButton(true, true);
    // Comes after sizeToFit(), because the header has to follow the bar's new height with the
    // scope bar shown.
    ScreenRoutines::fnResizeTableViewHeaderHeight(m_header, m_searchBar);
}

void HcpListViewController::searchBarShouldEndEditing()
{
    m_searchBar->setShowsScopeBar(false);
    m_searchBar->sizeToFit();
    m_searchBar->setShowsCancelButton(false, true);
    ScreenRoutines::fnResizeTableViewHeaderHeight(m_header, m_searchBar);
}

void HcpListViewController::searchBarCancelButtonClicked()
{
    // The text is cleared before restartSearch() reads it. The chosen scope is left as it is.
    m_searchBar->setText(QString());
    m_searchBar->setShowsCancelButton(false, true);
    m_searchBar->endEditing();
    restartSearch();
}

// With the titles A and C, the index shows the glyph, A and C; a tap on C is position 2 and looks
// up title 1, "C". The section found is then turned into its header row, which is scrolled to the
// top.
void HcpListViewController::sectionIndexSelected(int position)
{
    if (position <= 0) {
        m_tableView->scrollToTop();
        return;
    }
    const QStringList titles = m_model->sectionIndexTitles();
    // The index bar may hold more positions than the model has titles, or there may be no
    // controller to ask; both leave the list where it is.
    if (position - 1 >= titles.size() || m_model->controller() == nullptr)
        return;
    const int section =
        m_model->controller()->sectionForSectionIndexTitle(titles.at(position - 1), position - 1);
    const int row = m_model->rowForSection(section);
    // rowForSection() gives -1 for a section that does not exist, and the list then does not
    // scroll.
    if (row >= 0)
        m_tableView->scrollTo(m_model->index(row), QAbstractItemView::PositionAtTop);
}

bool HcpListViewController::selectRow(int row)
{
    // Headers and rows outside the list yield a null HCP, so tapping a section header opens
    // nothing and leaves the selection alone.
    if (m_model->hcpAt(row).isNull())
        return false;
    // Must be set before the segue is triggered, since both segue methods find the HCP through it.
    m_selectedRow = row;
    m_tableView->setCurrentIndex(m_model->index(row));
    return triggerSegueFromControl(HcpScenes::pushToHcpDetails, m_tableView);
}

bool HcpListViewController::shouldPerformSegueWithIdentifier(const QString& identifier,
                                                             QObject* sender)
{
    Q_UNUSED(sender)
    if (identifier != HcpScenes::pushToHcpDetails)
        return true;
    // The HCP is looked up afresh: a reload since the tap has set the stored row to -1, which
    // gives a null HCP and stops the segue.
    const HealthCareProfessional hcp = m_model->hcpAt(m_selectedRow);
    if (hcp.isNull())
        return false;
    // The drafts are matched by the ship-to address and kept in the public list, which is replaced
    // at each attempt; one entry is enough to refuse the segue.
    draftFoundList = HcpDraftCheck::draftsInProgress(hcp.shiptoaddressid());
    if (draftFoundList.isEmpty())
        return true;
    HcpDraftCheck::showRefusal(this);
    return false;
}

// Order values are cleared for whatever segue leaves this screen, and before the new HCP is stored
// below, so the clearing cannot undo what is set here.
void HcpListViewController::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    Q_UNUSED(sender)
    RequestValues::clearOrderValues(RequestValues::Caller::HcpList);
    if (segue.identifier() != HcpScenes::pushToHcpDetails)
        return;
    const HealthCareProfessional hcp = m_model->hcpAt(m_selectedRow);
    // The detail screen gets the record itself and a text copy of its values, both taken from the
    // same HCP.
    if (auto* detail = qobject_cast<HcpDetailController*>(segue.destinationViewController())) {
        detail->moDATAHCP = hcp;
        detail->currentHCPINFO = HcpInformation::informationArray(hcp);
    }
    // The process-wide selection is set even when the destination is not an HcpDetailController.
    if (AppDelegate* app = AppDelegate::shared()) {
        app->globalSelectedAddressId = hcp.shiptoaddressid();
        app->globalSelectedHCPMO = hcp;
    }
}
