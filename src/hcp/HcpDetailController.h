#pragma once

#include "hcp/OrderHistory.h"
#include "platform/foundation/OptionalText.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/ViewController.h"
#include "store/HealthCareProfessional.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class AlertController;
class HcpDetailCell;
class OrientationFollower;
class QScrollArea;
class QVBoxLayout;

// One HCP: its names, communication data and ship-to address, its last orders and last online
// (POL) orders loaded from the server on request, and the start of a request or a disbursement
// for it; it also opens the HCP's additional details. The histories load in the background
// under the status overlay; the rules are in HcpDetailRows, OrderHistory and HcpRequestStart.
class HcpDetailController : public ViewController
{
    Q_OBJECT
public:
    explicit HcpDetailController(QWidget* parent = nullptr);
    ~HcpDetailController() override;

    // Set by the HCP list before the screen loads.
    HealthCareProfessional moDATAHCP;
    QStringList currentHCPINFO;

    // The loaded history rows and their counters (no value until a load adds a row).
    QList<QStringList> storePreviousOrders;
    QList<QStringList> storePreviousPolOrders;
    std::optional<int> previousOrdersRetrieved;
    std::optional<int> previousPolOrdersRetrieved;
    OptionalText globalBaseUrl;
    QList<ManagedObject> fsaFoundList;
    std::shared_ptr<AlertController> alertController;

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    // The cell shown at (section, row), or nullptr.
    HcpDetailCell* cellAt(int section, int row) const;
    // Scrolls the table so that the section's header is at the top.
    void scrollToSection(int section);
    // A tap on the row: only the placeholders of the histories react.
    void didSelectRow(int section, int row);

    // The loads of the two histories (a tap on their placeholder starts them).
    void retrievePreviousOrders();
    void retrievePolPreviousOrders();
    bool isLoading(OrderHistory::Kind kind) const;
    // A load's end: its rows replace the placeholder (an ended session shows its alert); the
    // overlay ends 0.4 s later, with "No Orders Found!" when the section still has no rows.
    void historyLoaded(OrderHistory::Kind kind, const OrderHistory::Result& result);

    // The request button and the additional-details button, as their taps.
    bool requestTapped();
    bool additionalDetailsTapped();

    bool shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;
    // After a turn of the device: a request-type sheet on screen is centred again.
    void didRotateFromInterfaceOrientation(int fromOrientation);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void rebuildTable();
    void tapPlaceholder(OrderHistory::Kind kind);
    void presentRequestTypeSheet();
    void setTabBarHidden(bool hidden);

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QList<QList<HcpDetailCell*>> m_cells;
    QList<QWidget*> m_headers;
    bool m_loadingOrders = false;
    bool m_loadingPolOrders = false;
    OrientationFollower* m_orientationFollower;
};
