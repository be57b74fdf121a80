#pragma once

#include "orders/RequestFormInputs.h"
#include "platform/foundation/OptionalText.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/ViewController.h"
#include "request_form/RequestFormActions.h"
#include "request_form/RequestFormState.h"
#include "request_form/RequestFormTable.h"
#include "request_form/RequestFormTableView.h"
#include "request_form/SignatureRequest.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class AlertController;
class FetchedResultsController;
class LocationProvider;
class ManagedObjectContext;
class OrientationFollower;
class QAction;
class QLabel;
class QLineEdit;
class ReachabilityMonitor;
class RequestFormCell;

// The sample-request form: a new delivery request, a new disbursement, a reopened draft, a
// stored order read-only, or a request from a template, by the process-wide mode. Every
// instance rebuilds itself from the process-wide state, the working lines, the user defaults
// of the request and the class-level values; the rules live in the plain RequestForm* classes.
class OrderDetailViewController_iPad : public ViewController, public RequestFormInputs
{
    Q_OBJECT
    // The pickers set these by name: they come before this area.
    Q_PROPERTY(QStringList selectedCHOSENPRODUCT MEMBER selectedCHOSENPRODUCT)
    Q_PROPERTY(qint64 selectedHCPNUMBER MEMBER selectedHCPNUMBER)
public:
    using IndexPath = RequestFormTableView::IndexPath;

    explicit OrderDetailViewController_iPad(QWidget* parent = nullptr);
    ~OrderDetailViewController_iPad() override;

    // What the opening screen sets before the segue.
    // A navigation controller loads its root at once, so these can come after the load: the
    // title and the rows follow them then.
    void setMoDATA(const ManagedObject& order) override;
    void setDisbursementView(const OptionalText& value) override;
    ManagedObject moDATA;
    OptionalText disbursementView;
    ManagedObject moHCPDATA;
    QStringList selectedCHOSENPRODUCT;
    qint64 selectedHCPNUMBER = 0;

    // The class-level values, shared by every form of the process.
    static QString activeSignature();
    static QString preventEdit();
    static OptionalText globsig();
    static std::optional<QVariantList> globprod();
    static std::optional<QVariantList> globhcp();

    // The form's own working state.
    RequestFormState& state() { return m_state; }
    RequestFormActions& actions() { return m_actions; }
    const RequestFormState& state() const { return m_state; }

    // Outlets.
    RequestFormTableView* myTableView = nullptr;
    QLineEdit* hiddenTextField = nullptr;
    QAction* cancelButton = nullptr;
    QAction* doneButton = nullptr;
    QAction* SaveDraftButton = nullptr;
    QAction* TemplateMenuButton = nullptr;
    // Pushes the related-order picker on the form's stack; not offered on a viewed order.
    QAction* RelatedOrdersButton = nullptr;
    // The photo signature view (tag 888) once a stored photo is shown.
    QPointer<QLabel> photoSignView;
    ManagedObjectContext* managedObjectContext = nullptr;
    FetchRequest singleProdFetchRequest;

    // The stored order the rows read: moDATA in "VIEW", the process-wide order when the HCP
    // came from the HCP detail screen, none otherwise.
    ManagedObject orderObject() const;
    // The working lines in the table's order (the results controller's records).
    QList<ManagedObject> workingLines() const { return m_lines; }
    FetchedResultsController* fetchedResultsController();
    // The table as the current state lays it out.
    const RequestFormTable& table() const { return m_table; }

    // The request in progress across form instances.
    void retainValues();
    void removeValues();
    void removeDraft();

    // The bar colour of the mode and environment, for this bar and the bars shown next.
    void setNavigationBarBackgroundCustomColor();
    // One colour for every navigation bar (the shared appearance).
    static void setNavigationBarColour(const QColor& colour, const QWidget* anyWidgetOfWindow);
    static QColor modeBarColour();

    void reachabilityChanged();
    int updateOrderDetailsUIWithReachability(bool deepCheck);
    // The tap recogniser: true lets the touch through (a row lies under it).
    bool didTapOnTableView(const QPoint& viewportPoint);

    // Stores a quantity as the working line's user_input at the row and saves (an unchanged
    // value saves nothing; inside a reload the one save comes at its end).
    void UpdateAOValue(qint64 value, const IndexPath& path);
    // The signature buttons for the mode and the client's options.
    void buttonSignatureManager();

    // Fills one row again (the rows of a section after its counts changed: reloadSection).
    void reloadRow(const IndexPath& path);
    void reloadData();
    // Rebuilds one section's rows as the state now counts them.
    void reloadSection(RequestFormTable::Role role);
    // The cell of the row with the identifier in a section (the first one), or nullptr.
    RequestFormCell* cellWithIdentifier(const QString& identifier) const;
    // The signature cell ("_signature") and its pad, when the table shows them (made now when
    // the row has no cell yet).
    RequestFormCell* signatureCell() const;

public slots:
    // Header row: the carrier's tracking page of the button's tracking text.
    void openTrackingUrl(QObject* sender);

    // The submission: Done, Save Draft, the signature and its lock, quantities.
    void Done_Clicked(QObject* sender);
    void SaveDraft(QObject* sender);
    void scrollToBottom();
    void accept_sig(QObject* sender);
    void delete_sig(QObject* sender);
    void selectSignature(QObject* sender);
    void takePhoto(QObject* sender);
    void selectPhoto(QObject* sender);
    void textFieldDidChange(QLineEdit* field);
    void textFieldDidEndEditing(QLineEdit* field);
    void tableViewDidSelectRow(const IndexPath& path);
    // The delete swipe: product lines and notification e-mails.
    bool tableViewCanEditRow(const IndexPath& path);
    void tableViewCommitDelete(const IndexPath& path);

    // The options: carrier, notifications, repeat orders, remote signature requests,
    // templates.
    void Carrier_Ground(QObject* sender);
    void Carrier_Air(QObject* sender);
    void enableShippingNotification();
    void addNewNotificationTarget();
    void monthStepper_touchUpInside(QObject* sender);
    void timeStepper_touchUpInside(QObject* sender);
    void enableSignatureRequest();
    void enableSignatureRequestByEmail();
    void enableSignatureRequestBySms();
    void enableSignatureRequestByFax();
    void acceptSignatureRequest();
    void cancelSignatureRequest();
    void TemplateMenu_Clicked(QObject* sender);
    void scrollingToBottom();
    void stopscroll();
    // A turn of the device, seen as the window's change between taller and wider: the template
    // menu closes before it; after it, in landscape, the form scrolls to its end.
    void willRotateToInterfaceOrientation(int orientation);
    void didRotateFromInterfaceOrientation(int fromOrientation);

public:
    bool shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;
    // Leaves the form for the screen that opened the request (Cancel, and Done and Save Draft
    // once they are through): the order list, or the HCP detail screen.
    void closeRequestForm(QObject* sender);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Load steps that touch the screen.
    void buildView();
    void applyTitleAndButtons();
    void handedOver();
    void observeNotifications();
    bool isCurrentForm() const;

    // The table's data source.
    RequestFormTableView::Source tableSource();
    RequestFormTable::Inputs tableInputs() const;
    RequestFormCell* makeCell(const QString& identifier, QWidget* parent);
    void connectCell(RequestFormCell* cell);
    void configureCell(RequestFormCell* cell, const IndexPath& path);
    void refetchWorkingLines();
    void workingLinesChanged();
    QList<ManagedObject> viewLines() const;

    // Row fillers.
    void fillHeader(RequestFormCell* cell);
    void fillShipTo(RequestFormCell* cell);
    void fillAddress(RequestFormCell* cell);
    void fillLine(RequestFormCell* cell, const IndexPath& path);
    void fillNewLine(RequestFormCell* cell);
    void fillInstructions(RequestFormCell* cell);
    void fillCarrier(RequestFormCell* cell);
    // What the carrier row's filling sets beyond its widgets, also for a row without its cell.
    void takeOrderCarrier();
    // The signature row's cell when it has been made, else nullptr (never makes it).
    RequestFormCell* madeSignatureCell() const;
    void fillShippingNotification(RequestFormCell* cell);
    void fillTarget(RequestFormCell* cell, int row);
    void fillNewTarget(RequestFormCell* cell);
    void fillRepeat(RequestFormCell* cell);
    void fillSignature(RequestFormCell* cell);
    void fillViewSignature(RequestFormCell* cell);
    void fillSignatureRequestHeader(RequestFormCell* cell);
    void fillSignatureRequest(RequestFormCell* cell);
    // The request's values of channels not chosen are dropped, also for a row without its cell.
    void dropUnchosenChannels();
    void placePhotoView();

    bool locked() const;
    bool accepted() const;

    // Bodies of the submission's actions (the submission fills them).
    void doneClicked(QObject* sender);
    void saveDraftClicked(QObject* sender);
    void enterSignatureEntry();
    void acceptSignature(QObject* sender);
    void discardSignature(QObject* sender);
    void takePhotoSignature(QObject* sender, unsigned mode);
    void quantityFieldChanged(QLineEdit* field);
    void fieldEditingEnded(QLineEdit* field);
    void lineSelected(const IndexPath& path);

    // Bodies of the options' actions (the options fill them).
    void chooseCarrier(QObject* sender, const QString& shipType);
    void toggleShippingNotification();
    void addNotificationTarget();
    void chooseMonths(QObject* sender);
    void chooseTimes(QObject* sender);
    void choosingMonth(int months);
    void choosingTimes(int times);
    // The table's shape (sections, rows, identifiers, heights) from the form's state now.
    void rebuildTableShape();
    void reloadOptionSection(RequestFormTable::Role role);
    void presentOptionSheet(const std::shared_ptr<AlertController>& sheet, QObject* sender);
    SignatureRequest::Channels requestChannels();
    void reloadSignatureRequestRows();
    void enablingSignatureRequest();
    void enterTemplateName();
    void createTemplate(const QString& name);
    QMap<QString, QString> templateRequestMap() const;
    // The template menu while it is shown; the name of the template being saved.
    std::shared_ptr<AlertController> viewAlert;
    QString templateName;
    void toggleSignatureRequest();
    void toggleSignatureRequestChannel(int checkTag);
    void acceptRemoteSignatureRequest();
    void cancelRemoteSignatureRequest();
    void showTemplateMenu(QObject* sender);

    RequestFormState m_state;
    // The entry, signature and submission actions on this form's rows.
    RequestFormActions m_actions{*this};
    FetchedResultsController* m_fetchedResultsController = nullptr;
    QList<ManagedObject> m_lines;
    QList<qint64> m_lineIds;
    // The lines of the order shown in "VIEW", as of the last reload.
    QList<ManagedObject> m_viewLines;
    RequestFormTable m_table{RequestFormTable::Inputs()};
    bool m_reloading = false;
    bool m_savePending = false;
    bool m_online = true;
    QWidget* m_offlineBar = nullptr;
    ReachabilityMonitor* hostReachability = nullptr;
    LocationProvider* m_location = nullptr;
    OrientationFollower* m_orientationFollower;
};
