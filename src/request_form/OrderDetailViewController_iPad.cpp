/*
 * Runs the sample request screen, for requests, templates and disbursements as well as for viewing
 * a stored order. The rows are built from the process-wide AppDelegate values, the form's m_state
 * and the fetched product lines: rebuildTableShape turns these into sections and rows, and the
 * fill methods copy the values into the cells. Taps pass through thin slots to m_actions or to the
 * option rules, which change the state, and then a row, a section or the whole table is reloaded.
 * State therefore has to change before its reload, and a change in the number of rows needs the
 * shape rebuilt first.
 */
#include "request_form/OrderDetailViewController_iPad.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpScenes.h"
#include "net/CheckingInternet.h"
#include "net/OfflineBar.h"
#include "net/ScreenRoutines.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/OrderScenes.h"
#include "orders/SignatureControl.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ValueText.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/OrientationFollower.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/ViewTags.h"
#include "request_form/CarrierChoice.h"
#include "request_form/FormScrolling.h"
#include "request_form/NewTargetTableViewCell.h"
#include "request_form/OrderDictionary.h"
#include "request_form/RepeatOrder.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormCells.h"
#include "request_form/RequestFormLineCell.h"
#include "request_form/RequestFormLineDisplay.h"
#include "request_form/RequestFormLoad.h"
#include "request_form/RequestFormLowerRows.h"
#include "request_form/RequestFormMode.h"
#include "request_form/RequestFormUpperRows.h"
#include "request_form/RequestFormValues.h"
#include "request_form/ShippingNotification.h"
#include "request_form/TargetTableViewCell.h"
#include "request_form/TemplateCreation.h"
#include "request_form/TemplateMenu.h"
#include "request_form/WorkingLineStore.h"
#include "store/ActiveOrder.h"
#include "store/StoreStack.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using Mode = RequestFormMode::Mode;
using Cells = RequestFormCells;
using Role = RequestFormTable::Role;

namespace {
// The lock, the acceptance and several client options are compared with this text. The match is
// exact, so an absent value, an empty one or "yes" in small letters counts as not set.
const QString kYes = u"YES"_s;

// Gives null both for a tag the cell lacks and for a widget of another class, so a caller has a
// single pointer to test before using it.
template<typename T = QWidget> T* tagged(QWidget* cell, int tag)
{
    return qobject_cast<T*>(ViewTags::viewWithTag(cell, tag));
}

// A tag the cell lacks is passed over, which lets one fill method serve rows that carry different
// widgets.
void showTag(QWidget* cell, int tag, bool shown)
{
    if (QWidget* w = ViewTags::viewWithTag(cell, tag))
        w->setVisible(shown);
}

// Tries label, button and field in turn, since one tag may stand for any of them. A button's
// accessible name follows its text, except that an empty text leaves the former name in place, so
// the button still has something to be read out by.
void tagText(QWidget* cell, int tag, const QString& text)
{
    QWidget* w = ViewTags::viewWithTag(cell, tag);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
        if (!text.isEmpty())
            button->setAccessibleName(text);
    } else if (auto* field = qobject_cast<QLineEdit*>(w))
        field->setText(text);
}

void enableTag(QWidget* cell, int tag, bool enabled)
{
    if (QWidget* w = ViewTags::viewWithTag(cell, tag))
        w->setEnabled(enabled);
}

// A switch, a check box or a carrier shows the state the form holds (StateButton).
void tagChecked(QWidget* cell, int tag, bool checked)
{
    // setChecked emits toggled but not clicked, and the form's slots are connected to clicked.
    // Filling a row therefore shows the state without running the option's action.
    if (auto* button = tagged<QAbstractButton>(cell, tag))
        button->setChecked(checked);
}

// The carrier the request goes by, chosen among the two: checking it clears the other.
void showChosenCarrier(QWidget* row)
{
    const AppDelegate* app = AppDelegate::shared();
    // Ground is the fallback: it is shown without an application delegate and for a ship type that
    // isAir does not accept.
    const bool air = app != nullptr && CarrierChoice::isAir(app->globalShipType);
    tagChecked(row, air ? Cells::airButtonTag : Cells::groundButtonTag, true);
}

// Sets both text roles because Qt labels draw with WindowText while line edits draw with Text. The
// rest of the widget's palette is kept.
void setTextColour(QWidget* widget, const QColor& colour)
{
    if (widget == nullptr)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// The platform's standard colours.
QColor gray()
{
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}
QColor lightGray()
{
    return QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3);
}
QColor darkGray()
{
    return QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3);
}

// An absent value and an empty text both come out as an empty string. Where the difference counts,
// as for user_input in fillLine, variantText is called directly and the optional is kept.
QString text(const ManagedObject& object, const QString& key)
{
    return ValueText::variantText(object.value(key)).value_or(QString());
}

qint64 number(const ManagedObject& object, const QString& key)
{
    return ValueText::integerValue(object.value(key));
}
} // namespace

OrderDetailViewController_iPad::OrderDetailViewController_iPad(QWidget* parent)
    : ViewController(parent)
    // The window's screens take its new size after its resize: the comparison waits for them.
    , m_orientationFollower(new OrientationFollower(
          this, OrientationFollower::WhileAppeared | OrientationFollower::WindowResizeLater))
{
    setAccessibleName(u"Sample Request"_s);
    // Both halves of a turn run from this one signal, in this order: the first closes an open
    // template menu, the second scrolls the table when the form has ended up in landscape.
    connect(m_orientationFollower, &OrientationFollower::turned, this, [this](int from, int to) {
        willRotateToInterfaceOrientation(to);
        didRotateFromInterfaceOrientation(from);
    });
}

OrderDetailViewController_iPad::~OrderDetailViewController_iPad()
{
    // The observers added in observeNotifications capture this. Left in the centre, they would be
    // called on a deleted form by the next notification.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// Can be called before or after the view is loaded. Before, the order is just stored and
// viewDidLoad picks it up; after, handedOver refreshes what is already on screen.
void OrderDetailViewController_iPad::setMoDATA(const ManagedObject& order)
{
    moDATA = order;
    handedOver();
}

void OrderDetailViewController_iPad::setDisbursementView(const OptionalText& value)
{
    disbursementView = value;
    handedOver();
}

// Brings a loaded form in line with a value set from outside. The title is worked out before
// storeBefore copies it, because that copy is the title the form goes back to when a signature
// request is accepted.
void OrderDetailViewController_iPad::handedOver()
{
    if (!isViewLoaded())
        return;
    applyTitleAndButtons();
    m_state.storeBefore = title();
    reloadData();
}

// Class-level values.

QString OrderDetailViewController_iPad::activeSignature()
{
    // These values are held by OrderDetailClassValues and not by the form object, so two forms
    // alive at once share one lock and one signature. A change made through one of them is seen by
    // the other.
    return OrderDetailClassValues::activeSignature();
}

QString OrderDetailViewController_iPad::preventEdit()
{
    return OrderDetailClassValues::preventEdit();
}

OptionalText OrderDetailViewController_iPad::globsig()
{
    return OrderDetailClassValues::globsig();
}

std::optional<QVariantList> OrderDetailViewController_iPad::globprod()
{
    return OrderDetailClassValues::globprod();
}

std::optional<QVariantList> OrderDetailViewController_iPad::globhcp()
{
    return OrderDetailClassValues::globhcp();
}

// The lock is shared by the forms, whereas accepted() reads this form's own m_state. One can hold
// without the other, which is why several fill methods test both.
bool OrderDetailViewController_iPad::locked() const
{
    return preventEdit() == kYes;
}

bool OrderDetailViewController_iPad::accepted() const
{
    return m_state.isSignatureAcepted == kYes;
}

// Load and appearance.

void OrderDetailViewController_iPad::viewDidLoad()
{
    // The order of the steps matters. The state comes first because rows are counted and filled
    // from it; buildView must have made the actions before applyTitleAndButtons changes them; the
    // reload comes last, when title, table and observers are in place.
    AppDelegate* app = AppDelegate::shared();
    // 1, 3, 5, 7, 12, 13: the state the form starts from.
    RequestFormLoad::applyStateSteps(m_state);
    // 2, 4: the bar and its buttons; the view.
    buildView();
    singleProdFetchRequest = FetchRequest(u"Allocation"_s);
    // 6, 8, 10: title and buttons by mode and client; 9: the title kept.
    applyTitleAndButtons();
    // The other modes keep the bar as they find it until a segue or an acceptance sets a colour.
    if (RequestFormMode::current() == Mode::Template)
        setNavigationBarColour(modeBarColour(), this);
    m_state.storeBefore = title();
    // 7, 11: the pad's touch-down and the connectivity.
    observeNotifications();
    // 9: the location of the request.
    if (app != nullptr && app->globalLocationTrack == kYes) {
        // The position is delivered by callback, possibly after the form has been closed. The
        // QPointer then reads null and the result is dropped.
        QPointer<OrderDetailViewController_iPad> self(this);
        m_location = ScreenRoutines::CurrentLocationIdentifier(
            this, [self](const QString& latitude, const QString& longitude) {
                if (!self)
                    return;
                self->m_state.order_latitude = latitude;
                self->m_state.order_longitude = longitude;
            });
    }
    reloadData();
}

void OrderDetailViewController_iPad::buildView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    myTableView = new RequestFormTableView(this);
    myTableView->setAccessibleName(localized(u"Sample Request"_s));
    // The table is given callbacks, not data, so it can be set up here although no line has been
    // fetched yet; the first rows come with the reload at the end of viewDidLoad.
    myTableView->setSource(tableSource());
    myTableView->setTapHandler([this](const QPoint& point) { return didTapOnTableView(point); });
    layout->addWidget(myTableView, 1);
    auto* offline = new OfflineBar(this);
    m_offlineBar = offline;
    layout->addWidget(offline);

    auto* keypad = new TextField(this);
    m_actions.attachKeypad(keypad);
    hiddenTextField = keypad;
    hiddenTextField->setAccessibleName(localized(u"Quantity"_s));
    // A real field that takes focus and key input for a line's quantity, placed outside the form's
    // area so that nothing of it appears. Clearing its focus is how the form ends a quantity
    // entry.
    hiddenTextField->setGeometry(-100, -100, 10, 10);
    hiddenTextField->setAttribute(Qt::WA_DontShowOnScreen);

    // The photo is a child of the form and not of the signature cell, so it does not move with the
    // table by itself. placePhotoView has to put it over the pad again after scrolling, resizing
    // and reloading.
    auto* photo = new QLabel(this);
    ViewTags::setTag(photo, Cells::photoSignatureTag);
    photo->setAccessibleName(localized(u"Signature"_s));
    photo->setAlignment(Qt::AlignCenter);
    // An opaque white ground keeps the pad from showing around a picture smaller than the label.
    photo->setAutoFillBackground(true);
    QPalette white = photo->palette();
    white.setColor(QPalette::Window, Qt::white);
    photo->setPalette(white);
    photo->hide();
    connect(myTableView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placePhotoView(); });

    // 2: the bar's title is white; Cancel and Done.
    cancelButton = new QAction(localized(u"Cancel"_s), this);
    doneButton = new QAction(localized(u"Done"_s), this);
    // 4: Save Draft; and the template menu.
    SaveDraftButton = new QAction(localized(u"Save Draft"_s), this);
    TemplateMenuButton = new QAction(localized(u"Template"_s), this);
    TemplateMenuButton->setIcon(ImageLibrary::icon(u"template-menu"_s));
    RelatedOrdersButton = new QAction(localized(u"Related orders"_s), this);
    // The lock enables Done once a signature is accepted.
    doneButton->setEnabled(false);
    connect(cancelButton, &QAction::triggered, this, [this] {
        // The check is also called for what it does: for this segue it clears the request's
        // values, ends a quantity entry and sets the bar's colour before the form closes.
        if (shouldPerformSegueWithIdentifier(OrderScenes::unwindToOrdersSegue, cancelButton))
            closeRequestForm(cancelButton);
    });
    connect(doneButton, &QAction::triggered, this, [this] { Done_Clicked(doneButton); });
    connect(SaveDraftButton, &QAction::triggered, this, [this] { SaveDraft(SaveDraftButton); });
    connect(TemplateMenuButton, &QAction::triggered, this,
            [this] { TemplateMenu_Clicked(TemplateMenuButton); });
    connect(RelatedOrdersButton, &QAction::triggered, this, [this] {
        performSegueWithIdentifier(OrderScenes::relatedOrdersSegue, RelatedOrdersButton);
    });
    if (NavigationController* navigation = navigationController())
        navigation->setTitleColor(Qt::white);
}

// Runs at load and again on each handover. Both action lists are replaced as wholes at the end, so
// a second run puts no button in the bar twice.
void OrderDetailViewController_iPad::applyTitleAndButtons()
{
    const AppDelegate* app = AppDelegate::shared();
    const Mode mode = RequestFormMode::current();
    const QString newTitle = RequestFormLoad::title(mode, disbursementView.has_value(),
                                                    UserDefaultKeys::templateName.read());
    setTitle(newTitle);
    navigationItem()->setTitle(newTitle);
    const RequestFormLoad::BarButtons buttons =
        RequestFormLoad::barButtons(mode, app ? app->globalClientName : OptionalText());
    QList<QAction*> right{doneButton};
    switch (buttons) {
    case RequestFormLoad::BarButtons::Collapsed:
        // No image, no width: the bar holds Done alone.
        for (QAction* action : {SaveDraftButton, TemplateMenuButton}) {
            action->setEnabled(false);
            action->setIcon(QIcon());
            action->setVisible(false);
        }
        break;
    case RequestFormLoad::BarButtons::Disabled:
        SaveDraftButton->setEnabled(false);
        TemplateMenuButton->setEnabled(false);
        right += {SaveDraftButton, TemplateMenuButton};
        break;
    case RequestFormLoad::BarButtons::TemplateEnabled:
        TemplateMenuButton->setEnabled(true);
        right += {SaveDraftButton, TemplateMenuButton};
        break;
    // The enabled states are left alone here, so buttons that an accepted request switched off are
    // not switched on again by another pass.
    case RequestFormLoad::BarButtons::Normal:
        right += {SaveDraftButton, TemplateMenuButton};
        break;
    }
    // A viewed order lists its related orders in the repeat row instead, see fillRepeat.
    if (mode != Mode::View)
        right += RelatedOrdersButton;
    navigationItem()->setLeftActions({cancelButton});
    navigationItem()->setRightActions(right);
}

void OrderDetailViewController_iPad::observeNotifications()
{
    AppDelegate* app = AppDelegate::shared();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, SignatureControl::steadySignatureNotification, nullptr,
                       [this](const Notification&) {
                           // More than one form can be alive and observing at once. Without this
                           // test a form already taken off the stack would begin signature entry
                           // along with the one on screen.
                           if (isCurrentForm())
                               scrollToBottom();
                       });
    center.addObserver(this, QLatin1String(ReachabilityMonitor::changedNotification),
                       app != nullptr ? app->mainReachability : nullptr,
                       [this](const Notification&) {
                           if (isCurrentForm())
                               reachabilityChanged();
                       });
}

bool OrderDetailViewController_iPad::isCurrentForm() const
{
    // A form a picker's completion has replaced waits for its deletion: it takes no more part.
    const NavigationController* navigation = navigationController();
    // Outside a navigation stack the form cannot have been replaced by another, so it counts as
    // current.
    if (navigation == nullptr)
        return true;
    // The cast is needed only to look a const object up in a list of non-const pointers; nothing
    // is changed through it.
    return navigation->viewControllers().contains(
        const_cast<OrderDetailViewController_iPad*>(this));
}

void OrderDetailViewController_iPad::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (NavigationController* navigation = navigationController())
        navigation->setTitleColor(Qt::white);
    // The observer reports changes, not the present state, so the offline bar is brought up to
    // date at each appearance. The argument asks for no deep check.
    updateOrderDetailsUIWithReachability(false);
    // A turn shows as a resize of the window; a form that appears takes its orientation as it
    // finds it.
    m_orientationFollower->watchWindow();
    m_orientationFollower->takeCurrentOrientation();
}

void OrderDetailViewController_iPad::viewWillDisappear(bool animated)
{
    // Ends a swipe to delete: the table keeps no editing state of its own.
    if (hiddenTextField != nullptr)
        hiddenTextField->clearFocus();
    ViewController::viewWillDisappear(animated);
}

void OrderDetailViewController_iPad::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    placePhotoView();
    // A turn of the screen is noticed by way of the resize: the follower compares orientations and
    // emits turned when they differ.
    m_orientationFollower->follow();
}

void OrderDetailViewController_iPad::willRotateToInterfaceOrientation(int orientation)
{
    Q_UNUSED(orientation)
    // The menu points from the bottom centre the form had: it closes with the turn.
    AlertPresenter& alerts = AlertPresenter::instance();
    // Compares with the alert on show, so only this form's template menu is closed. Another alert
    // that has come up in the meantime stays.
    if (viewAlert != nullptr && alerts.current() == viewAlert.get()) {
        alerts.dismissCurrent();
        viewAlert.reset();
    }
}

// The orientation is read after the turn. In landscape the table goes to its end, where the
// signature rows are; in portrait it keeps its position.
void OrderDetailViewController_iPad::didRotateFromInterfaceOrientation(int fromOrientation)
{
    Q_UNUSED(fromOrientation)
    if (InterfaceOrientation::isLandscape(InterfaceOrientation::current(this)))
        scrollingToBottom();
}

// Offline bar and taps.

void OrderDetailViewController_iPad::reachabilityChanged()
{
    AppDelegate* app = AppDelegate::shared();
    hostReachability = app != nullptr ? app->mainReachability : nullptr;
    OfflineBar::reachabilityChanged(this);
}

int OrderDetailViewController_iPad::updateOrderDetailsUIWithReachability(bool deepCheck)
{
    return OfflineBar::updateUIWithReachability(this, deepCheck);
}

// Answers the table's tap handler set in buildView: true when the point lies on a row, false for
// the empty space around the rows. The point is in viewport coordinates, so the scroll offset must
// not be added by the caller.
bool OrderDetailViewController_iPad::didTapOnTableView(const QPoint& viewportPoint)
{
    return myTableView != nullptr && myTableView->indexPathForRowAtPoint(viewportPoint).isValid();
}

// Bar colour.

QColor OrderDetailViewController_iPad::modeBarColour()
{
    // The template colour, 153, 102, 51 on a scale of 255, goes before the environment's, so a
    // template looks the same in each environment.
    if (RequestFormMode::current() == Mode::Template)
        return Theme::rgb(0.6, 0.4, 0.2);
    return AppDelegate::barColourForEnvironment(BundleInfo::environment());
}

void OrderDetailViewController_iPad::setNavigationBarColour(const QColor& colour,
                                                            const QWidget* anyWidgetOfWindow)
{
    // The shared appearance: the bars shown next take it as well.
    Theme::appearance().navigationBarTint = colour;
    // The colour is recorded above even when no widget is given. The window is needed only to
    // repaint the bars that already exist.
    QWidget* top = anyWidgetOfWindow != nullptr ? anyWidgetOfWindow->window() : nullptr;
    if (top == nullptr)
        return;
    for (NavigationController* navigation : top->findChildren<NavigationController*>())
        navigation->applyTheme();
    // findChildren leaves out the object it starts from, so a window that is itself a navigation
    // controller has to be handled apart.
    if (auto* navigation = qobject_cast<NavigationController*>(top))
        navigation->applyTheme();
}

void OrderDetailViewController_iPad::setNavigationBarBackgroundCustomColor()
{
    setNavigationBarColour(modeBarColour(), this);
}

// The request in progress.

void OrderDetailViewController_iPad::retainValues()
{
    // Reads the text from the widgets because that is where the user's typing is. A row without a
    // cell gives no value instead of an empty text, so that retainValues can tell a row that is
    // not there from a field the user has cleared.
    const auto rowText = [this](const QString& identifier, int tag) -> OptionalText {
        RequestFormCell* cell = cellWithIdentifier(identifier);
        if (cell == nullptr)
            return std::nullopt;
        QWidget* w = ViewTags::viewWithTag(cell, tag);
        if (auto* field = qobject_cast<QLineEdit*>(w))
            return field->text();
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        return std::nullopt;
    };
    RequestFormValues::retainValues(
        moDATA, rowText(RequestFormTable::instructionsCell, Cells::instructionsFieldTag),
        rowText(RequestFormTable::carrierCell, Cells::carrierNameTag),
        rowText(RequestFormTable::carrierCell, Cells::shipDaysTag));
}

void OrderDetailViewController_iPad::removeValues()
{
    RequestFormValues::removeValues();
}

void OrderDetailViewController_iPad::removeDraft()
{
    RequestFormValues::removeDraft();
}

// Segues.

bool OrderDetailViewController_iPad::shouldPerformSegueWithIdentifier(const QString& identifier,
                                                                      QObject* sender)
{
    Q_UNUSED(sender)
    const Mode mode = RequestFormMode::current();
    // This refusal comes before the steps below, so a tap on a locked or viewed form leaves the
    // values, the focus and the bar's colour as they were.
    if (identifier == HcpScenes::chooseHcp && (locked() || mode == Mode::View))
        return false;
    if (identifier == OrderScenes::unwindToOrdersSegue) {
        // A reopened draft left by Cancel stays as it was stored: only Done and Save Draft
        // replace it.
        removeValues();
    }
    if (hiddenTextField != nullptr)
        hiddenTextField->clearFocus();
    // The HCP and product pickers can end with another form in this one's place. What stands only
    // in the widgets would be lost with it, so it is stored before the picker opens.
    if (identifier == HcpScenes::chooseHcp || identifier == HcpScenes::chooseProduct)
        retainValues();
    setNavigationBarBackgroundCustomColor();
    return true;
}

void OrderDetailViewController_iPad::prepareForSegue(StoryboardSegue& segue, QObject* sender)
{
    ViewController::prepareForSegue(segue, sender);
}

void OrderDetailViewController_iPad::closeRequestForm(QObject* sender)
{
    if (performSegueWithIdentifier(OrderScenes::unwindToOrdersSegue, sender))
        return;
    // The request began on the HCP detail screen: back to the screen under the first form.
    NavigationController* navigation = navigationController();
    if (navigation == nullptr)
        return;
    const QList<ViewController*> stack = navigation->viewControllers();
    // Looks for the lowest form on the stack, which need not be this one, so that forms piled up
    // by the pickers leave together. With a list, a detail screen, a form, a picker and a second
    // form, the loop stops at index 2 and pops to index 1. A form at index 0 has no screen beneath
    // it and stays.
    for (qsizetype i = 0; i < stack.size(); ++i) {
        if (qobject_cast<OrderDetailViewController_iPad*>(stack.at(i)) != nullptr) {
            if (i > 0)
                navigation->popToViewController(stack.at(i - 1), false);
            return;
        }
    }
}

// The table.

ManagedObject OrderDetailViewController_iPad::orderObject() const
{
    // Chooses the record the rows read from. Outside View there is one only while the HCP marker
    // says FROMHCP; a null object tells callers that no stored order exists, and takeOrderCarrier,
    // for one, then leaves the chosen carrier alone.
    if (RequestFormMode::current() == Mode::View)
        return moDATA;
    const AppDelegate* app = AppDelegate::shared();
    if (app != nullptr && app->globalHcpChosen == u"FROMHCP"_s)
        return app->globalOrderMO;
    return ManagedObject();
}

FetchedResultsController* OrderDetailViewController_iPad::fetchedResultsController()
{
    // Built on first use and then kept, so the mode and territory read at that moment stay in its
    // request. The form is its parent and deletes it.
    if (m_fetchedResultsController != nullptr)
        return m_fetchedResultsController;
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return nullptr;
    // Setting the context is a side effect that others depend on: until it is set, UpdateAOValue
    // writes nothing and reloadData counts a pending save as done.
    managedObjectContext = app->managedObjectContext();
    FetchRequest request(ActiveOrder::entityName());
    request.setFetchBatchSize(200);
    const QString territory = UserDefaultKeys::territoryId.read().value_or(QString());
    // Disbursements, and users with no territory stored, get the lines of every territory.
    if (RequestFormMode::current() != Mode::Disbursement && !territory.isEmpty())
        request.setPredicate(Predicate::equal(u"territoryid"_s, territory));
    request.setSortDescriptors({SortDescriptor(u"productname"_s)});
    m_fetchedResultsController =
        new FetchedResultsController(managedObjectContext, request, QString(), QString(), this);
    // Refetches after saves read the order alone; the records stay those already read.
    m_fetchedResultsController->setFetchesInBatches(true);
    connect(m_fetchedResultsController, &FetchedResultsController::contentChanged, this,
            &OrderDetailViewController_iPad::workingLinesChanged);
    return m_fetchedResultsController;
}

void OrderDetailViewController_iPad::refetchWorkingLines()
{
    // m_lines and m_lineIds are set together on each path through this method. workingLinesChanged
    // compares the controller's ids with m_lineIds, so a list changed without its ids would be
    // taken for an insertion or would hide one.
    FetchedResultsController* controller = fetchedResultsController();
    if (controller == nullptr) {
        m_lines.clear();
        m_lineIds.clear();
        return;
    }
    // A reload reads every record: one query for the records and their order, where a
    // fetch in batches takes one for the order and one for each batch of records.
    controller->setFetchesInBatches(false);
    const bool fetched = controller->performFetch();
    // Switched back before the result is looked at, so that a failed fetch leaves the controller
    // in its usual mode as well.
    controller->setFetchesInBatches(true);
    if (!fetched) {
        // No lines, and the representative is told the store failed; the form stays.
        m_lines.clear();
        m_lineIds.clear();
        if (AppDelegate* app = AppDelegate::shared())
            app->storeStack().reportFailure(StoreStack::Failure::Read);
        return;
    }
    m_lines = controller->fetchedObjects();
    m_lineIds = controller->fetchedObjectIds();
}

void OrderDetailViewController_iPad::workingLinesChanged()
{
    // An inserted line (the product picker's Done, with this form beneath) rebuilds the table;
    // the form's own write-backs and other changes do not.
    const QList<qint64>& ids = m_fetchedResultsController->fetchedObjectIds();
    // A longer list must hold a new line. Otherwise the ids decide: going from 1, 2, 3 to 2, 3, 4
    // keeps the length, but 4 is unknown and the table is reloaded; going to 1, 3 brings nothing
    // new, so the table is left alone.
    bool inserted = ids.size() > m_lineIds.size();
    if (!inserted && ids != m_lineIds) {
        const QSet<qint64> known(m_lineIds.cbegin(), m_lineIds.cend());
        for (qint64 id : ids) {
            if (!known.contains(id)) {
                inserted = true;
                break;
            }
        }
    }
    if (inserted && !m_reloading)
        reloadData();
}

QList<ManagedObject> OrderDetailViewController_iPad::viewLines() const
{
    if (moDATA.isNull())
        return {};
    // The sort decides which line goes to which row, since fillLine takes the row number as an
    // index into this list.
    return moDATA.relatedObjects(u"toOrderDetails"_s, {SortDescriptor(u"stored_product_name"_s)});
}

RequestFormTable::Inputs OrderDetailViewController_iPad::tableInputs() const
{
    // The shared values come first and the form's own are laid over them. The result is a
    // snapshot: a later change to m_state is not counted until rebuildTableShape takes a new one.
    RequestFormTable::Inputs in = RequestFormTable::processInputs();
    in.disbursementView = disbursementView.has_value();
    in.shippingNotificationEnabled = m_state.isShippingNotificationEnabled;
    in.notificationTargets = int(m_state.targetNotificationList.size());
    in.signatureRequestEnabled = m_state.isSignatureRequestEnabled;
    in.workingLines = int(m_lines.size());
    in.viewLines = in.mode == Mode::View ? int(m_viewLines.size()) : 0;
    in.preventEditYes = locked();
    in.signatureAcceptedYes = accepted();
    return in;
}

void OrderDetailViewController_iPad::rebuildTableShape()
{
    // The viewed order's lines are read once a reload, not once a row.
    m_viewLines =
        RequestFormTable::processInputs().mode == Mode::View ? viewLines() : QList<ManagedObject>();
    // Must follow the reading of m_viewLines, because tableInputs takes the number of viewed lines
    // from it.
    m_table = RequestFormTable(tableInputs());
}

void OrderDetailViewController_iPad::reloadData()
{
    if (myTableView == nullptr || m_reloading)
        return;
    // While this is set, a nested reloadData returns at once, workingLinesChanged starts no
    // reload, and UpdateAOValue marks its lines for a common save instead of saving each. It must
    // be cleared again on each way out, or the table would never reload.
    m_reloading = true;
    // Each step feeds the next: the lines are fetched, then counted into the shape, and only then
    // does the table ask for its rows. m_online is renewed in between because fillLine passes it
    // on when it works out a line's quantity.
    refetchWorkingLines();
    rebuildTableShape();
    m_online = CheckingInternet::doDeepCheckingInternetService(false) != 0;
    myTableView->reloadData();
    m_reloading = false;
    if (m_savePending) {
        // The quantities the rows capped, stored together; a refusal is told, not passed over.
        // They move no line in or out of the list just read.
        m_savePending = false;
        AppDelegate* app = AppDelegate::shared();
        // Tracking is off just around the save, so the form's own write-back is not taken for a
        // change to the list. It goes on again whether or not the save succeeds.
        if (m_fetchedResultsController != nullptr)
            m_fetchedResultsController->setTracksSaves(false);
        const bool saved = managedObjectContext == nullptr || managedObjectContext->save();
        if (m_fetchedResultsController != nullptr)
            m_fetchedResultsController->setTracksSaves(true);
        if (!saved && app != nullptr)
            app->storeStack().reportFailure(StoreStack::Failure::Save);
    }
    // The reload may have made the signature cell or moved it, and the photo has to follow.
    placePhotoView();
}

void OrderDetailViewController_iPad::reloadSection(RequestFormTable::Role role)
{
    if (myTableView == nullptr)
        return;
    // The option or the notification e-mails changed the section's rows (address rows, the
    // request row): the rows are counted again first.
    rebuildTableShape();
    // Looked up after the rebuild, because the index belongs to the new shape. It is negative when
    // this form has no such section, and then there is nothing to refill.
    const int section = table().section(role);
    if (section < 0)
        return;
    m_online = CheckingInternet::doDeepCheckingInternetService(false) != 0;
    myTableView->reloadSection(section);
}

// Refills a single row without counting anything again. That is enough when a value has changed; a
// change in the number of rows needs reloadSection or reloadData.
void OrderDetailViewController_iPad::reloadRow(const IndexPath& path)
{
    if (myTableView == nullptr)
        return;
    m_online = CheckingInternet::doDeepCheckingInternetService(false) != 0;
    myTableView->reloadRow(path);
}

RequestFormCell* OrderDetailViewController_iPad::cellWithIdentifier(const QString& identifier) const
{
    return myTableView != nullptr ? myTableView->firstCellWithIdentifier(identifier) : nullptr;
}

RequestFormCell* OrderDetailViewController_iPad::signatureCell() const
{
    return cellWithIdentifier(RequestFormTable::signatureCell);
}

// Finds a signature cell that has already been made. Null means that the row has none so far,
// which callers take as nothing to place or switch yet.
RequestFormCell* OrderDetailViewController_iPad::madeSignatureCell() const
{
    return myTableView != nullptr
               ? myTableView->madeCellWithIdentifier(RequestFormTable::signatureCell)
               : nullptr;
}

RequestFormTableView::Source OrderDetailViewController_iPad::tableSource()
{
    RequestFormTableView::Source source;
    // The callbacks read the current shape each time they are called. Rebuilding the shape before
    // a reload is therefore enough to change the sections, and the source never has to be set
    // again.
    source.numberOfSections = [this] { return table().numberOfSections(); };
    source.numberOfRows = [this](int section) {
        const RequestFormTable& t = table();
        if (t.role(section) == Role::Lines) {
            // Counting the lines settles the origin markers.
            const Mode mode = t.inputs().mode;
            AppDelegate* app = AppDelegate::shared();
            // Asking for the row count changes state here. Only NEW becomes EXISTING: FROMHCP,
            // which orderObject looks for, is kept, and a marker that is not set stays unset, so
            // tests for its presence give the same answer before and after.
            if (app != nullptr && mode != Mode::View && mode != Mode::Other) {
                if (app->globalProductChosen == u"NEW"_s)
                    app->globalProductChosen = u"EXISTING"_s;
                if (app->globalHcpChosen == u"NEW"_s)
                    app->globalHcpChosen = u"EXISTING"_s;
            }
        }
        return t.numberOfRows(section);
    };
    source.identifier = [this](int section, int row) { return table().identifier(section, row); };
    source.rowHeight = [this](int section, int row) { return table().heightForRow(section, row); };
    source.headerTitle = [this](int section) { return table().titleForHeader(section); };
    source.headerHeight = [this](int section) { return table().heightForHeader(section); };
    source.footerTitle = [this](int section) { return table().titleForFooter(section); };
    source.makeCell = [this](const QString& identifier, QWidget* parent) {
        return makeCell(identifier, parent);
    };
    source.configure = [this](RequestFormCell* cell, const IndexPath& path) {
        configureCell(cell, path);
    };
    // The product lines, and in a request the rows below them, get their cells as they come
    // into view: with many lines those rows are far out of view when the form opens. The
    // lines' quantities are written back all the same, and the rows' own values kept (see
    // configureCell). A viewed order's rows are all made: its signature row sets what the pad
    // draws.
    source.lazy = [](const QString& identifier) {
        if (identifier == RequestFormTable::lineItemCell)
            return true;
        static const QSet<QString> lowerRows{RequestFormTable::newLineItemCell,
                                             RequestFormTable::instructionsCell,
                                             RequestFormTable::carrierCell,
                                             RequestFormTable::shippingNotificationCell,
                                             RequestFormTable::targetCell,
                                             RequestFormTable::newTargetCell,
                                             RequestFormTable::repeatOrderCell,
                                             RequestFormTable::signatureCell,
                                             RequestFormTable::signatureRequestHeaderCell,
                                             RequestFormTable::signatureRequestCell};
        // A viewed order's product lines were already answered above, so they are made late as
        // well; it is the other rows that are made at once in that mode.
        return RequestFormMode::current() != Mode::View && lowerRows.contains(identifier);
    };
    source.canEditRow = [this](const IndexPath& path) { return tableViewCanEditRow(path); };
    source.commitDelete = [this](const IndexPath& path) { tableViewCommitDelete(path); };
    return source;
}

// Connections are made once, when the cell is made, and not in configureCell, which runs again on
// each refill. Connecting there would run a slot once more per click after every reload.
RequestFormCell* OrderDetailViewController_iPad::makeCell(const QString& identifier,
                                                          QWidget* parent)
{
    RequestFormCell* cell = RequestFormCells::make(identifier, parent);
    if (cell != nullptr)
        connectCell(cell);
    return cell;
}

void OrderDetailViewController_iPad::connectCell(RequestFormCell* cell)
{
    m_actions.attachFields(cell);
    // Two helpers for two kinds of slot: onClick passes the button on as sender, onClickPlain
    // calls a slot without arguments. A tag the cell lacks connects nothing. The button pointer
    // held by the lambda stays valid because the connection ends with the button.
    const auto onClick = [this, cell](int tag, auto slot) {
        if (auto* button = tagged<QAbstractButton>(cell, tag))
            connect(button, &QAbstractButton::clicked, this,
                    [this, button, slot] { (this->*slot)(button); });
    };
    const auto onClickPlain = [this, cell](int tag,
                                           void (OrderDetailViewController_iPad::*slot)()) {
        if (auto* button = tagged<QAbstractButton>(cell, tag))
            connect(button, &QAbstractButton::clicked, this, slot);
    };
    const QString identifier = cell->reuseIdentifier();
    if (identifier == RequestFormTable::headerCell) {
        onClick(RequestFormUpperRows::trackingButtonTag,
                &OrderDetailViewController_iPad::openTrackingUrl);
    } else if (identifier == RequestFormTable::shipToCell ||
               identifier == RequestFormTable::shipToViewCell) {
        // Both kinds of ship-to row are connected. In View mode fillShipTo hides the button and
        // shouldPerformSegueWithIdentifier refuses the segue.
        if (auto* button = tagged<QAbstractButton>(cell, Cells::chooseHcpButtonTag))
            connectSegue(button, HcpScenes::chooseHcp);
    } else if (identifier == RequestFormTable::newLineItemCell) {
        if (auto* button = tagged<QAbstractButton>(cell, Cells::addProductButtonTag))
            connectSegue(button, HcpScenes::chooseProduct);
    } else if (identifier == RequestFormTable::lineItemCell) {
        // A tap on a line opens its quantity entry; so do its press action, Return and Enter.
        connect(cell, &TableViewCell::tapped, this, [this, cell] {
            // The row is looked up at the moment of the tap. A row number stored when the cell was
            // made would be wrong once lines above it had been added or deleted.
            if (myTableView != nullptr)
                tableViewDidSelectRow(myTableView->indexPathForCell(cell));
        });
    } else if (identifier == RequestFormTable::carrierCell) {
        onClick(Cells::groundButtonTag, &OrderDetailViewController_iPad::Carrier_Ground);
        onClick(Cells::airButtonTag, &OrderDetailViewController_iPad::Carrier_Air);
    } else if (identifier == RequestFormTable::shippingNotificationCell) {
        onClickPlain(Cells::notificationSwitchTag,
                     &OrderDetailViewController_iPad::enableShippingNotification);
    } else if (auto* add = qobject_cast<NewTargetTableViewCell*>(cell)) {
        connect(add->addNewTargetButton, &QAbstractButton::clicked, this,
                &OrderDetailViewController_iPad::addNewNotificationTarget);
    } else if (identifier == RequestFormTable::repeatOrderCell) {
        onClick(Cells::monthsButtonTag,
                &OrderDetailViewController_iPad::monthStepper_touchUpInside);
        onClick(Cells::timesButtonTag, &OrderDetailViewController_iPad::timeStepper_touchUpInside);
    } else if (identifier == RequestFormTable::signatureCell) {
        onClick(Cells::acceptButtonTag, &OrderDetailViewController_iPad::accept_sig);
        onClick(Cells::discardButtonTag, &OrderDetailViewController_iPad::delete_sig);
        onClick(Cells::drawButtonTag, &OrderDetailViewController_iPad::selectSignature);
        onClick(Cells::cameraButtonTag, &OrderDetailViewController_iPad::takePhoto);
        onClick(Cells::libraryButtonTag, &OrderDetailViewController_iPad::selectPhoto);
    } else if (identifier == RequestFormTable::signatureRequestHeaderCell) {
        onClickPlain(Cells::requestSwitchTag,
                     &OrderDetailViewController_iPad::enableSignatureRequest);
    } else if (identifier == RequestFormTable::signatureRequestCell) {
        onClickPlain(Cells::emailCheckTag,
                     &OrderDetailViewController_iPad::enableSignatureRequestByEmail);
        onClickPlain(Cells::smsCheckTag,
                     &OrderDetailViewController_iPad::enableSignatureRequestBySms);
        onClickPlain(Cells::faxCheckTag,
                     &OrderDetailViewController_iPad::enableSignatureRequestByFax);
        onClickPlain(Cells::requestAcceptTag,
                     &OrderDetailViewController_iPad::acceptSignatureRequest);
        onClickPlain(Cells::requestCancelTag,
                     &OrderDetailViewController_iPad::cancelSignatureRequest);
    }
}

void OrderDetailViewController_iPad::configureCell(RequestFormCell* cell, const IndexPath& path)
{
    if (cell == nullptr) {
        // A row without its cell yet: what its filling keeps beyond the widgets is kept. A
        // product line's quantity is still capped and written back.
        const QString identifier = table().identifier(path.section, path.row);
        if (identifier == RequestFormTable::lineItemCell)
            fillLine(nullptr, path);
        else if (identifier == RequestFormTable::carrierCell)
            takeOrderCarrier();
        else if (identifier == RequestFormTable::signatureRequestCell)
            dropUnchosenChannels();
        return;
    }
    const QString identifier = cell->reuseIdentifier();
    if (identifier == RequestFormTable::headerCell)
        fillHeader(cell);
    else if (identifier == RequestFormTable::shipToCell ||
             identifier == RequestFormTable::shipToViewCell)
        fillShipTo(cell);
    else if (identifier == RequestFormTable::addressCell)
        fillAddress(cell);
    else if (identifier == RequestFormTable::lineItemCell)
        fillLine(cell, path);
    else if (identifier == RequestFormTable::newLineItemCell)
        fillNewLine(cell);
    else if (identifier == RequestFormTable::instructionsCell)
        fillInstructions(cell);
    else if (identifier == RequestFormTable::carrierCell)
        fillCarrier(cell);
    else if (identifier == RequestFormTable::shippingNotificationCell)
        fillShippingNotification(cell);
    else if (identifier == RequestFormTable::targetCell)
        fillTarget(cell, path.row);
    else if (identifier == RequestFormTable::newTargetCell)
        fillNewTarget(cell);
    else if (identifier == RequestFormTable::repeatOrderCell)
        fillRepeat(cell);
    else if (identifier == RequestFormTable::signatureCell)
        fillSignature(cell);
    else if (identifier == RequestFormTable::signatureRequestHeaderCell)
        fillSignatureRequestHeader(cell);
    else if (identifier == RequestFormTable::signatureRequestCell)
        fillSignatureRequest(cell);
}

// Upper rows.

void OrderDetailViewController_iPad::fillHeader(RequestFormCell* cell)
{
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    // The moment is turned into the form's time zone before the day is taken from it. At 23:30 in
    // a zone five hours behind UTC, the UTC date is already the next day.
    const RequestFormUpperRows::HeaderRow row =
        RequestFormUpperRows::header(RequestFormMode::current(), orderObject(),
                                     Clock::now().toTimeZone(Clock::timeZone()).date());
    // The keys are widget tags. A hidden tag gets its text as well, so nothing from an earlier
    // order is left in the widget if it is shown again later.
    for (auto it = row.texts.cbegin(); it != row.texts.cend(); ++it) {
        tagText(cell, it.key(), it.value());
        showTag(cell, it.key(), !row.hidden.contains(it.key()));
    }
    if (auto* tracking = tagged<QPushButton>(cell, RequestFormUpperRows::trackingButtonTag)) {
        tracking->setText(row.trackingText);
        tracking->setAccessibleName(row.trackingText.isEmpty() ? localized(u"Tracking #:"_s)
                                                               : row.trackingText);
        // The tracking text travels with the button as a property. openTrackingUrl reads it back
        // from its sender and needs no look-up of the order.
        tracking->setProperty("trackingKey", row.trackingText);
        const bool shown = !row.hidden.contains(RequestFormUpperRows::trackingButtonTag);
        if (shown)
            RequestFormCells::lookLikeLink(tracking);
        tracking->setVisible(shown);
        // The second caption labels the tracking button when it shows, else the reason.
        if (auto* caption = tagged<QLabel>(cell, RequestFormUpperRows::secondCaptionTag))
            caption->setBuddy(shown ? static_cast<QWidget*>(tracking)
                                    : tagged<QLabel>(cell, RequestFormUpperRows::reasonTag));
    }
}

void OrderDetailViewController_iPad::openTrackingUrl(QObject* sender)
{
    // Without a sender or a stored text the key is empty. When the address comes out empty, or the
    // platform cannot open it, the tap ends without a message.
    const QString key = sender != nullptr ? sender->property("trackingKey").toString() : QString();
    qInfo("My passed-thru data was: %s", qPrintable(key));
    const QUrl url = RequestFormUpperRows::trackingUrl(key);
    if (url.isEmpty() || !UrlOpener::canOpenUrl(url))
        return;
    UrlOpener::openUrl(url);
}

void OrderDetailViewController_iPad::fillShipTo(RequestFormCell* cell)
{
    AppDelegate* app = AppDelegate::shared();
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    // Written before the delegate is tested, so that a cell filled earlier does not go on showing
    // the former name when the method returns early.
    tagText(cell, Cells::nameTag, u" "_s);
    if (app == nullptr)
        return;
    const Mode mode = RequestFormMode::current();
    // Only the presence of the two markers is passed on; NEW, EXISTING and FROMHCP are alike here.
    const RequestFormUpperRows::Markers markers{app->globalHcpChosen.has_value(),
                                                app->globalProductChosen.has_value()};
    tagText(cell, Cells::nameTag,
            RequestFormUpperRows::nameText(mode, markers, app->globalHcpDictionary, orderObject()));
    showTag(cell, Cells::chooseHcpButtonTag, mode != Mode::View);
    // Comes last because it changes what the name depends on: from now on the HCP marker counts as
    // present, and a FROMHCP marker, which orderObject tests for, is gone.
    if (RequestFormMode::isRebuilt(mode))
        app->globalHcpChosen = u"EXISTING"_s;
}

void OrderDetailViewController_iPad::fillAddress(RequestFormCell* cell)
{
    const AppDelegate* app = AppDelegate::shared();
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    if (app == nullptr)
        return;
    const RequestFormUpperRows::Markers markers{app->globalHcpChosen.has_value(),
                                                app->globalProductChosen.has_value()};
    cell->textLabel()->setText(RequestFormUpperRows::addressText(
        RequestFormMode::current(), markers, app->globalHcpDictionary, orderObject()));
}

void OrderDetailViewController_iPad::fillLine(RequestFormCell* cell, const IndexPath& path)
{
    auto* lineCell = qobject_cast<RequestFormLineCell*>(cell);
    const AppDelegate* app = AppDelegate::shared();
    // A null cell is allowed and means a row not made yet: its quantity is still worked out and
    // written back below. A cell of another class ends the call.
    if ((cell != nullptr && lineCell == nullptr) || app == nullptr)
        return;
    const Mode mode = RequestFormMode::current();
    RequestFormLineDisplay::Line line;
    if (mode == Mode::View) {
        // The row number comes from the table and the list from the last read. A row outside the
        // list is left unfilled, here and for the working lines below.
        if (path.row < 0 || path.row >= m_viewLines.size())
            return;
        const ManagedObject& item = m_viewLines.at(path.row);
        // A viewed line shows the name and description stored with the order, not those of today's
        // product. Limits and stock are not read in this mode.
        line.productname = text(item, u"stored_product_name"_s);
        line.productdescription = text(item, u"stored_product_description"_s);
        line.productlotnumber = text(item, u"productlotnumber"_s);
        line.quantityordered = text(item, u"quantityordered"_s);
    } else {
        if (path.row < 0 || path.row >= m_lines.size())
            return;
        const ManagedObject& item = m_lines.at(path.row);
        line.productname = text(item, u"productname"_s);
        line.productdescription = text(item, u"productdescription"_s);
        line.productlotnumber = text(item, u"productlotnumber"_s);
        line.max_computed = number(item, u"max_computed"_s);
        line.avail_allocation = number(item, u"avail_allocation"_s);
        line.avail_inventory = number(item, u"avail_inventory"_s);
        line.lowlevelquantity = number(item, u"lowlevelquantity"_s);
        line.ordermax = number(item, u"ordermax"_s);
        // Kept as an optional, so that a line with no quantity entered stays different from one
        // that holds an empty text.
        line.user_input = ValueText::variantText(item.value(u"user_input"_s));
    }
    RequestFormLineDisplay::Context context;
    context.mode = mode;
    context.online = m_online;
    // These two client options are switched on by "1", not by the "YES" used for the other flags.
    context.backOrder = app->globalClientOptionBO == u"1"_s;
    context.allocationBackOrder = app->globalClientOptionBO_Alloc == u"1"_s;
    context.productMarkerSet = app->globalProductChosen.has_value();
    context.orderIsDisbursement = text(orderObject(), u"status"_s) == u"Disbursement"_s;
    const RequestFormLineDisplay::Result result = RequestFormLineDisplay::display(line, context);
    // Done before the cell is touched, so that a row still without a cell has its quantity stored
    // before the return that follows.
    if (result.writeBack)
        UpdateAOValue(*result.writeBack, path);
    if (lineCell == nullptr)
        return;

    // A viewed order's lines take no quantity: a tap on them does nothing.
    lineCell->setTappable(mode != Mode::View);
    lineCell->setFixedLayout(!RequestFormMode::isRebuilt(mode));
    lineCell->setTexts(result.productText, result.quantityText);
    switch (result.colour) {
    case RequestFormLineDisplay::Colour::Black:
        lineCell->setTextColour(Qt::black);
        break;
    case RequestFormLineDisplay::Colour::Gray:
        lineCell->setTextColour(gray());
        break;
    case RequestFormLineDisplay::Colour::Orange:
        lineCell->setTextColour(QColor::fromRgbF(1, 0.5, 0));
        break;
    }
    // Unchanged keeps the highlight and background that an earlier fill gave the cell; the other
    // two cases set both.
    switch (result.highlight) {
    case RequestFormLineDisplay::Highlight::Unchanged:
        break;
    case RequestFormLineDisplay::Highlight::White:
        lineCell->setHighlightedTextColour(Qt::white);
        lineCell->setBackgroundColour(Qt::white);
        break;
    case RequestFormLineDisplay::Highlight::CustomText:
        lineCell->setHighlightedTextColour(NamedColours::colour(u"custom-text-universal"_s));
        lineCell->setBackgroundColour(Qt::white);
        break;
    }
}

// Stores a line's quantity in one of two ways. During a reload the value is only set on the
// record, and reloadData saves all such lines together; at other times it is saved at once, and a
// refusal is reported and the row filled again.
void OrderDetailViewController_iPad::UpdateAOValue(qint64 value, const IndexPath& path)
{
    // The row number indexes the working lines, so a path that no longer matches the list is
    // ignored instead of reaching another product.
    if (path.row < 0 || path.row >= m_lines.size())
        return;
    ActiveOrder line(m_lines.at(path.row));
    // A value the line already holds is not written again. This matters because fillLine comes
    // here for rows on each reload, and most reloads change no quantity.
    if (WorkingLineStore::holds(line, value) || managedObjectContext == nullptr)
        return;
    if (m_reloading) {
        // The rows' capped quantities: one save at the reload's end.
        line.setUser_input(value);
        m_savePending = true;
        return;
    }
    // A quantity moves no line in or out of the form's list, nor changes its order.
    if (m_fetchedResultsController != nullptr)
        m_fetchedResultsController->setTracksSaves(false);
    const bool stored = WorkingLineStore::UpdateAOValue(*managedObjectContext, line, value);
    if (m_fetchedResultsController != nullptr)
        m_fetchedResultsController->setTracksSaves(true);
    if (stored)
        return;
    // Refused: the line holds its stored quantity again, and the row shows that one.
    if (AppDelegate* app = AppDelegate::shared())
        app->storeStack().reportFailure(StoreStack::Failure::Save);
    reloadRow(path);
}

void OrderDetailViewController_iPad::fillNewLine(RequestFormCell* cell)
{
    const Mode mode = RequestFormMode::current();
    tagText(cell, Cells::newProductLabelTag, localized(u"New Product"_s));
    // Set on the cell and not on the label: Qt passes a palette on to child widgets that have not
    // set that colour themselves.
    setTextColour(cell, gray());
    if (RequestFormMode::isRebuilt(mode) && cell->hasTextLabel())
        cell->textLabel()->clear();
    // Either the lock or an accepted signature closes the list of products. The rule sits on the
    // button, since shouldPerformSegueWithIdentifier turns away only the choice of an HCP in a
    // locked form.
    enableTag(cell, Cells::addProductButtonTag, !locked() && !accepted());
}

void OrderDetailViewController_iPad::fillInstructions(RequestFormCell* cell)
{
    const AppDelegate* app = AppDelegate::shared();
    auto* field = tagged<QLineEdit>(cell, Cells::instructionsFieldTag);
    if (field == nullptr || app == nullptr)
        return;
    field->setPlaceholderText(localized(u"Shipping Instructions"_s));
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, NamedColours::colour(u"custom-gray-universal"_s));
    field->setPalette(palette);
    field->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    const RequestFormUpperRows::Markers markers{app->globalHcpChosen.has_value(),
                                                app->globalProductChosen.has_value()};
    field->setText(
        RequestFormUpperRows::instructionsText(markers, orderObject(), app->globalShipInfo));
    // Viewing is the only thing that closes the field here; a fill does not look at the lock or
    // the acceptance.
    field->setEnabled(RequestFormMode::current() != Mode::View);
}

// Lower rows.

void OrderDetailViewController_iPad::fillCarrier(RequestFormCell* cell)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    // Must come first: a stored order's carrier replaces the shared one, and the check mark and
    // the name below are read from there.
    takeOrderCarrier();
    // Without the option for several carriers the buttons are hidden and disabled as well, so they
    // cannot be reached by keyboard either. With it, they still close on an acceptance or a lock.
    const bool several = app->globalClientOptionDspMultCarrier == kYes;
    for (int tag : {Cells::groundButtonTag, Cells::airButtonTag}) {
        showTag(cell, tag, several);
        enableTag(cell, tag, several && !accepted() && !locked());
    }
    tagText(cell, Cells::groundButtonTag, localized(u"ATS Ground"_s));
    tagText(cell, Cells::airButtonTag, localized(u"ATS Air"_s));
    showChosenCarrier(cell);
    tagText(cell, Cells::carrierNameTag, app->globalShipTypeSelected.value_or(QString()));
    tagText(cell, Cells::shipDaysTag, app->globalShipDays.value_or(QString()));
    tagText(cell, Cells::shipDaysCaptionTag, localized(u"Estimated days until delivery"_s));
    const bool view = RequestFormMode::current() == Mode::View;
    showTag(cell, Cells::shipDaysTag, !view);
    showTag(cell, Cells::shipDaysCaptionTag, !view);
    enableTag(cell, Cells::carrierNameTag, !view);
    // Comes after the general rule so that it wins: a viewed order shows no carrier buttons even
    // when the client may choose among several.
    if (view) {
        showTag(cell, Cells::groundButtonTag, false);
        showTag(cell, Cells::airButtonTag, false);
    }
    // The carrier's name moves to where the buttons were, or back.
    cell->relayout();
    if (view)
        buttonSignatureManager();
}

// Copies a stored order's carrier into the shared values. configureCell also calls it for a
// carrier row that has no cell yet, so the values are right before the row is ever seen. With no
// stored order the user's own choice stays.
void OrderDetailViewController_iPad::takeOrderCarrier()
{
    AppDelegate* app = AppDelegate::shared();
    const ManagedObject order = orderObject();
    if (app == nullptr || order.isNull())
        return;
    // Type and name are taken from one normalised result, so the checked button and the name
    // beside it cannot disagree.
    const RequestFormLowerRows::Carrier carrier = RequestFormLowerRows::normalisedCarrier(
        ValueText::variantText(order.value(u"shipping_type"_s)));
    app->globalShipType = carrier.shipType;
    app->globalShipTypeSelected = carrier.shipTypeName;
}

void OrderDetailViewController_iPad::fillShippingNotification(RequestFormCell* cell)
{
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    tagText(cell, Cells::notificationCaptionTag, localized(u"Shipping notification"_s));
    tagChecked(cell, Cells::notificationSwitchTag, m_state.isShippingNotificationEnabled);
    enableTag(cell, Cells::notificationSwitchTag, !accepted() && !locked());
    cell->setSelectionStyleNone(true);
}

void OrderDetailViewController_iPad::fillTarget(RequestFormCell* cell, int row)
{
    auto* target = qobject_cast<TargetTableViewCell*>(cell);
    if (target == nullptr)
        return;
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    // The section's first two rows are not addresses: row 2 shows entry 0 and row 4 shows entry 2.
    // A row beyond the list gets an empty box, so no address of an earlier fill is left in it.
    const int entry = row - 2;
    target->targetTextBox->setText(entry >= 0 && entry < m_state.targetNotificationList.size()
                                       ? m_state.targetNotificationList.at(entry)
                                       : QString());
    // Row 2 gives tag 702, so the field alone tells which row it belongs to.
    ViewTags::setTag(target->targetTextBox, row + 700);
    cell->setUserInteractionEnabled(!locked());
    cell->setSelectionStyleNone(true);
}

void OrderDetailViewController_iPad::fillNewTarget(RequestFormCell* cell)
{
    auto* add = qobject_cast<NewTargetTableViewCell*>(cell);
    if (add == nullptr)
        return;
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    add->addNewTargetLabel->setText(localized(u"Add new notification email (up to 3)"_s));
    add->addNewTargetButton->setAccessibleName(add->addNewTargetLabel->text());
    cell->setUserInteractionEnabled(!locked());
    cell->setSelectionStyleNone(true);
}

void OrderDetailViewController_iPad::fillRepeat(RequestFormCell* cell)
{
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    cell->setSelectionStyleNone(true);
    tagText(cell, Cells::monthsButtonTag, ValueText::longText(m_state.selectedMonths));
    tagText(cell, Cells::timesButtonTag, ValueText::longText(m_state.timesToRepeat));
    // Each picker reads what it picks and the value it shows.
    for (auto [tag, caption] :
         {std::pair{int(Cells::monthsButtonTag), u"Repeat: additional orders every"_s},
          std::pair{int(Cells::timesButtonTag), u"months for the next"_s}}) {
        // tagText has just made the bare number each button's accessible name, and this replaces
        // it. With 3 months chosen, the first button reads "Repeat: additional orders every, 3" in
        // English. The text has to be set before this loop, since the name is put together from
        // it.
        if (auto* picker = tagged<QAbstractButton>(cell, tag))
            picker->setAccessibleName(localized(caption) + u", "_s + picker->text());
    }
    auto* related = cell->findChild<QLabel*>(Cells::relatedOrdersLabel);
    const bool view = RequestFormMode::current() == Mode::View;
    // The row has two faces: the sentence with its two pickers for a request, or one label listing
    // the related orders for a viewed order. The label is found by object name, the other parts by
    // tag.
    for (int tag : {Cells::repeatEveryTag, Cells::monthsButtonTag, Cells::repeatForTag,
                    Cells::timesButtonTag, Cells::repeatMonthsTag})
        showTag(cell, tag, !view);
    showTag(cell, Cells::repeatTimesSpareTag, false);
    if (related != nullptr)
        related->setVisible(view);
    if (view) {
        const RequestFormLowerRows::RelatedOrders orders =
            RequestFormLowerRows::relatedOrders(text(orderObject(), u"related_orders"_s));
        if (related != nullptr) {
            related->setText(orders.text);
            // The paler gray marks the text that stands in when there are no related orders.
            setTextColour(related, orders.none ? gray() : darkGray());
        }
        return;
    }
    tagText(cell, Cells::repeatEveryTag, localized(u"Repeat: additional orders every"_s));
    tagText(cell, Cells::repeatForTag, localized(u"months for the next"_s));
    tagText(cell, Cells::repeatMonthsTag, localized(u"months"_s));
    // The sentence's pieces take their new widths.
    cell->relayout();
}

void OrderDetailViewController_iPad::buttonSignatureManager()
{
    const AppDelegate* app = AppDelegate::shared();
    // A row not made yet gets its buttons when it is made (fillSignature).
    RequestFormCell* cell = madeSignatureCell();
    if (app == nullptr || cell == nullptr)
        return;
    const Mode mode = RequestFormMode::current();
    // A viewed order takes no signature, so its three buttons go and nothing else is changed;
    // fillViewSignature has the pad and the photo to itself.
    if (mode == Mode::View) {
        for (int tag : {Cells::drawButtonTag, Cells::cameraButtonTag, Cells::libraryButtonTag})
            showTag(cell, tag, false);
        return;
    }
    showTag(cell, Cells::drawButtonTag, true);
    // The lock keeps the button from being switched on here but does not switch it off, so during
    // signature entry it stays as the entry left it. The same holds for the two photo buttons
    // below.
    if (!locked())
        enableTag(cell, Cells::drawButtonTag, true);
    // Each mode has its own option for camera and library. A disbursement needs two: the
    // permission to disburse and the full signature options for disbursements.
    const bool full =
        (mode != Mode::Disbursement && app->clientOptionShowFullSignatureOptionsOnOrders == kYes) ||
        (mode == Mode::Disbursement && app->globalClientOptionCanDisburse == kYes &&
         app->clientOptionShowFullSignatureOptionsOnDisbursements == kYes);
    for (int tag : {Cells::cameraButtonTag, Cells::libraryButtonTag}) {
        showTag(cell, tag, full);
        if (!full)
            enableTag(cell, tag, false);
        else if (!locked())
            enableTag(cell, tag, true);
    }
    // Pad and photo exclude each other: mode 1 shows the pad, and with any other value the photo
    // label takes its place.
    const bool drawn = m_state.signatureMode == 1;
    showTag(cell, Cells::signaturePadTag, drawn);
    if (QWidget* photo = viewWithTag(Cells::photoSignatureTag))
        photo->setVisible(!drawn);
    if (QWidget* pad = ViewTags::viewWithTag(cell, Cells::signaturePadTag))
        pad->update();
    // Follows the change of visibility, because placePhotoView brings the photo to the front only
    // when it is visible.
    placePhotoView();
}

void OrderDetailViewController_iPad::fillSignature(RequestFormCell* cell)
{
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    if (RequestFormMode::current() == Mode::View) {
        fillViewSignature(cell);
        return;
    }
    auto* pad = tagged<SignatureControl>(cell, Cells::signaturePadTag);
    tagText(cell, Cells::signaturePromptTag, localized(u"Tap To Enter Signature"_s));
    showTag(cell, Cells::signaturePromptTag, true);
    // In a locked form a signature may be under way, so the accept and discard buttons and the
    // date are left as they are. In an open form they are hidden and the date is emptied, which
    // gives a fresh signature area.
    if (locked()) {
        if (pad != nullptr)
            pad->setBackgroundColor(QColor(224, 224, 224));
        showTag(cell, Cells::signaturePromptTag, false);
    } else {
        showTag(cell, Cells::discardButtonTag, false);
        showTag(cell, Cells::acceptButtonTag, false);
        if (auto* date = tagged<QLabel>(cell, Cells::signedDateTag)) {
            date->clear();
            date->raise();
            date->hide();
        }
        if (pad != nullptr)
            pad->setBackgroundColor(Qt::white);
    }
    // Must come before the test for an acceptance, since it may switch on the buttons that the
    // test then switches off.
    buttonSignatureManager();
    // A cell filled after the acceptance offers no new signature; during signature entry the
    // buttons stay as the entry set them.
    if (accepted()) {
        for (int tag : {Cells::drawButtonTag, Cells::cameraButtonTag, Cells::libraryButtonTag})
            enableTag(cell, tag, false);
    }
}

void OrderDetailViewController_iPad::fillViewSignature(RequestFormCell* cell)
{
    auto* pad = tagged<SignatureControl>(cell, Cells::signaturePadTag);
    showTag(cell, Cells::signaturePromptTag, false);
    if (pad != nullptr)
        pad->setBackgroundColor(lightGray());
    showTag(cell, Cells::discardButtonTag, false);
    showTag(cell, Cells::acceptButtonTag, false);
    for (int tag : {Cells::drawButtonTag, Cells::cameraButtonTag, Cells::libraryButtonTag})
        showTag(cell, tag, false);
    auto* date = tagged<QLabel>(cell, Cells::signedDateTag);
    const RequestFormLowerRows::ViewSignature signature =
        RequestFormLowerRows::viewSignature(orderObject(), Clock::timeZone());
    if (date != nullptr) {
        date->raise();
        date->setText(signature.label);
        date->setVisible(!signature.labelHidden);
    }
    // A stored signature is either a photo or a drawing. The photo takes the pad's place and the
    // method ends there, leaving the shared drawing as it was.
    if (!signature.photo.isNull()) {
        if (pad != nullptr)
            pad->hide();
        photoSignView = qobject_cast<QLabel*>(viewWithTag(Cells::photoSignatureTag));
        if (photoSignView) {
            photoSignView->setPixmap(QPixmap::fromImage(signature.photo));
            photoSignView->show();
            photoSignView->raise();
        }
        placePhotoView();
        return;
    }
    // Has to be set before the pad is asked to repaint, since this shared value is what a viewed
    // order's pad draws from.
    OrderDetailClassValues::setGlobsig(signature.globsig);
    if (pad != nullptr) {
        pad->show();
        pad->update();
    }
}

void OrderDetailViewController_iPad::placePhotoView()
{
    QWidget* photo = viewWithTag(Cells::photoSignatureTag);
    // This runs on scrolling, resizing and reloading, possibly before the signature row has a cell
    // or when the form has no such row. It then simply ends.
    RequestFormCell* cell = madeSignatureCell();
    if (photo == nullptr || cell == nullptr)
        return;
    QWidget* pad = ViewTags::viewWithTag(cell, Cells::signaturePadTag);
    if (pad == nullptr)
        return;
    // Over the signature area, wherever the table has scrolled it.
    const QRect area(pad->mapTo(this, QPoint(0, 0)), pad->size());
    // A hidden photo is placed too, so that it is already in position when it is shown later.
    photo->setGeometry(area);
    if (photo->isVisible())
        photo->raise();
}

void OrderDetailViewController_iPad::fillSignatureRequestHeader(RequestFormCell* cell)
{
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    cell->setSelectionStyleNone(true);
    tagText(cell, Cells::requestCaptionTag, localized(u"Signature request"_s));
    tagChecked(cell, Cells::requestSwitchTag, m_state.isSignatureRequestEnabled);
    showTag(cell, Cells::requestSwitchTag, !accepted());
    enableTag(cell, Cells::requestSwitchTag, !accepted());
}

void OrderDetailViewController_iPad::dropUnchosenChannels()
{
    RequestFormState& s = m_state;
    // With the request off nothing is dropped here: enablingSignatureRequest clears the channels
    // itself whenever the switch changes.
    if (!s.isSignatureRequestEnabled)
        return;
    // Keeps the address of a channel that is no longer chosen out of the request. configureCell
    // calls this method even for a row without a cell, so the values do not depend on the row
    // having been seen.
    if (!s.isSignatureRequestEnabledbyEmail)
        s.signatureRequestEmail.clear();
    if (!s.isSignatureRequestEnabledbySms)
        s.signatureRequestSms.clear();
    if (!s.isSignatureRequestEnabledbyFax)
        s.signatureRequestFax.clear();
}

void OrderDetailViewController_iPad::fillSignatureRequest(RequestFormCell* cell)
{
    cell->setBackgroundColour(NamedColours::colour(u"custom-white-universal"_s));
    cell->setSelectionStyleNone(true);
    RequestFormState& s = m_state;
    const bool isAccepted = accepted();
    for (int tag : {Cells::requestAcceptTag, Cells::requestCancelTag}) {
        showTag(cell, tag, s.isSignatureRequestEnabled && !isAccepted);
        enableTag(cell, tag, s.isSignatureRequestEnabled && !isAccepted);
    }
    // Must run before the fields are filled, so that the field of an unchosen channel comes out
    // empty instead of showing the address typed earlier.
    dropUnchosenChannels();
    // One entry per channel, with a pointer into m_state for the text, so the loop below reads the
    // values as dropUnchosenChannels left them.
    const struct
    {
        int check;
        int field;
        const QString* value;
        bool chosen;
    } channels[] = {
        {Cells::emailCheckTag, Cells::emailFieldTag, &s.signatureRequestEmail,
         s.isSignatureRequestEnabledbyEmail},
        {Cells::smsCheckTag, Cells::smsFieldTag, &s.signatureRequestSms,
         s.isSignatureRequestEnabledbySms},
        {Cells::faxCheckTag, Cells::faxFieldTag, &s.signatureRequestFax,
         s.isSignatureRequestEnabledbyFax},
    };
    for (const auto& channel : channels) {
        if (auto* field = tagged<QLineEdit>(cell, channel.field)) {
            field->setText(*channel.value);
            QPalette palette = field->palette();
            palette.setColor(QPalette::Text, NamedColours::colour(u"custom-black-universal"_s));
            palette.setColor(QPalette::Base,
                             NamedColours::colour(u"custom-light-gray-universal"_s));
            field->setPalette(palette);
            // Any channel not chosen, and every channel once accepted, is off.
            field->setEnabled(false);
        }
        // Checked while chosen; an accepted request shows none.
        tagChecked(cell, channel.check, channel.chosen && !isAccepted);
        showTag(cell, channel.check, s.isSignatureRequestEnabled && !isAccepted);
        // An accepted request's lock, also on a row filled after the acceptance.
        enableTag(cell, channel.check, !isAccepted);
    }
    // The loop has just closed all three fields. With e-mail and SMS chosen, both of theirs open
    // and fax stays closed; if fax is chosen as well, its block runs last and leaves the fax field
    // alone open.
    if (!isAccepted) {
        // In this order: fax, chosen last, closes the e-mail and SMS fields again.
        if (s.isSignatureRequestEnabledbyEmail) {
            enableTag(cell, Cells::emailFieldTag, true);
            enableTag(cell, Cells::faxFieldTag, false);
        }
        if (s.isSignatureRequestEnabledbySms) {
            enableTag(cell, Cells::smsFieldTag, true);
            enableTag(cell, Cells::faxFieldTag, false);
        }
        if (s.isSignatureRequestEnabledbyFax) {
            enableTag(cell, Cells::faxFieldTag, true);
            enableTag(cell, Cells::smsFieldTag, false);
            enableTag(cell, Cells::emailFieldTag, false);
        }
    }
}

// Actions. Each is a plain dispatch to one method, which the submission and the options fill.

void OrderDetailViewController_iPad::Done_Clicked(QObject* sender)
{
    doneClicked(sender);
}

void OrderDetailViewController_iPad::SaveDraft(QObject* sender)
{
    saveDraftClicked(sender);
}

// Begins signature entry, which is more than scrolling; the touch on the pad and the signature
// request switch both come here. For a plain scroll to the end there is scrollingToBottom.
void OrderDetailViewController_iPad::scrollToBottom()
{
    enterSignatureEntry();
}

void OrderDetailViewController_iPad::accept_sig(QObject* sender)
{
    acceptSignature(sender);
}

void OrderDetailViewController_iPad::delete_sig(QObject* sender)
{
    discardSignature(sender);
}

void OrderDetailViewController_iPad::selectSignature(QObject* sender)
{
    // Choosing to draw takes the same path as Discard, so a signature already there is removed
    // first.
    delete_sig(sender);
}

void OrderDetailViewController_iPad::takePhoto(QObject* sender)
{
    // The number tells the two photo sources apart: 2 comes from the camera button, 3 in
    // selectPhoto from the library button.
    takePhotoSignature(sender, 2);
}

void OrderDetailViewController_iPad::selectPhoto(QObject* sender)
{
    takePhotoSignature(sender, 3);
}

void OrderDetailViewController_iPad::textFieldDidChange(QLineEdit* field)
{
    quantityFieldChanged(field);
}

void OrderDetailViewController_iPad::textFieldDidEndEditing(QLineEdit* field)
{
    fieldEditingEnded(field);
}

void OrderDetailViewController_iPad::tableViewDidSelectRow(const IndexPath& path)
{
    lineSelected(path);
}

bool OrderDetailViewController_iPad::tableViewCanEditRow(const IndexPath& path)
{
    return m_actions.canEditRow(path);
}

void OrderDetailViewController_iPad::tableViewCommitDelete(const IndexPath& path)
{
    m_actions.deleteRow(path);
}

void OrderDetailViewController_iPad::Carrier_Ground(QObject* sender)
{
    chooseCarrier(sender, u"ground"_s);
}

void OrderDetailViewController_iPad::Carrier_Air(QObject* sender)
{
    chooseCarrier(sender, u"air"_s);
}

void OrderDetailViewController_iPad::enableShippingNotification()
{
    toggleShippingNotification();
}

void OrderDetailViewController_iPad::addNewNotificationTarget()
{
    addNotificationTarget();
}

void OrderDetailViewController_iPad::monthStepper_touchUpInside(QObject* sender)
{
    chooseMonths(sender);
}

void OrderDetailViewController_iPad::timeStepper_touchUpInside(QObject* sender)
{
    chooseTimes(sender);
}

void OrderDetailViewController_iPad::enableSignatureRequest()
{
    toggleSignatureRequest();
}

void OrderDetailViewController_iPad::enableSignatureRequestByEmail()
{
    // The check box's tag doubles as the key of the channel, so the three slots share one method.
    toggleSignatureRequestChannel(Cells::emailCheckTag);
}

void OrderDetailViewController_iPad::enableSignatureRequestBySms()
{
    toggleSignatureRequestChannel(Cells::smsCheckTag);
}

void OrderDetailViewController_iPad::enableSignatureRequestByFax()
{
    toggleSignatureRequestChannel(Cells::faxCheckTag);
}

void OrderDetailViewController_iPad::acceptSignatureRequest()
{
    acceptRemoteSignatureRequest();
}

void OrderDetailViewController_iPad::cancelSignatureRequest()
{
    cancelRemoteSignatureRequest();
}

void OrderDetailViewController_iPad::TemplateMenu_Clicked(QObject* sender)
{
    showTemplateMenu(sender);
}

void OrderDetailViewController_iPad::scrollingToBottom()
{
    m_actions.scrollingToBottom();
}

void OrderDetailViewController_iPad::stopscroll()
{
    // No control of the form calls it.
    const bool landscape = InterfaceOrientation::isLandscape(InterfaceOrientation::current(this));
    if (myTableView != nullptr)
        myTableView->setScrollEnabled(FormScrolling::stopscrollAllows(
            landscape, RequestFormMode::current(), preventEdit(), activeSignature()));
}

// The submission's bodies.

void OrderDetailViewController_iPad::doneClicked(QObject* sender)
{
    m_actions.done(sender);
}

void OrderDetailViewController_iPad::saveDraftClicked(QObject* sender)
{
    m_actions.saveDraft(sender);
}

void OrderDetailViewController_iPad::enterSignatureEntry()
{
    m_actions.scrollToBottom();
}

void OrderDetailViewController_iPad::acceptSignature(QObject* sender)
{
    m_actions.acceptSignature(sender);
}

void OrderDetailViewController_iPad::discardSignature(QObject* sender)
{
    Q_UNUSED(sender)
    m_actions.deleteSignature();
}

void OrderDetailViewController_iPad::takePhotoSignature(QObject* sender, unsigned mode)
{
    Q_UNUSED(sender)
    m_actions.takePhoto(mode);
}

void OrderDetailViewController_iPad::quantityFieldChanged(QLineEdit* field)
{
    m_actions.fieldDidChange(field);
}

void OrderDetailViewController_iPad::fieldEditingEnded(QLineEdit* field)
{
    m_actions.fieldDidEndEditing(field);
}

void OrderDetailViewController_iPad::lineSelected(const IndexPath& path)
{
    m_actions.lineSelected(path);
}

// The options' bodies: thin calls of the option rules (CarrierChoice, ShippingNotification,
// RepeatOrder, SignatureRequest, TemplateMenu, TemplateCreation) on the form's own state.

void OrderDetailViewController_iPad::chooseCarrier(QObject* sender, const QString& shipType)
{
    // Any text other than exactly "air" means ground. The labels come back from the rule, but the
    // check mark is read from the shared ship type, so the rule has to run before
    // showChosenCarrier.
    const CarrierChoice::Labels labels =
        shipType == u"air"_s ? CarrierChoice::chooseAir(this) : CarrierChoice::chooseGround();
    // The carrier row that holds the button.
    QWidget* row = qobject_cast<QWidget*>(sender);
    // Climbs from the clicked button through its parents to the cell around it. Without a sender,
    // or outside a cell, the row is looked up by identifier; if there is none, the labels are left
    // for the next fill.
    while (row != nullptr && qobject_cast<RequestFormCell*>(row) == nullptr)
        row = row->parentWidget();
    if (row == nullptr)
        row = cellWithIdentifier(RequestFormTable::carrierCell);
    if (row == nullptr)
        return;
    for (const auto& [tag, text] : {std::pair{int(Cells::carrierNameTag), labels.carrier},
                                    std::pair{int(Cells::shipDaysTag), labels.shipDays}}) {
        if (auto* label = qobject_cast<QLabel*>(ViewTags::viewWithTag(row, tag))) {
            label->setText(text);
            // tagText gives an accessible name to buttons only, so for these two labels both are
            // set here.
            label->setAccessibleName(text);
        }
    }
    showChosenCarrier(row);
}

void OrderDetailViewController_iPad::reloadOptionSection(RequestFormTable::Role role)
{
    reloadSection(role);
}

void OrderDetailViewController_iPad::toggleShippingNotification()
{
    // A locked form takes no input.
    if (preventEdit() == u"YES"_s)
        return;
    const AppDelegate* app = AppDelegate::shared();
    // The rule changes the flag and the list in place. Without a delegate it gets an empty map, so
    // there are no HCP values to start the list from.
    ShippingNotification::enableShippingNotification(
        m_state.isShippingNotificationEnabled, m_state.targetNotificationList,
        app != nullptr ? app->globalHcpDictionary : QMap<QString, QString>());
    // The address rows are counted from the flag and the list just changed, so the section is
    // reloaded first. Scrolling before that would stop at the old end of the table.
    reloadOptionSection(Role::Carrier);
    scrollingToBottom();
}

void OrderDetailViewController_iPad::addNotificationTarget()
{
    if (preventEdit() == u"YES"_s)
        return;
    // The rule answers whether it added an entry. When it did not, the rows are the same as before
    // and no reload is needed.
    if (ShippingNotification::addNewNotificationTarget(m_state.targetNotificationList))
        reloadOptionSection(Role::Carrier);
}

void OrderDetailViewController_iPad::presentOptionSheet(
    const std::shared_ptr<AlertController>& sheet, QObject* sender)
{
    auto* anchor = qobject_cast<QWidget*>(sender);
    // Ties the sheet to the button that opened it. A sender that is no widget, or none at all,
    // leaves it without an anchor, and it is still presented.
    if (anchor != nullptr)
        sheet->setPopoverSource(anchor, QRectF(anchor->rect()));
    AlertPresenter::instance().present(sheet);
}

void OrderDetailViewController_iPad::chooseMonths(QObject* sender)
{
    if (preventEdit() == u"YES"_s)
        return;
    // The choice comes back later by callback, when the form may already be closed; the QPointer
    // turns such a late answer into nothing.
    QPointer<OrderDetailViewController_iPad> self(this);
    presentOptionSheet(RepeatOrder::makeSheet(RepeatOrder::intervalValues(),
                                              int(m_state.selectedMonths),
                                              [self](int months) {
                                                  if (self)
                                                      self->choosingMonth(months);
                                              }),
                       sender);
}

void OrderDetailViewController_iPad::chooseTimes(QObject* sender)
{
    if (preventEdit() == u"YES"_s)
        return;
    // The counts on offer are those choosingMonth stored for the interval chosen last. They are
    // kept as variants in the state and turned into numbers for the sheet.
    QList<int> offered;
    for (const QVariant& value : std::as_const(m_state.timesButtonArray))
        offered.append(value.toInt());
    QPointer<OrderDetailViewController_iPad> self(this);
    presentOptionSheet(RepeatOrder::makeSheet(offered, int(m_state.timesToRepeat),
                                              [self](int times) {
                                                  if (self)
                                                      self->choosingTimes(times);
                                              }),
                       sender);
}

void OrderDetailViewController_iPad::choosingMonth(int months)
{
    int selected = 0;
    int times = 0;
    QList<int> offered;
    // The last three arguments are results: the rule fills in the interval, the counts to offer
    // for it and the count to select.
    RepeatOrder::choosingMonth(months, selected, offered, times);
    m_state.selectedMonths = selected;
    m_state.timesButtonArray.clear();
    for (const int value : std::as_const(offered))
        m_state.timesButtonArray.append(value);
    // A new interval changes which counts are on offer, so the old count cannot simply stay.
    // Ending through choosingTimes sets the new one and refills the row once for both values.
    choosingTimes(times);
}

void OrderDetailViewController_iPad::choosingTimes(int times)
{
    m_state.timesToRepeat = times;
    // The value is kept even when the form has no repeat section; only the refill is left out
    // then.
    const int section = table().section(Role::Repeat);
    if (section >= 0)
        myTableView->reloadRow({section, 0});
}

SignatureRequest::Channels OrderDetailViewController_iPad::requestChannels()
{
    // The rules given this result work on m_state's own members. That is why clearChannels and the
    // channel toggles return nothing to the form and still change its state.
    return {m_state.isSignatureRequestEnabledbyEmail,
            m_state.isSignatureRequestEnabledbySms,
            m_state.isSignatureRequestEnabledbyFax,
            m_state.signatureRequestEmail,
            m_state.signatureRequestSms,
            m_state.signatureRequestFax};
}

void OrderDetailViewController_iPad::reloadSignatureRequestRows()
{
    // Switching the request changes row 1 from the signature cell to the request row and back,
    // and the accepted request's row is lower.
    reloadOptionSection(Role::Signature);
}

void OrderDetailViewController_iPad::toggleSignatureRequest()
{
    const qsizetype points = SignatureControl::globsigCoordinates().value_or(QStringList()).size();
    // The switch works at once when nothing entered would be lost. Otherwise it waits for the
    // user's consent, and until that is given neither the flag nor the signature changes. An
    // absent signature counts as one without points.
    if (!SignatureRequest::needsConfirmation(m_state.signatureMode, points, requestChannels())) {
        enablingSignatureRequest();
        return;
    }
    QPointer<OrderDetailViewController_iPad> self(this);
    SignatureRequest::confirmDiscard(this, [self] {
        if (self)
            self->enablingSignatureRequest();
    });
}

void OrderDetailViewController_iPad::enablingSignatureRequest()
{
    // Flipped first, since the branch below, the fills and the row count all go by the new value.
    m_state.isSignatureRequestEnabled = !m_state.isSignatureRequestEnabled;
    if (m_state.isSignatureRequestEnabled) {
        // The request replaces a drawn signature.
        SignatureControl::clearSignature();
        buttonSignatureManager();
        scrollToBottom();
    } else {
        // Switching the request off takes the same path as the Discard button, so the form is
        // ready for a drawn signature.
        delete_sig(nullptr);
    }
    // Cleared in both directions, so a request that is switched on again starts with no channel
    // chosen. The reload comes after it, to show the empty channels, and the scroll last, once the
    // section has its new rows.
    SignatureRequest::clearChannels(requestChannels());
    reloadSignatureRequestRows();
    scrollingToBottom();
}

void OrderDetailViewController_iPad::toggleSignatureRequestChannel(int checkTag)
{
    const AppDelegate* app = AppDelegate::shared();
    const QMap<QString, QString> hcp =
        app != nullptr ? app->globalHcpDictionary : QMap<QString, QString>();
    // Each rule gets the form's channels and the HCP's values. A tag that belongs to none of the
    // three changes nothing, and the rows are then merely reloaded.
    if (checkTag == Cells::emailCheckTag)
        SignatureRequest::enableSignatureRequestByEmail(requestChannels(), hcp);
    else if (checkTag == Cells::smsCheckTag)
        SignatureRequest::enableSignatureRequestBySms(requestChannels(), hcp);
    else if (checkTag == Cells::faxCheckTag)
        SignatureRequest::enableSignatureRequestByFax(requestChannels(), hcp);
    reloadSignatureRequestRows();
}

void OrderDetailViewController_iPad::acceptRemoteSignatureRequest()
{
    const AppDelegate* app = AppDelegate::shared();
    SignatureRequest::Input input;
    // Without a delegate an HCP counts as neither required nor chosen, so the check goes by the
    // lines and channels alone.
    input.hcpRequired = app != nullptr && SignatureRequest::requiresHcp(app->globalMode);
    input.hcpChosen = app != nullptr && app->globalHcpChosen.has_value();
    // The form's own lines: another territory's would pass while the body went out empty.
    for (const ManagedObject& line : std::as_const(m_lines))
        input.lineQuantities.append(line.value(u"user_input"_s));
    input.notificationEnabled = m_state.isShippingNotificationEnabled;
    input.notificationTargets = m_state.targetNotificationList;
    input.byEmail = m_state.isSignatureRequestEnabledbyEmail;
    input.bySms = m_state.isSignatureRequestEnabledbySms;
    input.byFax = m_state.isSignatureRequestEnabledbyFax;
    input.email = m_state.signatureRequestEmail;
    input.sms = m_state.signatureRequestSms;
    input.fax = m_state.signatureRequestFax;
    // Everything is gathered before anything is changed. A refusal therefore leaves the form as
    // the user had it, still open for correction, and only the reason is shown.
    const SignatureRequest::Outcome outcome = SignatureRequest::check(input);
    if (outcome.verdict != SignatureRequest::Verdict::Accepted) {
        SignatureRequest::report(this, outcome.verdict);
        return;
    }
    // Taken over only when the check worked out a value; otherwise the text already in the state
    // is kept.
    if (outcome.shippingNotificationEmail)
        m_state.shippingNotificationEmail = *outcome.shippingNotificationEmail;
    // Accepted as a drawn signature is: the accepted bar, the form's own title, the lock that
    // follows an acceptance (the rows that are not on screen take it when they are filled),
    // Done offered; the request row no longer offers cancel or accept.
    setNavigationBarColour(RequestFormActions::acceptedBarColour(), this);
    setTitle(m_state.storeBefore);
    m_actions.SigMode_Prevent();
    // Done has been off since buildView and is opened by this acceptance. Draft and template close
    // at the same time, so an accepted request can be sent or cancelled but no longer stored as
    // something else.
    doneButton->setEnabled(true);
    TemplateMenuButton->setEnabled(false);
    SaveDraftButton->setEnabled(false);
    if (myTableView != nullptr)
        myTableView->setScrollEnabled(true);
    // Must be set before the reload at the end: the fills ask accepted() in order to hide the
    // buttons, clear the check boxes and close the fields, and the shape counts by it as well.
    m_state.isSignatureAcepted = u"YES"_s;
    if (RequestFormCell* row = cellWithIdentifier(RequestFormTable::signatureRequestCell)) {
        showTag(row, Cells::requestCancelTag, false);
        showTag(row, Cells::requestAcceptTag, false);
    }
    reloadSignatureRequestRows();
}

void OrderDetailViewController_iPad::cancelRemoteSignatureRequest()
{
    // With the request on, the same as its switch: it goes off.
    toggleSignatureRequest();
}

void OrderDetailViewController_iPad::showTemplateMenu(QObject* sender)
{
    Q_UNUSED(sender)
    const AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    QPointer<OrderDetailViewController_iPad> self(this);
    // Kept in a member so that willRotateToInterfaceOrientation can recognise this menu and close
    // it when the screen turns.
    viewAlert = TemplateMenu::makeMenu(
        TemplateMenu::offersLoadTemplate(app->globalSuppressTemplateMenu, app->globalMode),
        [self] {
            // The menu may be answered after the form has gone, so the pointer is tested at that
            // moment. The delegate is read again too, which gives the HCP marker as it is when the
            // choice is made, not when the menu opened.
            if (const AppDelegate* shared = AppDelegate::shared(); self && shared)
                TemplateMenu::saveTemplate(self, shared->globalHcpChosen,
                                           [self] { self->enterTemplateName(); });
        },
        [self] {
            if (const AppDelegate* shared = AppDelegate::shared(); self && shared)
                TemplateMenu::loadTemplate(self, shared->globalHcpChosen, [self] {
                    self->performSegueWithIdentifier(OrderScenes::useOrderTemplateSegue, self);
                });
        });
    viewAlert->setPopoverSource(this, TemplateMenu::anchorRect(QSizeF(size()), x()));
    AlertPresenter::instance().present(viewAlert);
}

void OrderDetailViewController_iPad::enterTemplateName()
{
    QPointer<OrderDetailViewController_iPad> self(this);
    AlertPresenter::instance().present(TemplateMenu::makeNameDialogue([self](const QString& name) {
        AppDelegate* app = AppDelegate::shared();
        if (!self || app == nullptr)
            return;
        const TemplateCreation::NameCheck check =
            TemplateCreation::checkName(*app->managedObjectContext(), name);
        // A refused name ends the attempt: the reason is reported, and neither templateName nor
        // the store is changed.
        if (check != TemplateCreation::NameCheck::Valid) {
            TemplateCreation::reportName(self, check);
            return;
        }
        self->templateName = name;
        self->createTemplate(name);
    }));
}

void OrderDetailViewController_iPad::createTemplate(const QString& name)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    // The sections tell what this form offers. Where it has no instructions or no carrier row, the
    // template gets an empty text instead of a shared value left over from another request.
    const RequestFormTable shown = table();
    TemplateCreation::Details details;
    details.instructions =
        shown.section(Role::Instructions) >= 0 ? textOrEmpty(app->globalShipInfo) : QString();
    // Stored without translation, so that a template does not depend on the language in use when
    // it was made.
    details.carrier = shown.section(Role::Carrier) >= 0
                          ? CarrierChoice::untranslatedLabel(app->globalShipType)
                          : QString();
    details.territoryId = UserDefaultKeys::territoryId.read().value_or(QString());
    details.now = Clock::now();
    TemplateCreation::reportCreation(
        this,
        TemplateCreation::createTemplate(*app->managedObjectContext(), name, templateRequestMap(),
                                         details, ManagedObject::listAs<ActiveOrder>(m_lines)));
}

QMap<QString, QString> OrderDetailViewController_iPad::templateRequestMap() const
{
    // A template keeps the ship-to part of the same request map Done sends.
    QMap<QString, QString> values;
    // Starts from the same inputs as the submission, with "template" as the kind of request, so a
    // field added to those inputs needs no second collection here.
    const OrderRequestBody::Values map =
        OrderDictionary::populateOrderDictionary(m_actions.request().inputs, u"template"_s);
    // insert replaces an entry with the same key, so if a name occurred twice the later text would
    // stand.
    for (const auto& [name, text] : map.entries())
        values.insert(name, text);
    return values;
}
