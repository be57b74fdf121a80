#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/ApplicationDelegate.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <memory>

class ManagedObjectContext;
class ManagedObjectModel;
class PersistentStoreCoordinator;
class QLabel;
class ReachabilityMonitor;
class StoreStack;
class Storyboard;
class Window;

// The application delegate: the life cycle of the process and the one holder of process-wide
// state (environment and connectivity, the client's identity and options, the request being
// entered, synchronisation bookkeeping, the window). Main thread only.
class AppDelegate : public QObject, public ApplicationDelegate
{
    Q_OBJECT
public:
    static constexpr const char* reachabilityChangedNotification =
        "kNetworkReachabilityChangedNotification";
    static constexpr const char* customKeyboardExtensionPoint = "kestrova.extension-point.keyboard";

    AppDelegate();
    ~AppDelegate() override;

    // The application's delegate (the one made by main, or by a test).
    static AppDelegate* shared();

    // Life cycle.
    bool applicationDidFinishLaunching() override;
    void setupTabbarAppearance();
    void applicationWillResignActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidBecomeActive() override;
    void applicationWillTerminate() override;
    int terminationStatus() const override { return m_terminationStatus; }
    bool shouldAllowExtensionPointIdentifier(const QString& identifier) override;
    void befresh();

    // The bar colours of an environment value (compared lower-cased).
    static QColor barColourForEnvironment(const QString& environment);
    static QColor productionBarColour();
    static QColor qaBarColour();

    // The local store, opened on first use and kept for the run.
    ManagedObjectContext* managedObjectContext();
    std::shared_ptr<const ManagedObjectModel> managedObjectModel();
    PersistentStoreCoordinator* persistentStoreCoordinator();
    // Saves when there are unsaved changes; false (after telling the user) when that fails.
    bool saveContext();
    QString applicationDocumentsDirectory() const;
    StoreStack& storeStack();

    // Orders waiting for upload; absent when the store cannot count them.
    std::optional<int> pendingOrderCount();

    const Storyboard* storyboard() const { return m_storyboard; }
    void setStoryboard(const Storyboard* storyboard) { m_storyboard = storyboard; }

    // Environment and connectivity.
    OptionalText storagePivot;
    ReachabilityMonitor* mainReachability = nullptr;
    bool workingInOfflineMode = false;
    OptionalText offlineModeAllowed;
    std::int32_t networkStatus = 0;
    bool isInternetReachable = false;

    // Client identity (built-in client table).
    OptionalText globalClientId;
    OptionalText globalClientName;
    OptionalText globalClientHomePage;
    OptionalText globalClientOptionDspMultCarrier;
    OptionalText globalClientOptionMaskShipIns;
    OptionalText globalClientOptionAllocationByHcp;
    OptionalText globalLocationTrack;

    // Client configuration (from the server).
    OptionalText globalClientOptionBO;
    OptionalText globalClientOptionBO_Alloc;
    OptionalText globalLoginMsgDisplay;
    OptionalText globalLoginMsgEn;
    OptionalText globalLoginMsgFr;
    OptionalText globalDisclaimerDisplay;
    OptionalText globalLegalDisclaimerEng;
    OptionalText globalLegalDisclaimerFre;
    OptionalText globalLegalDisclaimerEng2;
    OptionalText globalLegalDisclaimerFre2;
    OptionalText globalLowLevelAllocPercent;
    OptionalText globalClientTimeOut;
    OptionalText EstimatedDeliveryHour;
    OptionalText EstimatedDeliveryDaysToAddAfter;
    OptionalText EstimatedDeliveryDaysToAddBefore;
    OptionalText globalClientOptionDontRememberPwd;
    OptionalText globalClientOptionRememberUsername;
    OptionalText globalClientOptionCanDisburse;
    OptionalText clientOptionShowDisbProdctsOnDashboard;
    OptionalText clientOptionShowPolOrders;
    OptionalText clientOptionShowFullSignatureOptionsOnOrders;
    OptionalText clientOptionShowFullSignatureOptionsOnDisbursements;
    OptionalText clientOptionShipAcknowlegement;
    OptionalText clientOptionShowPhoneToSendSMS;
    OptionalText clientOptionCanScheduleOrders;
    OptionalText globalClientAutoSync;

    // The request being entered, passed between the order, HCP, product and template screens.
    OptionalText globalMode;
    OptionalText globalHcpChosen;
    OptionalText globalProductChosen;
    QMap<QString, QString> globalHcpDictionary;
    OptionalText globalShipInfo;
    OptionalText globalShipType;
    OptionalText globalShipTypeSelected;
    OptionalText globalShipDays;
    OptionalText globalSuppressTemplateMenu;
    ManagedObject globalOrderMO;
    ManagedObject globalHcpMO;
    ManagedObject globalSelectedHCPMO;
    std::optional<QList<ManagedObject>> globalRmvProductsFetch;
    std::optional<QStringList> globalProductsRmv;
    std::optional<QStringList> globalProductsScrn;
    OptionalText globalSelectedAddressId;
    OptionalText globalAllocationId;

    // Synchronisation bookkeeping.
    unsigned numberOfflineRecords = 0;
    OptionalText isInSyncingProcess;
    unsigned showingInventoryIndex = 0;

    // Values nothing ever sets; their readers find them empty.
    OptionalText globalSupport;
    OptionalText globalClearOrders;
    OptionalText globalUserID;
    OptionalText globalContactUsEmail;
    std::int32_t globalTimeOut = 0;

    // The window and the privacy cover.
    QPointer<Window> window;
    QPointer<QLabel> backgroundImage;

private:
    void showStoreFailure(const QString& message);
    // The last save of the run: retried once; what still fails is logged (a count, no values)
    // and makes the exit status non-zero. No alert: nobody would see it.
    void saveAtTermination();

    std::unique_ptr<StoreStack> m_store;
    int m_terminationStatus = 0;
    const Storyboard* m_storyboard = nullptr;
};
