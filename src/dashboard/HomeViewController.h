#pragma once

#include "dashboard/DashboardRows.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

class CircleGraph;
class FetchedResultsController;
class ManagedObjectContext;
class OfflineBar;
class OrientationFollower;
class ProductTableView;
class QCheckBox;
class QLabel;
class QScrollArea;
class QTimer;
class ReachabilityMonitor;
class SegmentedControl;

// The Home tab: the client's logo, four ring graphs of the stored orders' states, and the
// product table (allocations by territory, or the own inventory's lots where the client allows
// disbursements) in a scroll view; where the client allows offline work, an offline-mode switch.
// While the server cannot be used the table is hidden and the offline toolbar (tag 889) shows.
//
// The switch and the segment act only when the user touches them; the screen setting them to
// show the display state does nothing further. At most one animation timer runs.
class HomeViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int stripWidth = 1024;
    static constexpr int stripHeight = 20;
    static constexpr int contentWidth = 768;
    static constexpr int overlayDelayMs = 400;

    explicit HomeViewController(QWidget* parent = nullptr);
    ~HomeViewController() override;

    // Outlets, made when the view loads.
    QLabel* logo_hdr = nullptr;
    QWidget* headerView = nullptr;
    QScrollArea* scrollView = nullptr;
    ProductTableView* tableView = nullptr;
    SegmentedControl* btnInventory = nullptr;
    QLabel* workingInLabel = nullptr;
    QLabel* offlineModeLabel = nullptr;
    QCheckBox* offlineModeSwitch = nullptr;
    QLabel* workingOfflineIcon = nullptr;
    OfflineBar* offlineBar = nullptr;

    QString globalBaseUrl;
    ReachabilityMonitor* hostReachability = nullptr;
    CircleGraph* mCircleGraph = nullptr;
    CircleGraph* mCircleGraph2 = nullptr;
    CircleGraph* mCircleGraph3 = nullptr;
    CircleGraph* mCircleGraph4 = nullptr;
    ManagedObjectContext* managedObjectContext = nullptr;

    // The connectivity update: asks the gate now; the view follows on a later turn.
    int updateHomeUIWithReachability(bool deepCheck);
    void reachabilityChanged();
    // The switch's action (its only writer of workingInOfflineMode besides the gate's probe).
    void changeOfflineModeSwitch();
    // The segment control's action.
    void segmentSwitch();
    // One animation tick: the first graph not yet full grows by one order.
    void decrementSpin();

    // The graphs, the loaders and the re-layouts.
    void refillCircleGraphs();
    void refillTableWithAllocations();
    void refillTableWithDisbursements();
    void updateAllocationsTableview();
    void updateDisbursementsTableview();
    void doLayoutForOrientation(int orientation);
    void layoutLandscape();
    void layoutPortrait();
    void controllerDidChangeContent();
    void willAnimateRotationToInterfaceOrientation(int orientation);
    void didRotateFromInterfaceOrientation(int fromOrientation);

    const DashboardRows& products() const { return m_products; }
    QList<CircleGraph*> graphs() const;
    bool isAnimating() const { return m_timer != nullptr; }
    // How many animation timers were started in all (tests).
    int timersStarted() const { return m_timersStarted; }
    QWidget* environmentStrip() const { return m_strip; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLogo();
    int tableWidth() const;
    void startAnimation();
    void stopAnimation();
    void placeGraphs(bool portraitOrder);
    void relayoutTable();
    void setContentSize(int width, int height);
    void selectSegment(int index);
    bool showsSegments() const;
    void loadSelectedSegment();
    void finishLoadLater();
    NetworkResult callService(const QString& path);
    void applyDisplayState(int status);
    void layoutScene();
    void watchCancelledOrders();

    DashboardRows m_products;
    QTimer* m_timer = nullptr;
    int m_timersStarted = 0;
    QPointer<QWidget> m_strip;
    QWidget* m_content = nullptr; // the scroll view's content
    OrientationFollower* m_orientationFollower;
    FetchedResultsController* m_cancelled = nullptr;
    QSet<qint64> m_cancelledIds;
    bool m_countFailed = false; // the last count of the graphs failed (and was reported)
};
