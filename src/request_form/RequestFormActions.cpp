/*
 * Handles what the user does on the request form: typing into fields, entering quantities,
 * deleting rows, signing by drawing or photo, and finishing with Done or Save Draft. The decisions
 * come largely from rule classes such as FieldInputRules, QuantityEntry and SignatureAcceptance;
 * the code here collects their inputs and applies their answers to widgets, form state and stored
 * lines. The process-wide preventEdit and activeSignature texts form the lock that the editing
 * paths consult. Signing starts in scrollToBottom() or takePhoto(), which lock the form;
 * acceptSignature() checks it and enables Done, and DeleteSignatureAction() unlocks again. Done
 * and Save Draft both take a fresh request() and clear the form's values only after the outcome
 * allows closing.
 */
#include "request_form/RequestFormActions.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/SignatureControl.h"
#include "orders/SignatureValue.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NamedColours.h"
#include "platform/ui/ViewTags.h"
#include "request_form/FieldInputRules.h"
#include "request_form/FormScrolling.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/OrderSubmission.h"
#include "request_form/QuantityEntry.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormCells.h"
#include "request_form/RequestFormLineCell.h"
#include "request_form/RequestFormLoad.h"
#include "request_form/RequestFormMode.h"
#include "request_form/RequestFormTable.h"
#include "request_form/SignatureAcceptance.h"
#include "request_form/SignatureLock.h"
#include "request_form/WorkingLineStore.h"
#include "store/StoreStack.h"
#include "sync/OrderResend.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

using Mode = RequestFormMode::Mode;
using Cells = RequestFormCells;

namespace {

// The flags are texts compared with this one value, so "NO" and an empty text both count as not
// set. preventUserEdit() writes "NO", while DeleteSignatureAction() and done() clear
// activeSignature with an empty text.
const QString kYes = u"YES"_s;

// Accepts a null root and then gives null, so callers can pass signatureCell() or
// cellWithIdentifier() straight in and test only the final result.
QWidget* tagged(QWidget* root, int tag)
{
    return root != nullptr ? ViewTags::viewWithTag(root, tag) : nullptr;
}

// Does nothing when the tag is not found. A lookup that yields the root itself is also ignored,
// because hiding it would take the whole row away and not just one part.
void showTag(QWidget* root, int tag, bool shown)
{
    if (QWidget* view = tagged(root, tag); view != nullptr && view != root)
        view->setVisible(shown);
}

// A missing coordinate list reads as an empty one, so callers need only ask whether there are
// points.
QStringList points()
{
    return SignatureControl::globsigCoordinates().value_or(QStringList());
}

} // namespace

RequestFormActions::RequestFormActions(OrderDetailViewController_iPad& form)
    : m_form(form)
{}

// Covers only the rows the table reports as visible, and is empty without a table. The lock loops
// therefore reach these rows alone; others depend on reading preventEdit when they are filled or
// edited.
QList<RequestFormCell*> RequestFormActions::cells() const
{
    return m_form.myTableView != nullptr ? m_form.myTableView->visibleCells()
                                         : QList<RequestFormCell*>();
}

// Text fields.

void RequestFormActions::attachFields(QWidget* row)
{
    // The one path of every field's changes. The tag is read at each change: a notification
    // row's field gets its tag (700 + row) when the row is filled, after this.
    for (TextField* field : row->findChildren<TextField*>()) {
        field->setShouldChangeCharacters(
            [this](TextField& f, TextField::Range range, const QString& text) {
                return fieldShouldChange(f, ViewTags::tag(&f), range, text);
            });
        // A field the lock refuses every change takes no input: so a screen reader is told.
        field->setAcceptsInput([](const TextField& f) {
            return FieldInputRules::takesInput(ViewTags::tag(&f),
                                               OrderDetailClassValues::preventEdit() == kYes);
        });
        field->setShouldReturn([](TextField& f) {
            f.clearFocus();
            return false;
        });
        // The form is the connection's context object, so Qt drops the handler when the form is
        // destroyed and the captured pointers are not used after that.
        QObject::connect(field, &TextField::editingChanged, &m_form,
                         [this, field] { m_form.textFieldDidChange(field); });
        QObject::connect(field, &TextField::editingDidEnd, &m_form,
                         [this, field] { m_form.textFieldDidEndEditing(field); });
    }
}

// Lets one hidden field serve the quantity of every line. Its keystrokes go to
// keypadShouldChange(), which works on the line remembered in m_selected, so the field takes input
// only after lineSelected() has chosen one.
void RequestFormActions::attachKeypad(TextField* keypad)
{
    // The keypad types into the line selected for it, never into a locked form.
    keypad->setAcceptsInput([this](const TextField&) {
        return OrderDetailClassValues::preventEdit() != kYes && m_selected.has_value();
    });
    keypad->setShouldChangeCharacters([this](TextField&, TextField::Range, const QString& text) {
        return keypadShouldChange(text);
    });
    keypad->setShouldReturn([this](TextField& f) {
        f.clearFocus();
        // The keyboard goes back to the line typed on: the arrows go on from there.
        RequestFormCell* line = m_selected && m_form.myTableView != nullptr
                                    ? m_form.myTableView->existingCell(*m_selected)
                                    : nullptr;
        if (line != nullptr && line->isTappable())
            line->setFocus(Qt::OtherFocusReason);
        return false;
    });
}

// Points the keypad at the tapped line. The tap is ignored in View mode, under the lock and while
// a signature is active, so the quantities cannot change beneath a signature.
void RequestFormActions::lineSelected(const IndexPath& path)
{
    if (RequestFormMode::current() == Mode::View || OrderDetailClassValues::preventEdit() == kYes ||
        OrderDetailClassValues::activeSignature() == kYes)
        return;
    // Zero marks that nothing has been typed on this line yet. keypadShouldChange() passes that to
    // QuantityEntry::apply() and then sets 1, so the first keystroke can be told from the ones
    // that follow.
    m_keyboardObservable = 0;
    m_selected = path;
    if (m_form.hiddenTextField != nullptr) {
        // Named before it takes the focus: a screen reader hears which line the digits go to,
        // and none of the digits typed on another line.
        m_form.hiddenTextField->clear();
        auto* line = m_form.myTableView != nullptr
                         ? qobject_cast<RequestFormLineCell*>(m_form.myTableView->cellForRow(path))
                         : nullptr;
        m_form.hiddenTextField->setAccessibleName(AccessibleRows::readingText(
            {localized(u"Quantity"_s), line != nullptr ? line->productText() : QString()}));
        m_form.hiddenTextField->setFocus(Qt::OtherFocusReason);
    }
}

// Hands the table the current lock, signature and notification settings, since whether a row may
// be edited depends on them as well as on its position.
bool RequestFormActions::canEditRow(const IndexPath& path) const
{
    RequestFormTable::EditState now;
    now.preventEditYes = OrderDetailClassValues::preventEdit() == kYes;
    now.activeSignatureYes = OrderDetailClassValues::activeSignature() == kYes;
    now.shippingNotificationEnabled = m_form.state().isShippingNotificationEnabled;
    return m_form.table().canEditRow(path.section, path.row, now);
}

// Removes either a notification address or a product line, told apart by the row's identifier. The
// permission is asked again here, so a call for a row that has since been locked changes nothing.
void RequestFormActions::deleteRow(const IndexPath& path)
{
    if (!canEditRow(path))
        return;
    const QString identifier = m_form.table().identifier(path.section, path.row);
    if (identifier == RequestFormTable::targetCell) {
        QStringList& targets = m_form.state().targetNotificationList;
        // The addresses start at the section's third row: row 2 is entry 0 and row 4 is entry 2.
        // Rows 0 and 1 give a negative entry, which the range check turns away.
        const int entry = path.row - 2;
        if (entry >= 0 && entry < targets.size())
            targets.removeAt(entry);
        m_form.reloadSection(RequestFormTable::Role::Carrier);
        return;
    }
    const QList<ManagedObject> lines = m_form.workingLines();
    // A product row's number is used directly as its index in the working lines, so a row beyond
    // the list is refused before at() is reached.
    if (identifier != RequestFormTable::lineItemCell || path.row >= lines.size() ||
        m_form.managedObjectContext == nullptr)
        return;
    // The rows below move up: the keypad's selection is no longer theirs.
    m_selected.reset();
    m_keyboardObservable = 0;
    if (m_form.hiddenTextField != nullptr) {
        m_form.hiddenTextField->clearFocus();
        m_form.hiddenTextField->setAccessibleName(localized(u"Quantity"_s));
    }
    // When the store refuses the deletion, the failure is reported and the table is not reloaded.
    // The keypad's selection has been dropped by then in either case, so the user must tap a line
    // again.
    if (!WorkingLineStore::deleteLine(*m_form.managedObjectContext,
                                      ActiveOrder(lines.at(path.row)))) {
        if (AppDelegate* app = AppDelegate::shared())
            app->storeStack().reportFailure(StoreStack::Failure::Save);
        return;
    }
    m_form.reloadData();
}

// Works out the new quantity for the selected line, shows it in the cell and stores it. False
// means the keystroke was refused and neither the cell nor the line was touched.
bool RequestFormActions::keypadShouldChange(const QString& keystroke)
{
    if (OrderDetailClassValues::preventEdit() == kYes || !m_selected ||
        m_form.myTableView == nullptr)
        return false;
    auto* cell = qobject_cast<RequestFormLineCell*>(m_form.myTableView->cellForRow(*m_selected));
    const QList<ManagedObject> lines = m_form.workingLines();
    // The selection may be older than the current lines, so its row is checked against them before
    // use. A line that shows no quantity text takes no typing either.
    if (cell == nullptr || cell->quantityText().isEmpty() || m_selected->row < 0 ||
        m_selected->row >= lines.size())
        return false;
    // A newline is the Return key and not part of a quantity; leaving the line is the job of the
    // handler set in attachKeypad().
    if (keystroke == "\n"_L1)
        return false;
    const AppDelegate* app = AppDelegate::shared();
    QuantityEntry::Conditions conditions;
    conditions.online = CheckingInternet::doDeepCheckingInternetService(false) != 0;
    conditions.disbursement = RequestFormMode::current() == Mode::Disbursement;
    if (app != nullptr) {
        conditions.backOrder = textOrEmpty(app->globalClientOptionBO);
        conditions.backOrderAllocation = textOrEmpty(app->globalClientOptionBO_Alloc);
    }
    const ActiveOrder line(lines.at(m_selected->row));
    const QuantityEntry::Keystroke typed =
        QuantityEntry::apply(m_keyboardObservable == 1, cell->quantityText(), keystroke,
                             QuantityEntry::Line::of(line), conditions);
    // Set only after apply() has read the old value; set earlier, the first keystroke on a line
    // would look like a later one.
    m_keyboardObservable = 1;
    // A warning does not end the entry: the quantity that apply() settled on is still shown and
    // stored below.
    if (typed.warning)
        MessageBar::show(localized(QuantityEntry::warningTitle()), localized(*typed.warning),
                         MessageBar::Type::Error);
    const QColor white = Qt::white;
    const QColor gray = QColor::fromRgbF(0.5, 0.5, 0.5);
    const QColor amber = QColor::fromRgbF(1.0, 0.6, 0.0);
    switch (typed.look) {
    // This look changes only the background and leaves the text colour as it was. The other looks
    // set the background to white, which also removes this tint after an earlier capped keystroke.
    case QuantityEntry::Look::CappedBackground: {
        QColor background = amber;
        background.setAlphaF(0.75f);
        cell->setBackgroundColour(background);
        break;
    }
    case QuantityEntry::Look::Gray:
        cell->setTextColour(gray);
        cell->setBackgroundColour(white);
        break;
    case QuantityEntry::Look::GrayHighlightWhite:
        cell->setTextColour(gray);
        cell->setBackgroundColour(white);
        cell->setHighlightedTextColour(white);
        break;
    case QuantityEntry::Look::LowLevel:
        cell->setTextColour(amber);
        cell->setBackgroundColour(white);
        break;
    case QuantityEntry::Look::Black:
        cell->setTextColour(Qt::black);
        cell->setBackgroundColour(white);
        break;
    case QuantityEntry::Look::Orange:
        cell->setTextColour(QColor::fromRgbF(1.0, 0.5, 0.0));
        cell->setBackgroundColour(white);
        cell->setHighlightedTextColour(NamedColours::colour(u"custom-text-universal"_s));
        break;
    }
    // The cell and the stored line receive the same quantity, so the two stay in step.
    // toLongLong() turns "12" into 12, and gives 0 for an empty text or one that is not a number.
    cell->setTexts(cell->productText(), typed.quantity);
    m_form.UpdateAOValue(typed.quantity.toLongLong(), *m_selected);
    return true;
}

// Chooses the rule by the field's tag and returns whether the field may make the change itself.
// Tags without a rule here accept every change.
bool RequestFormActions::fieldShouldChange(TextField& field, int tag, TextField::Range range,
                                           const QString& text)
{
    switch (FieldInputRules::kindOf(tag)) {
    case FieldInputRules::Kind::Keypad:
        return keypadShouldChange(text);
    case FieldInputRules::Kind::Instructions: {
        const FieldInputRules::Decision decision =
            FieldInputRules::instructionsChange(field.text(), range.location, range.length, text,
                                                OrderDetailClassValues::preventEdit() == kYes);
        // A rule can supply the finished text itself. It is then written here together with the
        // cursor position, because setting the text from code would otherwise leave the cursor at
        // the end.
        if (decision.replacementText) {
            field.setText(*decision.replacementText);
            field.setCursorPosition(int(decision.cursor));
        }
        return decision.accept;
    }
    case FieldInputRules::Kind::SignatureSms:
    case FieldInputRules::Kind::SignatureFax:
        return FieldInputRules::numberChange(field.text(), text).accept;
    case FieldInputRules::Kind::NotificationEmail:
        return FieldInputRules::notificationChange(OrderDetailClassValues::preventEdit() == kYes)
            .accept;
    default:
        return true;
    }
}

namespace {

// Copies the fields that the typing rules may change. shipInfo is not filled in, so that store()
// writes it only when a rule has supplied a value.
FieldInputRules::Values valuesOf(const RequestFormState& state)
{
    FieldInputRules::Values values;
    values.targetNotificationList = state.targetNotificationList;
    values.shippingNotificationEmail = state.shippingNotificationEmail;
    values.signatureRequestEmail = state.signatureRequestEmail;
    values.signatureRequestSms = state.signatureRequestSms;
    values.signatureRequestFax = state.signatureRequestFax;
    return values;
}

// Writes all the copied fields back, changed or not. The shipping text differs: it belongs to the
// application object and not to the form's state, and is replaced only when the rule set it.
void store(const FieldInputRules::Values& values, RequestFormState& state)
{
    state.targetNotificationList = values.targetNotificationList;
    state.shippingNotificationEmail = values.shippingNotificationEmail;
    state.signatureRequestEmail = values.signatureRequestEmail;
    state.signatureRequestSms = values.signatureRequestSms;
    state.signatureRequestFax = values.signatureRequestFax;
    if (values.shipInfo) {
        if (AppDelegate* app = AppDelegate::shared())
            app->globalShipInfo = *values.shipInfo;
    }
}

} // namespace

// Copies the state, lets the rule for this tag alter the copy, and writes it back. The rule is
// told of the lock and never touches the form's state directly.
void RequestFormActions::fieldDidChange(QLineEdit* field)
{
    if (field == nullptr)
        return;
    FieldInputRules::Values values = valuesOf(m_form.state());
    FieldInputRules::didChange(ViewTags::tag(field), field->text(),
                               OrderDetailClassValues::preventEdit() == kYes, values);
    store(values, m_form.state());
}

// Makes the same round trip as fieldDidChange(), but with the rule for a finished entry.
void RequestFormActions::fieldDidEndEditing(QLineEdit* field)
{
    if (field == nullptr)
        return;
    FieldInputRules::Values values = valuesOf(m_form.state());
    FieldInputRules::didEndEditing(ViewTags::tag(field), field->text(),
                                   OrderDetailClassValues::preventEdit() == kYes, values);
    store(values, m_form.state());
}

// Signature.

bool RequestFormActions::hasSignature() const
{
    // Looks at the photo and the drawn points whatever the current signature mode is, so both
    // kinds lead to the question before they are discarded.
    return !m_photo.isNull() || !points().isEmpty();
}

void RequestFormActions::setBarColour(const QColor& colour)
{
    OrderDetailViewController_iPad::setNavigationBarColour(colour, &m_form);
}

void RequestFormActions::scrollingToBottom()
{
    RequestFormTableView* table = m_form.myTableView;
    if (table == nullptr)
        return;
    // Without an offset there is nowhere to scroll, and the table's scrolling setting is left
    // alone too.
    const std::optional<int> offset =
        FormScrolling::bottomOffset(table->contentHeight(), table->height());
    if (!offset)
        return;
    table->scrollToContentOffset(*offset);
    // This has the last word over the setScrollEnabled(false) made earlier in scrollToBottom(). It
    // reads preventEdit, so the lock must already be set when this runs.
    table->setScrollEnabled(FormScrolling::scrollsAfterBottom(
        RequestFormMode::current(), OrderDetailClassValues::preventEdit()));
}

// Begins signature entry: it locks the form, offers Discard and Accept, and brings the pad into
// view. In View mode the lock, title and buttons are left alone.
void RequestFormActions::scrollToBottom()
{
    RequestFormCell* cell = m_form.signatureCell();
    showTag(cell, Cells::signaturePromptTag, false);
    if (RequestFormMode::current() != Mode::View) {
        OrderDetailClassValues::setActiveSignature(kYes);
        preventUserEdit(true);
        m_form.setTitle(localized(u"Signature Entry Mode"_s));
        if (m_form.myTableView != nullptr) {
            m_form.myTableView->setScrollEnabled(false);
            m_form.myTableView->setBounces(false);
        }
        for (QAction* button : {m_form.SaveDraftButton, m_form.TemplateMenuButton})
            if (button != nullptr)
                button->setEnabled(false);
        // Once a signature is accepted, the Discard and Accept buttons are not brought back by
        // another touch.
        if (m_form.state().isSignatureAcepted != kYes) {
            showTag(cell, Cells::discardButtonTag, true);
            showTag(cell, Cells::acceptButtonTag, true);
        }
        scrollingToBottom();
    }
    // A drawing of several strokes survives the touch-down of each stroke.
    if (m_form.state().signatureMode != 1 || points().isEmpty()) {
        // Reached at the first stroke, or when the mode is not drawing (1). A second stroke in
        // mode 1 finds the points of the first and skips this, so the strokes add up to one
        // signature.
        SignatureControl::clearSignature();
        if (auto* pad = qobject_cast<SignatureControl*>(tagged(cell, Cells::signaturePadTag))) {
            pad->setBackgroundColor(Qt::white);
            // Drawn at once: the drawing starts the new point list, before the stroke's moves.
            pad->repaint();
        }
    }
}

// Sets or lifts the lock for the whole form. The flag is written before any row is refilled or
// restyled, because the rows and field rules read it. Lifting the lock also withdraws an accepted
// signature.
void RequestFormActions::preventUserEdit(bool lock)
{
    AppDelegate* app = AppDelegate::shared();
    if (lock) {
        OrderDetailClassValues::setPreventEdit(kYes);
        setBarColour(QColor(255, 59, 48)); // the system red
    } else {
        OrderDetailClassValues::setPreventEdit(u"NO"_s);
        m_form.state().isSignatureAcepted = u"NO"_s;
        setBarColour(AppDelegate::barColourForEnvironment(BundleInfo::environment()));
    }
    // The address rows made before take the lock (or give it back) as they are filled again.
    if (m_form.state().isShippingNotificationEnabled)
        m_form.reloadSection(RequestFormTable::Role::Carrier);
    // Collected after the reload above, so that the lock is applied to the rows as they now stand
    // and not to ones the reload may have replaced.
    QList<SignatureLock::Row> rows;
    for (RequestFormCell* cell : cells())
        rows.append({cell->reuseIdentifier(), cell});
    SignatureLock::Options options;
    options.accepted = m_form.state().isSignatureAcepted == kYes;
    options.clientName = app != nullptr ? textOrEmpty(app->globalClientName) : QString();
    SignatureLock::preventUserEdit(lock, rows, options);
    for (RequestFormCell* cell : cells())
        cell->setSelectionStyleNone(true);
}

// Asks before a signature is discarded and runs the given step only on YES; NO leaves everything
// as it was.
void RequestFormActions::confirmDiscard(std::function<void()> then)
{
    auto alert = AlertController::create(
        localized(u"Please confirm"_s),
        localized(u"Are you sure you want to discard the last signature?"_s));
    alert->addAction(localized(u"NO"_s), AlertController::Action::Style::Cancel);
    // The pointer becomes null when the form is destroyed, so a late YES does not run a step that
    // would reach into a form already gone.
    QPointer<OrderDetailViewController_iPad> form(&m_form);
    alert->addAction(localized(u"YES"_s), AlertController::Action::Style::Default,
                     [form, then = std::move(then)] {
                         if (form)
                             then();
                     });
    AlertPresenter::instance().present(alert);
}

// With nothing signed there is nothing to lose, so the form is reset without a question.
void RequestFormActions::deleteSignature()
{
    if (!hasSignature()) {
        DeleteSignatureAction();
        return;
    }
    confirmDiscard([this] {
        // This call clears the drawn points but not the photo, so the photo and its view are
        // cleared separately afterwards.
        DeleteSignatureAction();
        m_photo = QImage();
        if (m_form.photoSignView)
            m_form.photoSignView->clear();
    });
}

// Returns the form to unsigned drawing mode without asking. It undoes the steps of
// scrollToBottom() and SigMode_Prevent(): the lock, title, buttons, pad and scrolling.
void RequestFormActions::DeleteSignatureAction()
{
    OrderDetailClassValues::setActiveSignature(QString());
    RequestFormState& state = m_form.state();
    state.signatureMode = 1;
    SignatureControl::clearSignature();
    preventUserEdit(false);
    // Comes after preventUserEdit(false), which sets a bar colour of its own, so that this call
    // decides the final appearance.
    m_form.setNavigationBarBackgroundCustomColor();
    m_form.setTitle(state.storeBefore);
    RequestFormCell* cell = m_form.signatureCell();
    showTag(cell, Cells::signaturePromptTag, true);
    showTag(cell, Cells::discardButtonTag, false);
    showTag(cell, Cells::acceptButtonTag, false);
    if (auto* pad = qobject_cast<SignatureControl*>(tagged(cell, Cells::signaturePadTag))) {
        pad->setBackgroundColor(Qt::white);
        pad->show();
        // SigMode_Prevent() makes the pad let mouse events pass; without this line a new signature
        // could not be drawn after an accepted one was discarded.
        pad->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        pad->update();
    }
    if (m_form.myTableView != nullptr)
        m_form.myTableView->setScrollEnabled(true);
    // Done is offered exactly while a signature is accepted.
    if (m_form.doneButton != nullptr)
        m_form.doneButton->setEnabled(false);
    const Mode mode = RequestFormMode::current();
    // In Template and Disbursement mode the two buttons keep whatever state they have. Elsewhere
    // they are enabled again, except for a client without drafts, where they are disabled and
    // hidden.
    if (mode != Mode::Template && mode != Mode::Disbursement) {
        const AppDelegate* app = AppDelegate::shared();
        const bool collapsed =
            app != nullptr && RequestFormLoad::isClientWithoutDrafts(app->globalClientName);
        for (QAction* button : {m_form.SaveDraftButton, m_form.TemplateMenuButton}) {
            if (button == nullptr)
                continue;
            button->setEnabled(!collapsed);
            if (collapsed)
                button->setVisible(false);
        }
    }
    m_form.buttonSignatureManager();
}

// Checks the whole request before accepting the signature. On a failure it shows the matching
// message and returns with the signature still unaccepted, so the user can correct the form and
// try again.
void RequestFormActions::acceptSignature(QObject* sender)
{
    const AppDelegate* app = AppDelegate::shared();
    const RequestFormState& state = m_form.state();
    SignatureAcceptance::Inputs inputs;
    inputs.needsHcp = RequestFormMode::isNew(RequestFormMode::current());
    inputs.hcpChosen = app != nullptr && app->globalHcpChosen.has_value();
    inputs.anyQuantity =
        OrderSubmission::anyQuantity(ManagedObject::listAs<ActiveOrder>(m_form.workingLines()));
    inputs.notificationEnabled = state.isShippingNotificationEnabled;
    inputs.targetNotificationList = state.targetNotificationList;
    // A plain cast, so the numbers kept in signatureMode must agree with the values of
    // SignatureAcceptance::Mode; a change to one needs the same change in the other.
    inputs.mode = SignatureAcceptance::Mode(state.signatureMode);
    inputs.pointCount = points().size();
    inputs.hasPhoto = !m_photo.isNull();
    const SignatureAcceptance::Result result = SignatureAcceptance::check(inputs);
    if (result.failure != SignatureAcceptance::Failure::None) {
        const SignatureAcceptance::Message message = SignatureAcceptance::message(result.failure);
        if (SignatureAcceptance::isBarMessage(result.failure))
            MessageBar::show(localized(message.title), localized(message.text),
                             MessageBar::Type::Error);
        else
            ScreenRoutines::basicMessage(&m_form, message.title, message.text, message.button);
        // Signature entry may have switched scrolling off. For some failures it is given back so
        // that the user can reach the part of the form that needs correcting.
        if (SignatureAcceptance::restoresScrolling(result.failure) && m_form.myTableView)
            m_form.myTableView->setScrollEnabled(true);
        return;
    }
    // The check may return its own text for the notification addresses. It is stored only once the
    // check has passed, and request() later sends that stored text.
    if (result.shippingNotificationEmail)
        m_form.state().shippingNotificationEmail = *result.shippingNotificationEmail;
    setBarColour(acceptedBarColour());
    m_form.setTitle(state.storeBefore);
    RequestFormCell* cell = m_form.signatureCell();
    // The sender is expected to be the tapped button, which has no further use once the signature
    // is accepted. A sender that is not a widget is simply skipped.
    if (auto* widget = qobject_cast<QWidget*>(sender))
        widget->hide();
    showTag(cell, Cells::discardButtonTag, false);
    if (auto* pad = qobject_cast<SignatureControl*>(tagged(cell, Cells::signaturePadTag)))
        pad->setBackgroundColor(QColor(224, 224, 224));
    if (auto* label = qobject_cast<QLabel*>(tagged(cell, Cells::signedDateTag))) {
        // The moment is converted to the application's time zone before it is split into date and
        // time; near midnight the date could otherwise be a day off.
        const QDateTime now = Clock::now().toTimeZone(Clock::timeZone());
        const QLocale locale;
        label->setText(locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                       locale.toString(now.time(), QLocale::ShortFormat));
        label->show();
    }
    m_form.state().isSignatureAcepted = kYes;
    SigMode_Prevent();
    if (m_form.myTableView != nullptr)
        m_form.myTableView->setScrollEnabled(true);
}

// Applies the lock that follows acceptance. Unlike preventUserEdit(true) it leaves the bar colour
// alone, passes accepted as true, and finishes by enabling Done.
void RequestFormActions::SigMode_Prevent()
{
    const AppDelegate* app = AppDelegate::shared();
    // The notification section is filled again locked: its address rows take no input, and the
    // list stays as it was checked.
    OrderDetailClassValues::setPreventEdit(kYes);
    m_form.reloadSection(RequestFormTable::Role::Carrier);
    QList<SignatureLock::Row> rows;
    for (RequestFormCell* cell : cells())
        rows.append({cell->reuseIdentifier(), cell});
    SignatureLock::Options options;
    options.signatureRequestEnabled = m_form.state().isSignatureRequestEnabled;
    options.accepted = true;
    options.clientName = app != nullptr ? textOrEmpty(app->globalClientName) : QString();
    SignatureLock::sigModePrevent(rows, options);
    for (RequestFormCell* cell : cells())
        cell->setSelectionStyleNone(true);
    // Mouse events now pass the pad by, so the accepted drawing cannot be altered until
    // DeleteSignatureAction() turns this off.
    if (auto* pad = tagged(m_form.signatureCell(), Cells::signaturePadTag))
        pad->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (m_form.doneButton != nullptr)
        m_form.doneButton->setEnabled(true);
    for (QAction* button : {m_form.SaveDraftButton, m_form.TemplateMenuButton})
        if (button != nullptr)
            button->setEnabled(false);
}

// Asks first when a drawing or photo already exists. The second argument of afterCameraCheck()
// records whether that question was answered with YES.
void RequestFormActions::takePhoto(unsigned mode)
{
    if (hasSignature()) {
        confirmDiscard([this, mode] {
            if (mode == 3) {
                m_photo = QImage();
                if (m_form.photoSignView)
                    m_form.photoSignView->clear();
            }
            afterCameraCheck(mode, true);
        });
        return;
    }
    afterCameraCheck(mode, false);
}

void RequestFormActions::afterCameraCheck(unsigned mode, bool confirmed)
{
    // Mode 2 means the camera; every other mode opens the photo library. Only the camera is tested
    // for presence below.
    const ImagePicker::Source source =
        mode == 2 ? ImagePicker::Source::Camera : ImagePicker::Source::PhotoLibrary;
    if (mode == 2 && !ImagePicker::isSourceTypeAvailable(source)) {
        // Unconfirmed means there was no signature, so deleteSignature() resets the form to
        // drawing without a question. After a YES the form is left alone: in mode 2 nothing has
        // been cleared yet, and the earlier signature remains.
        if (!confirmed) {
            m_form.state().signatureMode = 1;
            m_form.buttonSignatureManager();
            deleteSignature();
        }
        ScreenRoutines::basicMessage(&m_form, u"Error"_s, u"The camera was not found"_s, u"OK"_s);
        return;
    }
    if (RequestFormMode::current() != Mode::View) {
        OrderDetailClassValues::setActiveSignature(kYes);
        preventUserEdit(true);
        m_form.setTitle(localized(u"Signature Entry Mode"_s));
    }
    RequestFormCell* cell = m_form.signatureCell();
    showTag(cell, Cells::discardButtonTag, true);
    showTag(cell, Cells::acceptButtonTag, true);
    // The drawn points go before the mode changes, so an old drawing is not kept beside the new
    // photo.
    SignatureControl::clearSignature();
    m_form.state().signatureMode = mode;
    m_form.buttonSignatureManager();
    QPointer<OrderDetailViewController_iPad> form(&m_form);
    // The picker answers through a callback, possibly after the form has been destroyed, hence the
    // guarded pointer.
    ImagePicker::present(&m_form, source, true, [this, form](const std::optional<QImage>& photo) {
        if (form)
            photoPicked(photo);
    });
}

// Takes the picker's answer. No photo, or a null one, returns the form to unsigned drawing mode
// and lifts the lock that afterCameraCheck() set.
void RequestFormActions::photoPicked(const std::optional<QImage>& photo)
{
    if (!photo || photo->isNull()) {
        DeleteSignatureAction();
        return;
    }
    // This scaled copy is the signature that is later encoded. It is kept even if no view is found
    // to show it.
    m_photo = SignatureValue::ScaleImage(*photo);
    auto* view = qobject_cast<QLabel*>(ViewTags::viewWithTag(&m_form, Cells::photoSignatureTag));
    if (view != nullptr) {
        m_form.photoSignView = view;
        view->setAlignment(Qt::AlignCenter);
        const QPixmap pixmap = QPixmap::fromImage(m_photo);
        // Fits the preview into the label without distortion: a 1200 by 600 photo in a 300 by 200
        // label is shown at 300 by 150. A label without a size yet gets the unscaled picture,
        // since scaling to nothing would give an empty one. m_photo is not affected.
        view->setPixmap(
            view->width() > 0 && view->height() > 0
                ? pixmap.scaled(view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : pixmap);
        view->show();
        view->raise();
        view->update();
    }
}

// Encodes the drawn points in mode 1 and also whenever a signature request is enabled, whatever
// the mode; otherwise it encodes the photo.
QString RequestFormActions::signatureValue() const
{
    const RequestFormState& state = m_form.state();
    if (state.signatureMode == 1 || state.isSignatureRequestEnabled)
        return SignatureValue::SignatureConvertBase64(points());
    return SignatureValue::ImageConvertBase64(m_photo);
}

// Done and Save Draft.

RequestCompletion::Request RequestFormActions::request() const
{
    // Takes a snapshot of the form, its state and the application's values. It is built anew for
    // each Done or Save Draft, so it must be read before removeValues() clears the form.
    RequestCompletion::Request request;
    const AppDelegate* app = AppDelegate::shared();
    const RequestFormState& state = m_form.state();
    OrderDictionary::Inputs& in = request.inputs;
    in.latitude = state.order_latitude;
    in.longitude = state.order_longitude;
    if (app != nullptr)
        in.hcp = OrderDictionary::hcpValues(*app, m_form.moHCPDATA);
    in.selectedMonths = state.selectedMonths;
    in.timesToRepeat = state.timesToRepeat;
    // The text in the instructions row is preferred because it is what the user sees. When the
    // table has no such row at hand, globalShipInfo is used, which store() updates from the typing
    // rules.
    QLineEdit* instructions = qobject_cast<QLineEdit*>(
        tagged(m_form.cellWithIdentifier(RequestFormTable::instructionsCell),
               Cells::instructionsFieldTag));
    in.instructions = instructions != nullptr
                          ? instructions->text()
                          : (app != nullptr ? textOrEmpty(app->globalShipInfo) : QString());
    if (app != nullptr)
        in.carrier =
            OrderDictionary::untranslatedCarrier(app->globalShipTypeSelected, app->globalShipType);
    in.disbursement = RequestFormMode::current() == Mode::Disbursement;
    in.shippingNotificationEnabled = state.isShippingNotificationEnabled;
    in.shippingNotificationEmail = state.shippingNotificationEmail;
    in.signatureRequestEnabled = state.isSignatureRequestEnabled;
    in.signatureRequestByEmail = state.isSignatureRequestEnabledbyEmail;
    in.signatureRequestBySms = state.isSignatureRequestEnabledbySms;
    in.signatureRequestByFax = state.isSignatureRequestEnabledbyFax;
    in.signatureRequestEmail = state.signatureRequestEmail;
    in.signatureRequestSms = state.signatureRequestSms;
    in.signatureRequestFax = state.signatureRequestFax;
    in.signature = signatureValue();
    // A setting that was never stored is sent as an empty text.
    in.territoryId = UserDefaultKeys::territoryId.read().value_or(QString());
    in.allocationId = UserDefaultKeys::allocationId.read().value_or(QString());
    in.clientId = OrderResend::clientId();
    in.appVersion = OrderDictionary::appVersion();
    in.now = Clock::now();
    request.lines = ManagedObject::listAs<ActiveOrder>(m_form.workingLines());
    if (app != nullptr) {
        // Set only in Draft mode. In the other modes it stays empty, so that globalOrderMO is not
        // taken for a draft that the new request replaces.
        if (RequestFormMode::current() == Mode::Draft)
            request.reopenedDraft = Order(app->globalOrderMO);
        request.globalClientId = app->globalClientId;
    }
    return request;
}

// Completes the request and acts on its ending: NothingOrdered and StaysOpen leave the form open,
// and otherwise it is cleared and closed.
void RequestFormActions::done(QObject* sender)
{
    OrderDetailClassValues::setActiveSignature(QString());
    if (m_form.managedObjectContext == nullptr)
        return;
    // Ends typing on the keypad before request() reads the lines.
    if (m_form.hiddenTextField != nullptr)
        m_form.hiddenTextField->clearFocus();
    const bool online = CheckingInternet::doDeepCheckingInternetService(true) != 0;
    const RequestCompletion::Result result =
        RequestCompletion::done(*m_form.managedObjectContext, request(), online);
    // Handled before the badge and the result's message, because the request was turned away for
    // lack of a quantity and there is no outcome to announce.
    if (result.ending == RequestCompletion::Ending::NothingOrdered) {
        ScreenRoutines::basicMessage(&m_form, u"Must select a product"_s,
                                     u"Must enter a quantity to create request"_s, u"OK"_s);
        return;
    }
    ScreenRoutines::updateSyncBadge(&m_form);
    RequestCompletion::showMessage(result);
    if (result.ending == RequestCompletion::Ending::StaysOpen)
        return; // nothing of the request was stored: the representative may try again
    // The values are cleared only past the StaysOpen return, as a retry needs them, and closing
    // comes last because the steps before it still use the form.
    m_form.removeValues();
    m_form.setNavigationBarBackgroundCustomColor();
    m_form.closeRequestForm(sender);
}

// Stores the request as a draft. Neither the connection nor a signature is checked here; the
// condition passed on is whether an HCP has been chosen.
void RequestFormActions::saveDraft(QObject* sender)
{
    if (m_form.managedObjectContext == nullptr)
        return;
    const AppDelegate* app = AppDelegate::shared();
    const RequestCompletion::Result result = RequestCompletion::saveDraft(
        *m_form.managedObjectContext, request(), app != nullptr && app->globalHcpChosen);
    // Without an HCP the user gets a dialog and the form keeps its contents, so one can be chosen
    // and the draft saved again.
    if (result.ending == RequestCompletion::Ending::NoHcp) {
        ScreenRoutines::basicMessage(&m_form, u"No HCP Selected"_s,
                                     u"Must Select HCP To Save Draft!"_s, u"OK"_s);
        return;
    }
    ScreenRoutines::updateSyncBadge(&m_form);
    RequestCompletion::showMessage(result);
    // As in done(), a request that could not be stored keeps its form and values; clearing them
    // here would lose the entry.
    if (result.ending == RequestCompletion::Ending::StaysOpen)
        return;
    m_form.removeValues();
    m_form.closeRequestForm(sender);
}
