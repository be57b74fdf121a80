/*
 * Runs a searchable list in which one HCP can be checked, then passes that HCP on through a segue.
 * viewDidLoad builds the views, connects their signals and starts a first search with empty text;
 * later searches go through restartSearch. The checked row is kept in the model, and the Done
 * checks and the hand-over both read it from there. shouldPerformSegueWithIdentifier decides
 * whether Done may go ahead, and prepareForSegue writes the outcome into the globals of
 * AppDelegate, where it outlives this screen.
 */
#include "hcp/HcpChoice.h"

#include "app/AppDelegate.h"
#include "hcp/HcpDraftCheck.h"
#include "hcp/HcpInformation.h"
#include "hcp/HcpListModel.h"
#include "hcp/HcpRowDelegate.h"
#include "hcp/HcpScenes.h"
#include "hcp/HcpSearch.h"
#include "hcp/HcpSearchBars.h"
#include "hcp/PickerBar.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/SearchBar.h"
#include "sync/DeliveryEstimate.h"

#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

HcpChoice::HcpChoice(QWidget* parent)
    : ViewController(parent)
{
    setAccessibleName(QStringLiteral("Select HCP"));
}

QPushButton* HcpChoice::btn_done() const
{
    // The bar is created in viewDidLoad; until then both button accessors give null.
    return m_bar != nullptr ? m_bar->doneButton() : nullptr;
}

QPushButton* HcpChoice::cancelButton() const
{
    return m_bar != nullptr ? m_bar->cancelButton() : nullptr;
}

int HcpChoice::checkedCell() const
{
    return m_model != nullptr ? m_model->checkedRow() : -1;
}

void HcpChoice::viewDidLoad()
{
    setTitle(localized(u"Select HCP"_s));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new PickerBar(localized(u"Select HCP"_s), this);
    column->addWidget(m_bar);
    // The band under the bar, in the pickers' blue; it takes no input.
    auto* band = new QWidget(this);
    band->setObjectName(u"topSearchBar"_s);
    band->setFixedHeight(6);
    band->setAttribute(Qt::WA_StyledBackground, true);
    band->setStyleSheet(u"#topSearchBar { background: rgb(6, 122, 181); }"_s);
    column->addWidget(band);

    m_header = new QWidget(this);
    auto* headerLayout = new QVBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_searchBar = new SearchBar(m_header);
    HcpSearchBars::configureHcpSearch(m_searchBar);
    headerLayout->addWidget(m_searchBar);
    column->addWidget(m_header);

    m_model = new HcpListModel(HcpListModel::Layout::Plain, cacheName, this);
    m_tableView = new QListView(this);
    m_tableView->setAccessibleName(localized(u"Select HCP"_s));
    m_tableView->setItemDelegate(new HcpRowDelegate(m_tableView));
    m_tableView->setModel(m_model);
    // The check mark in the model stands for the selection, so the view's own selection is
    // switched off and a tap arrives through the clicked signal.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setUniformItemSizes(false);
    // Thousands of rows are laid out in batches on later turns of the loop, so a search over
    // every HCP shows its first rows at once and the list never stalls.
    m_tableView->setLayoutMode(QListView::Batched);
    // With 2500 rows the layout takes three passes of 1000, 1000 and 500 rows.
    m_tableView->setBatchSize(1000);
    m_tableView->verticalScrollBar()->setAccessibleName(m_tableView->accessibleName());
    AccessibleRows::install(m_tableView);
    column->addWidget(m_tableView, 1);

    // Nothing is chosen yet.
    userMadeSelection.reset();
    // Done stays disabled until didSelectRow checks a row. This line needs m_bar, as btn_done()
    // gives null without it.
    btn_done()->setEnabled(false);

    connect(m_tableView, &QListView::clicked, this,
            [this](const QModelIndex& index) { didSelectRow(index.row()); });
    connect(btn_done(), &QPushButton::clicked, this, [this] { doneTapped(); });
    connect(cancelButton(), &QPushButton::clicked, this, [this] { cancelTapped(); });
    setEscapeButton(cancelButton());
    connect(m_searchBar, &SearchBar::editingBegan, this, &HcpChoice::searchBarShouldBeginEditing);
    connect(m_searchBar, &SearchBar::editingEnded, this, &HcpChoice::searchBarShouldEndEditing);
    connect(m_searchBar, &SearchBar::searchButtonClicked, this, &HcpChoice::restartSearch);
    connect(m_searchBar, &SearchBar::selectedScopeButtonIndexDidChange, this,
            &HcpChoice::restartSearch);
    connect(m_searchBar, &SearchBar::cancelButtonClicked, this,
            &HcpChoice::searchBarCancelButtonClicked);

    // The first fill: empty text with the All scope lists every HCP before the user has typed
    // anything.
    m_model->restartSearch(QString(), HcpSearch::All);
}

void HcpChoice::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_searchBar->setPlaceholder(localized(u"Search HCPs"_s));
}

void HcpChoice::restartSearch()
{
    // The cache of the same name goes before every new list, so each search fetches afresh.
    m_model->restartSearch(m_searchBar->text(), m_searchBar->selectedScopeButtonIndex());
}

void HcpChoice::searchBarShouldBeginEditing()
{
    m_searchBar->setShowsScopeBar(true);
    ScreenRoutines::fnResizeTableViewHeaderHeight(m_header, m_searchBar);
    m_searchBar->sizeToFit();
    m_searchBar->setShowsCancelButton(true, true);
    // A new search can replace the rows, and a row number kept from the old list could then point
    // at another HCP. The check is therefore dropped and Done disabled as soon as editing begins.
    if (m_model->checkedRow() >= 0) {
        btn_done()->setEnabled(false);
        m_model->setCheckedRow(-1);
    }
}

void HcpChoice::searchBarShouldEndEditing()
{
    m_searchBar->setShowsScopeBar(false);
    m_searchBar->sizeToFit();
    m_searchBar->setShowsCancelButton(false, true);
    ScreenRoutines::fnResizeTableViewHeaderHeight(m_header, m_searchBar);
}

void HcpChoice::searchBarCancelButtonClicked()
{
    // The text has to be cleared before restartSearch at the end, which reads it from the search
    // bar.
    m_searchBar->setText(QString());
    m_searchBar->setShowsCancelButton(false, true);
    m_searchBar->endEditing();
    restartSearch();
}

void HcpChoice::didSelectRow(int row)
{
    // A row without a record is ignored: the earlier check mark, the search text and the state of
    // Done all stay as they were.
    if (m_model->hcpAt(row).isNull())
        return;
    // The text goes; the list stays as it was filtered until the next search.
    m_searchBar->setText(QString());
    // The model holds a single checked row, so checking row 7 after row 3 moves the mark instead
    // of adding a second one.
    m_model->setCheckedRow(row);
    userMadeSelection = u"YES"_s;
    btn_done()->setEnabled(true);
}

bool HcpChoice::doneTapped()
{
    return triggerSegueFromControl(HcpScenes::choseHcpDone, btn_done());
}

bool HcpChoice::cancelTapped()
{
    return triggerSegueFromControl(HcpScenes::choseHcpCancel, cancelButton());
}

void HcpChoice::btn_cancel()
{
    // Dismisses directly, without the Cancel segue, so prepareForSegue's change to
    // globalProductChosen is not requested here.
    dismissViewControllerAnimated(true);
}

bool HcpChoice::shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    // Only the Done segue is checked. The order matters: first a checked HCP, then no draft in
    // progress for its ship-to address, and only then the postal lookup, so a refused choice never
    // triggers the lookup or its warning.
    Q_UNUSED(sender)
    if (identifier != HcpScenes::choseHcpDone)
        return true;
    // A checked row, not an earlier selection whose check mark a search has taken away.
    const HealthCareProfessional hcp = m_model->hcpAt(m_model->checkedRow());
    // With nothing checked the row asked for is -1, and the null record that comes back leads to
    // the message and keeps the picker open.
    if (hcp.isNull()) {
        ScreenRoutines::basicMessage(this, u"No Selection Was Made"_s,
                                     u"You Did Not Select an Hcp."_s, u"OK"_s);
        return false;
    }
    // One draft found for this ship-to address is enough to refuse; the list stays in
    // draftFoundList.
    draftFoundList = HcpDraftCheck::draftsInProgress(hcp.shiptoaddressid());
    if (!draftFoundList.isEmpty()) {
        HcpDraftCheck::showRefusal(this);
        return false;
    }
    // Without a postal area nothing changes and the choice stands; a territory change warns
    // (the alert stays up over the form that follows).
    DeliveryEstimate::lookUpFsaShipDays(this, hcp.postal(),
                                        DeliveryEstimate::LookupOption::hcpPicker(), &fsaFoundList);
    return true;
}

void HcpChoice::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    Q_UNUSED(sender)
    AppDelegate* app = AppDelegate::shared();
    // Without the application delegate there is nowhere to put the choice, so the segue goes on
    // with nothing handed over.
    if (app == nullptr)
        return;
    if (segue.identifier() == HcpScenes::choseHcpDone) {
        app->globalHcpChosen = u"NEW"_s;
        // The row is looked up again here, not carried over from the check, so the list and its
        // check mark must stay unchanged between the two steps.
        app->globalHcpDictionary =
            HcpInformation::shipToDictionary(m_model->hcpAt(m_model->checkedRow()));
    } else if (segue.identifier() == HcpScenes::choseHcpCancel) {
        // Cancel sets only this flag and leaves globalHcpChosen and globalHcpDictionary with the
        // values they had before the picker opened.
        app->globalProductChosen = u"NEW"_s;
    }
}
