/*
 * Runs the product picker: it builds the bar, the search field and the list, keeps one checked row
 * in the model and adds that row as a working line on confirmation. Done and Cancel go through
 * segues, where shouldPerformSegueWithIdentifier adds or refuses the product and prepareForSegue
 * sets the app's state and hands the product to the form. btn_done and btn_cancel close the picker
 * directly instead. What is listed and what counts as a duplicate is decided in
 * ProductChoiceRules.
 */
#include "hcp/ProductChoice.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpRowDelegate.h"
#include "hcp/HcpScenes.h"
#include "hcp/HcpSearchBars.h"
#include "hcp/PickerBar.h"
#include "hcp/ProductChoiceRules.h"
#include "hcp/ProductListModel.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/SearchBar.h"

#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
using Path = ProductChoiceRules::ConfirmPath;

// The request's territory; no value when none is stored.
QVariant requestTerritory()
{
    // Read anew on each call rather than kept, so a rebuilt list follows a changed territory.
    const std::optional<QString> territory = UserDefaultKeys::territoryId.read();
    return territory ? QVariant(*territory) : QVariant();
}
} // namespace

ProductChoice::ProductChoice(QWidget* parent)
    : ViewController(parent)
{
    setAccessibleName(QStringLiteral("Select Products"));
}

QPushButton* ProductChoice::DoneButton() const
{
    // The bar is created in viewDidLoad; before that there is no button to return.
    return m_bar != nullptr ? m_bar->doneButton() : nullptr;
}

QPushButton* ProductChoice::cancelButton() const
{
    return m_bar != nullptr ? m_bar->cancelButton() : nullptr;
}

int ProductChoice::checkedCell() const
{
    return m_model != nullptr ? m_model->checkedRow() : -1;
}

void ProductChoice::viewDidLoad()
{
    AppDelegate* app = AppDelegate::shared();
    // Read once for the life of the screen, so the list, the duplicate test and the inserted line
    // agree on the kind of row even if the global mode changes meanwhile. Without an app delegate
    // the picker works with allocations.
    m_disbursement = app != nullptr && ProductChoiceRules::isDisbursement(app->globalMode);
    setTitle(localized(u"Select Products"_s));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new PickerBar(localized(u"Select Products"_s), this);
    column->addWidget(m_bar);
    auto* band = new QWidget(this);
    band->setObjectName(u"prodSearchBar"_s);
    band->setFixedHeight(6);
    band->setAttribute(Qt::WA_StyledBackground, true);
    band->setStyleSheet(u"#prodSearchBar { background: rgb(6, 122, 181); }"_s);
    column->addWidget(band);

    m_searchBar = new SearchBar(this);
    HcpSearchBars::style(m_searchBar);
    m_searchBar->setShowsCancelButton(false);
    m_searchBar->setPlaceholder(localized(u"Search Products"_s));
    column->addWidget(m_searchBar);

    m_model = new ProductListModel(cacheName, this);
    m_tableView = new QListView(this);
    m_tableView->setAccessibleName(localized(u"Select Products"_s));
    m_tableView->setItemDelegate(new HcpRowDelegate(m_tableView));
    m_tableView->setModel(m_model);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view asks for the size of each row instead of using one row's size for the whole list.
    m_tableView->setUniformItemSizes(false);
    m_tableView->verticalScrollBar()->setAccessibleName(m_tableView->accessibleName());
    AccessibleRows::install(m_tableView);
    column->addWidget(m_tableView, 1);

    DoneButton()->setEnabled(false);
    connect(m_tableView, &QListView::clicked, this,
            [this](const QModelIndex& index) { didSelectRow(index.row()); });
    connect(DoneButton(), &QPushButton::clicked, this, [this] { doneTapped(); });
    connect(cancelButton(), &QPushButton::clicked, this, [this] { cancelTapped(); });
    setEscapeButton(cancelButton());
    connect(m_searchBar, &SearchBar::editingBegan, this,
            &ProductChoice::searchBarShouldBeginEditing);
    // Slots run in the order they were connected, so the check is cleared before the Cancel button
    // appears.
    connect(m_searchBar, &SearchBar::editingBegan, this,
            [this] { m_searchBar->setShowsCancelButton(true); });
    connect(m_searchBar, &SearchBar::editingEnded, this, [this] { m_searchBar->sizeToFit(); });
    // Typing only redraws the list; Search filters it.
    connect(m_searchBar, &SearchBar::textDidChange, m_tableView->viewport(),
            qOverload<>(&QWidget::update));
    connect(m_searchBar, &SearchBar::searchButtonClicked, this, &ProductChoice::rebuildList);
    connect(m_searchBar, &SearchBar::cancelButtonClicked, this,
            &ProductChoice::searchBarCancelButtonClicked);
    // The first fill comes last because it reads the search bar's text and uses the model and the
    // Done button made above.
    rebuildList();
}

void ProductChoice::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_searchBar->setPlaceholder(localized(u"Search Products"_s));
}

void ProductChoice::rebuildList()
{
    m_model->rebuild(
        ProductChoiceRules::listRequest(m_disbursement, requestTerritory(), m_searchBar->text()),
        m_disbursement);
    // After a rebuild a row must be tapped again before Done can be used; didSelectRow enables it.
    DoneButton()->setEnabled(false);
}

void ProductChoice::searchBarShouldBeginEditing()
{
    m_searchBar->sizeToFit();
    // Starting a search drops the check, so Done cannot add a row chosen before it. A row of -1
    // means none is checked.
    if (m_model->checkedRow() >= 0) {
        DoneButton()->setEnabled(false);
        m_model->setCheckedRow(-1);
    }
}

void ProductChoice::searchBarCancelButtonClicked()
{
    // Cleared before the rebuild, because rebuildList takes the text from the bar; the empty text
    // brings back the unfiltered list.
    m_searchBar->setText(QString());
    m_searchBar->setShowsCancelButton(false);
    m_searchBar->endEditing();
    rebuildList();
}

void ProductChoice::endSearch()
{
    m_searchBar->endEditing();
    m_searchBar->setShowsCancelButton(false);
}

void ProductChoice::didSelectRow(int row)
{
    // A row without an object behind it is ignored, and an earlier check and the Done button stay
    // as they were.
    if (m_model->objectAt(row).isNull())
        return;
    m_model->setCheckedRow(row);
    DoneButton()->setEnabled(true);
}

bool ProductChoice::doneTapped()
{
    // Nothing is added here: the work for this identifier is done in
    // shouldPerformSegueWithIdentifier and prepareForSegue.
    return triggerSegueFromControl(HcpScenes::choseProductDone, DoneButton());
}

bool ProductChoice::cancelTapped()
{
    return triggerSegueFromControl(HcpScenes::choseProductCancel, cancelButton());
}

bool ProductChoice::addCheckedProduct(Path path)
{
    AppDelegate* app = AppDelegate::shared();
    const ManagedObject row = m_model->objectAt(m_model->checkedRow());
    // Nothing checked: nothing to add (Done is disabled then).
    if (app == nullptr || row.isNull())
        return false;
    ManagedObjectContext& context = *app->managedObjectContext();
    // Must come before the insert: the new line goes into the same entity the test counts, so
    // afterwards it could be found as its own duplicate.
    if (ProductChoiceRules::isDuplicate(context, row, m_disbursement, path, requestTerritory())) {
        ScreenRoutines::basicMessage(this, u"Product Cannot Be Added"_s,
                                     u"Product Already Exists"_s, u"OK"_s);
        return false;
    }
    ProductChoiceRules::insertWorkingLine(context, row, m_disbursement);
    // A failed save is not reported here; the form then lacks the line.
    context.save();
    return true;
}

bool ProductChoice::btn_done()
{
    endSearch();
    // On a refusal the picker stays open and the app's state is untouched, so another row can be
    // checked.
    if (!addCheckedProduct(Path::DoneButton))
        return false;
    if (AppDelegate* app = AppDelegate::shared())
        app->globalProductChosen = u"NEW"_s;
    dismissViewControllerAnimated(true);
    return true;
}

void ProductChoice::btn_cancel()
{
    dismissViewControllerAnimated(true);
}

bool ProductChoice::shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender)
{
    Q_UNUSED(sender)
    endSearch();
    // Cancel passes without touching the store. Done passes only once the line has been inserted,
    // so a refused product never leads on to a new form.
    if (identifier == HcpScenes::choseProductCancel)
        return true;
    if (identifier == HcpScenes::choseProductDone)
        return addCheckedProduct(Path::Segue);
    ScreenRoutines::basicMessage(this, u"Product Cannot Be Added"_s, u"Product Already Exists"_s,
                                 u"OK"_s);
    return false;
}

void ProductChoice::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    Q_UNUSED(sender)
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    if (segue.identifier() == HcpScenes::choseProductDone) {
        app->globalProductChosen = u"NEW"_s;
        const ManagedObject row = m_model->objectAt(m_model->checkedRow());
        QStringList chosen;
        // The receiver gets id, name and description by position, so the order of the keys
        // matters. An unset value becomes an empty text and keeps its place.
        for (const char* key : {"productid", "productname", "productdescription"})
            chosen.append(row.value(QLatin1String(key)).toString());
        // The form's property of that name; the form itself never reads it.
        if (ViewController* form = segue.destinationViewController())
            form->setProperty("selectedCHOSENPRODUCT", chosen);
    } else if (segue.identifier() == HcpScenes::choseProductCancel) {
        // The cancel segue sets this state as well; btn_cancel closes the picker without changing
        // it.
        app->globalProductChosen = u"NEW"_s;
    }
}
