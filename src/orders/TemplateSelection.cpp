/*
 * Shows the saved order templates as a searchable list, lets one be checked or deleted, and loads
 * the checked one into the request form. The rows come from a fetched results controller that is
 * made on first use from the search text and kept until rebuildResultSet drops it. reloadData
 * brings cells, count and check mark into line with that controller, and the handlers that change
 * the check or the result set call it. The selection is only an index, checkedCell, so it has
 * meaning only against the current result set. Done starts a segue; prepareForSegue does the
 * loading and can still cancel it.
 */
#include "orders/TemplateSelection.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "net/ScreenRoutines.h"
#include "orders/OrderScenes.h"
#include "orders/RequestFormInputs.h"
#include "orders/TemplateListQuery.h"
#include "orders/TemplateLoading.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "store/SharedFetches.h"
#include "store/StoreStack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kRowHeight = 58;
// How far, in pixels, the pointer must go sideways from the press before the row takes it as a
// swipe; exactly this distance is not enough.
constexpr int kSwipeDistance = 40;

// One "_templatelist" row: the name, the subtitle, a check mark when checked, and the Delete
// button a swipe to the left (or a right click) reveals.
class TemplateCell : public QWidget
{
public:
    // Builds the widgets once, with empty labels. The texts come from configure, which runs again
    // whenever the cell is reused for another template.
    explicit TemplateCell(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(u"_templatelist"_s);
        setFixedHeight(kRowHeight);
        // Without this attribute a QWidget subclass does not paint a background set by a style
        // sheet.
        setAttribute(Qt::WA_StyledBackground, true);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 6, 12, 6);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        m_title = new QLabel(this);
        m_subtitle = new QLabel(this);
        for (QLabel* label : {m_title, m_subtitle}) {
            // Names are typed by the representative, HCP names come from the server: plain.
            label->setTextFormat(Qt::PlainText);
            texts->addWidget(label);
        }
        m_title->setStyleSheet(u"font-size: 16px; color: #1c1c1e;"_s);
        m_subtitle->setStyleSheet(u"font-size: 12px; color: #6e6e73;"_s);
        row->addLayout(texts, 1);
        m_check = new QLabel(u"\u2713"_s, this);
        m_check->setStyleSheet(u"font-size: 18px; color: #007aff;"_s);
        m_check->setAccessibleName(u"checked"_s);
        row->addWidget(m_check);
        m_delete = new QPushButton(localized(u"Delete"_s), this);
        m_delete->setAccessibleName(m_delete->text());
        // In a dialog, an auto-default button can be pressed by the Enter key, which must not
        // delete a template.
        m_delete->setAutoDefault(false);
        m_delete->setStyleSheet(u"QPushButton { background: #ff3b30; color: white; border: none; "
                                "padding: 0 16px; min-height: 44px; font-size: 15px; }"_s);
        // A hidden widget takes no room in the layout, so the texts have the full width until
        // Delete is revealed.
        m_delete->hide();
        row->addWidget(m_delete);
    }

    // Leaves the Delete button as it is; reloadData hides it separately. The title also becomes
    // the accessible name of the whole row.
    void configure(const TemplateSelection::RowTexts& texts)
    {
        m_title->setText(texts.title);
        m_title->setAccessibleName(texts.title);
        m_subtitle->setText(texts.subtitle);
        m_subtitle->setAccessibleName(texts.subtitle);
        m_check->setVisible(texts.checked);
        setAccessibleName(texts.title);
    }

    QPushButton* deleteButton() const { return m_delete; }
    // Run for a tap on the row. It may be unset, which the release handler tests before calling
    // it.
    std::function<void()> onTap;

protected:
    // Starts a new gesture by noting where it began and clearing the mark of the last one. A right
    // click toggles Delete and counts as a swipe, so its release does nothing more.
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressX = event->position().x();
        m_swiped = false;
        if (event->button() == Qt::RightButton) {
            m_delete->setVisible(!m_delete->isVisible());
            m_swiped = true;
        }
    }
    // Mouse tracking is off by default, so moves arrive only while a button is held and m_pressX
    // belongs to the current press. A press at x 200 reveals Delete once the pointer is left of
    // 160, and hides an open one once it is right of 240.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const qreal moved = event->position().x() - m_pressX;
        if (moved < -kSwipeDistance && !m_delete->isVisible()) {
            m_delete->show();
            m_swiped = true;
        } else if (moved > kSwipeDistance && m_delete->isVisible()) {
            m_delete->hide();
            m_swiped = true;
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A tap is a left release inside the row with no swipe since the press. Without the
        // m_swiped test, revealing Delete would also check the row; letting go outside the row
        // cancels the tap.
        if (event->button() == Qt::LeftButton && !m_swiped &&
            rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        QPainter painter(this);
        // The separator lies on the row's last line of pixels and starts at 16, the left margin of
        // the layout, so it lines up with the texts.
        painter.setPen(QColor(0xd8, 0xd8, 0xdc));
        painter.drawLine(16, height() - 1, width(), height() - 1);
    }

private:
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_check = nullptr;
    QPushButton* m_delete = nullptr;
    qreal m_pressX = 0;
    // True once the current press has shown or hidden Delete; the next press clears it.
    bool m_swiped = false;
};
} // namespace

TemplateSelection::TemplateSelection(QWidget* parent)
    : ViewController(parent)
{
    setAccessibleName(u"Order Templates"_s);
}

// Defaulted here, where FetchedResultsController is a complete type, as its owning pointer needs
// in order to delete it.
TemplateSelection::~TemplateSelection() = default;

void TemplateSelection::viewDidLoad()
{
    // 1: the base URL; the bar's title is white (applyColours).
    globalBaseUrl = UserDefaultKeys::globalBaseUrl.read();
    // Has to precede the rest of the set-up, which puts texts, colours and rows into the widgets
    // made here.
    buildViews();
    // 3: titles and labels; Done waits for a row.
    odNavBarTitle->setText(localized(u"Order Templates"_s));
    of_label->setText(localized(u"of"_s));
    templates_label->setText(localized(u"Templates"_s));
    cancelButton->setText(localized(u"Cancel"_s));
    doneButton->setText(localized(u"Done"_s));
    // The accessible names are copied from the visible texts, so this must follow the lines that
    // set them.
    for (QLabel* label : {odNavBarTitle, of_label, templates_label})
        label->setAccessibleName(label->text());
    for (QPushButton* button : {cancelButton, doneButton})
        button->setAccessibleName(button->text());
    setTitle(odNavBarTitle->text());
    doneButton->setEnabled(false);
    // 5: colours; 6: the rows and the postal-area fetch the loading uses. The count (2) follows
    // the rows.
    applyColours();
    reloadData();
    territoryFetchRequest = SharedFetches::territoryFsaRequest();
}

// Makes the widgets from top to bottom: bar, search bar, count row and list. They stay without
// most texts and colours, which viewDidLoad and applyColours add. The signals are connected at the
// end, when all the widgets exist.
void TemplateSelection::buildViews()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    odNavBar = new QWidget(this);
    odNavBar->setObjectName(u"odNavBar"_s);
    odNavBar->setAttribute(Qt::WA_StyledBackground, true);
    odNavBar->setFixedHeight(52);
    auto* bar = new QHBoxLayout(odNavBar);
    bar->setContentsMargins(12, 6, 12, 6);
    cancelButton = new QPushButton(odNavBar);
    doneButton = new QPushButton(odNavBar);
    for (QPushButton* button : {cancelButton, doneButton}) {
        button->setObjectName(u"barButton"_s);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
    }
    odNavBarTitle = new QLabel(odNavBar);
    odNavBarTitle->setObjectName(u"odNavBarTitle"_s);
    odNavBarTitle->setAlignment(Qt::AlignCenter);
    odNavBarTitle->setTextFormat(Qt::PlainText);
    bar->addWidget(cancelButton);
    bar->addWidget(odNavBarTitle, 1);
    bar->addWidget(doneButton);
    column->addWidget(odNavBar);

    topSearchBar = new SearchBar(this);
    // The search bar's own Cancel button and its scope bar stay hidden until editing begins.
    topSearchBar->setShowsCancelButton(false);
    topSearchBar->setShowsScopeBar(false);
    topSearchBar->textField()->setInputMethodHints(Qt::ImhNoAutoUppercase |
                                                   Qt::ImhNoPredictiveText);
    topSearchBar->setAccessibleName(localized(u"Search"_s));
    topSearchBar->textField()->setAccessibleName(topSearchBar->accessibleName());
    column->addWidget(topSearchBar);

    auto* countRow = new QWidget(this);
    countRow->setObjectName(u"countRow"_s);
    countRow->setAttribute(Qt::WA_StyledBackground, true);
    auto* count = new QHBoxLayout(countRow);
    count->setContentsMargins(16, 6, 16, 6);
    count->setSpacing(4);
    used_templates = new QLabel(countRow);
    of_label = new QLabel(countRow);
    templates_label = new QLabel(countRow);
    for (QLabel* label : {used_templates, of_label, templates_label}) {
        label->setTextFormat(Qt::PlainText);
        count->addWidget(label);
    }
    count->addStretch(1);
    column->addWidget(countRow);

    tableView = new QScrollArea(this);
    tableView->setWidgetResizable(true);
    tableView->setFrameShape(QFrame::NoFrame);
    tableView->setAccessibleName(localized(u"Order Templates"_s));
    tableView->verticalScrollBar()->setAccessibleName(tableView->accessibleName());
    auto* content = new QWidget(tableView);
    content->setObjectName(u"templateRows"_s);
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // The stretch takes up the height left below the rows, so a short list stays at the top. It
    // has to remain the last item: reloadData inserts each cell at its row index, which places it
    // before the stretch.
    m_rows->addStretch(1);
    tableView->setWidget(content);
    column->addWidget(tableView, 1);

    connect(cancelButton, &QPushButton::clicked, this, &TemplateSelection::cancelClicked);
    setEscapeButton(cancelButton);
    connect(doneButton, &QPushButton::clicked, this, &TemplateSelection::doneButtonClicked);
    connect(topSearchBar, &SearchBar::editingBegan, this, &TemplateSelection::searchEditingBegan);
    connect(topSearchBar, &SearchBar::editingEnded, this, &TemplateSelection::searchEditingEnded);
    connect(topSearchBar, &SearchBar::searchButtonClicked, this,
            &TemplateSelection::rebuildResultSet);
    connect(topSearchBar, &SearchBar::cancelButtonClicked, this,
            &TemplateSelection::searchCancelled);
    // Typing and a scope change only show the rows again: the filter waits for Search.
    connect(topSearchBar, &SearchBar::textDidChange, this, &TemplateSelection::reloadData);
    connect(topSearchBar, &SearchBar::selectedScopeButtonIndexDidChange, this,
            &TemplateSelection::reloadData);
}

// The bar colour depends on the environment named in the bundle, and the navigation bar and the
// search bar share it.
void TemplateSelection::applyColours()
{
    const QColor bars = AppDelegate::barColourForEnvironment(BundleInfo::environment());
    // The rules find their widgets by the object names given in buildViews, so a name changed in
    // only one of the two places loses its style without an error. Both buttons are named
    // barButton, and one rule covers them.
    odNavBar->setStyleSheet(
        u"#odNavBar { background: %1; } #odNavBarTitle { color: white; font-size: 18px; "
        "font-weight: 600; } #barButton { color: white; background: transparent; border: none; "
        "font-size: 16px; padding: 4px 8px; } #barButton:disabled { color: rgba(255, 255, 255, "
        "110); }"_s.arg(bars.name()));
    topSearchBar->setBarTintColour(bars);
    topSearchBar->setTextFieldColours(Qt::white, NamedColours::colour(u"custom-black-universal"_s),
                                      NamedColours::colour(u"custom-gray-universal"_s));
    // The count row has no member of its own and is reached as the parent of one of its labels.
    // The QLabel rule then applies to all the labels inside it.
    if (QWidget* countRow = used_templates->parentWidget())
        countRow->setStyleSheet(u"#countRow { background: %1; } QLabel { color: %2; }"_s.arg(
            NamedColours::colour(u"custom-light-gray-universal"_s).name(),
            NamedColours::colour(u"custom-text-universal"_s).name()));
}

// Returns the controller already held, or makes one from the text in the search bar at that
// moment. It is null when there is no AppDelegate, so callers test for that.
FetchedResultsController* TemplateSelection::fetchedResultsController()
{
    if (m_fetchedResultsController)
        return m_fetchedResultsController.get();
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return nullptr;
    const QString text = topSearchBar != nullptr ? topSearchBar->text() : QString();
    // Stored before the fetch is tried and kept even if the fetch fails. Later calls then return
    // this same controller instead of fetching, and reporting the failure, again; the next attempt
    // comes with rebuildResultSet.
    m_fetchedResultsController = std::make_unique<FetchedResultsController>(
        app->managedObjectContext(), TemplateListQuery::fetchRequest(text));
    // A failed fetch: the list stays empty and the user is told; the screen stays.
    if (!m_fetchedResultsController->performFetch())
        app->storeStack().reportFailure(StoreStack::Failure::Read);
    return m_fetchedResultsController.get();
}

// Dropping the controller is what lets a new search text or a deletion show: reloadData asks for
// the row count, which makes a new controller and fetches again.
void TemplateSelection::rebuildResultSet()
{
    m_fetchedResultsController.reset();
    reloadData();
}

int TemplateSelection::numberOfRows()
{
    FetchedResultsController* controller = fetchedResultsController();
    // Calling first() on an empty list is not allowed, so the number of sections is tested before
    // it is used. Only the first section is shown.
    if (controller == nullptr || controller->numberOfSections() == 0)
        return 0;
    return controller->sections().first().numberOfObjects;
}

OrderTemplate TemplateSelection::templateAt(int row)
{
    // This also protects the pointer used below: without a controller numberOfRows gives 0, every
    // row is out of range, and the null is never dereferenced.
    if (row < 0 || row >= numberOfRows())
        return OrderTemplate();
    return OrderTemplate(fetchedResultsController()->objectAt(0, row));
}

TemplateSelection::RowTexts TemplateSelection::rowTexts(int row)
{
    const OrderTemplate orderTemplate = templateAt(row);
    if (orderTemplate.isNull())
        return {};
    // The check is worked out from checkedCell on each call and not stored with the row, so moving
    // it needs only a new index and a reload.
    return {orderTemplate.templatename(), TemplateListQuery::subtitle(orderTemplate),
            row == checkedCell};
}

QWidget* TemplateSelection::cellForRow(int row) const
{
    return row >= 0 && row < m_cells.size() ? m_cells.at(row) : nullptr;
}

void TemplateSelection::reloadData()
{
    // Before buildViews has run there is no layout to put cells in.
    if (m_rows == nullptr)
        return;
    // Read once for the whole pass, so that making, dropping and filling cells all work to the
    // same number. Going from 5 rows to 3 deletes the last two cells and fills the first three
    // again.
    const int rows = numberOfRows();
    updateCount();
    // Cells are kept and reconfigured; only the difference is made or dropped.
    while (m_cells.size() > rows)
        delete m_cells.takeLast();
    while (m_cells.size() < rows) {
        auto* cell = new TemplateCell(m_rows->parentWidget());
        // The index of the new cell is the present length of the list. Cells are added and removed
        // only at the end, so the index captured by the two connections below stays right for as
        // long as the cell lives, whichever template it shows.
        const int row = int(m_cells.size());
        cell->onTap = [this, row] { didSelectRow(row); };
        connect(cell->deleteButton(), &QPushButton::clicked, this,
                [this, row] { commitDelete(row); });
        m_rows->insertWidget(row, cell);
        m_cells.append(cell);
    }
    for (int row = 0; row < rows; ++row) {
        auto* cell = static_cast<TemplateCell*>(m_cells.at(row));
        cell->configure(rowTexts(row));
        // A kept cell may now show another template, and a Delete button left open from before
        // would then act on that one.
        cell->deleteButton()->hide();
    }
}

void TemplateSelection::updateCount()
{
    if (used_templates == nullptr)
        return;
    // Counts the current result set, so after a search it is the number of matches and not of all
    // templates.
    used_templates->setText(QString::number(numberOfRows()));
    used_templates->setAccessibleName(used_templates->text());
}

void TemplateSelection::didSelectRow(int row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    // One index holds the check, so checking a row takes the mark from the one before. Tapping the
    // checked row again leaves it checked.
    checkedCell = row;
    doneButton->setEnabled(true);
    reloadData();
}

// Deletes the template shown in the row. The result set is rebuilt whether the store accepts or
// refuses, so the list is read from the store again in either case.
void TemplateSelection::commitDelete(int row)
{
    AppDelegate* app = AppDelegate::shared();
    const OrderTemplate orderTemplate = templateAt(row);
    if (app == nullptr || orderTemplate.isNull())
        return;
    if (!TemplateListQuery::deleteTemplate(*app->managedObjectContext(), orderTemplate)) {
        // Nothing was deleted: the row stays.
        app->storeStack().reportFailure(StoreStack::Failure::Save);
        // The reload that follows also closes the Delete button on the row that stays.
        rebuildResultSet();
        return;
    }
    // The check stays where it was; Done waits for a new selection.
    doneButton->setEnabled(false);
    rebuildResultSet();
}

void TemplateSelection::searchEditingBegan()
{
    topSearchBar->setShowsScopeBar(true);
    topSearchBar->sizeToFit();
    topSearchBar->setShowsCancelButton(true, true);
    // The selection is given up when a search starts, because the same index could mean another
    // template once the list is filtered. If nothing is checked, the rows need no reload.
    if (checkedCell >= 0) {
        checkedCell = -1;
        doneButton->setEnabled(false);
        reloadData();
    }
}

// Hides the scope bar but not the Cancel button, so a filter in force can still be lifted after
// the field has lost the focus.
void TemplateSelection::searchEditingEnded()
{
    topSearchBar->setShowsScopeBar(false);
    topSearchBar->sizeToFit();
}

// The text is emptied before the rebuild because the new controller reads its filter from the
// search bar. The list then shows all templates again.
void TemplateSelection::searchCancelled()
{
    topSearchBar->setText(QString());
    topSearchBar->setShowsCancelButton(false, true);
    topSearchBar->endEditing();
    rebuildResultSet();
}

// Leaves without changing the request, since a template's values are loaded only in
// prepareForSegue.
void TemplateSelection::cancelClicked()
{
    dismissViewControllerAnimated(true);
}

// Confirms the selection, ends the search and starts the segue. The search has to end first
// because TemplateLoading::load refuses to go on while the bar is still being edited.
void TemplateSelection::doneButtonClicked()
{
    // The index alone is not enough: it can remain set after the list has grown shorter, so the
    // template is looked up too.
    if (checkedCell < 0 || templateAt(checkedCell).isNull()) {
        ScreenRoutines::basicMessage(this, u"No Template Selected"_s,
                                     u"You Must Select a Template"_s, u"OK"_s);
        return;
    }
    // The search ends before the template is loaded.
    topSearchBar->endEditing();
    topSearchBar->setShowsCancelButton(false);
    performSegueWithIdentifier(OrderScenes::returnToOrderDetailSegue, doneButton);
}

// The template is loaded here, before the form appears, so that the form finds its values in
// place. Other segues pass through unchanged.
void TemplateSelection::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    Q_UNUSED(sender)
    if (segue.identifier() != OrderScenes::returnToOrderDetailSegue)
        return;
    // Stays an empty record when no HCP has the template's ship-to address, and is handed to the
    // form in that state.
    ManagedObject hcp;
    const OrderTemplate orderTemplate = templateAt(checkedCell);
    // Nothing loaded: the form would open with the lines of another request.
    if (!TemplateLoading::load(this, orderTemplate, topSearchBar->isEditing(), &hcp,
                               &fsaFoundList)) {
        segue.cancel();
        return;
    }
    // The destination may be a navigation controller around the form, in which case the form is
    // the controller on top.
    ViewController* destination = segue.destinationViewController();
    if (auto* navigation = qobject_cast<NavigationController*>(destination))
        destination = navigation->topViewController();
    // A destination that does not take these inputs is simply left without them; the segue goes
    // on. The cast also accepts a null pointer and gives null back.
    if (auto* form = dynamic_cast<RequestFormInputs*>(destination)) {
        form->setSelectedHCPNUMBER(1001);
        form->setMoHCPDATA(hcp);
    }
}

void TemplateSelection::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Closes the Delete buttons still open, so that none is showing if the screen appears again.
    // The static cast holds because reloadData, which fills m_cells, puts only TemplateCell
    // objects there.
    for (QWidget* cell : std::as_const(m_cells))
        static_cast<TemplateCell*>(cell)->deleteButton()->hide();
}
