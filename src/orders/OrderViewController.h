#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/ui/ViewController.h"
#include "store/Order.h"

#include <QPointer>

#include <memory>

class AlertController;
class FetchedResultsController;
class ManagedObjectContext;
class MESegmentedControl;
class OfflineBar;
class OrderCell;
class OrderListModel;
class OrderTableView;
class QAbstractButton;
class QLabel;
class QPushButton;
class ReachabilityMonitor;
class SearchBar;

// The Orders tab: every stored order as a card (heading, lines, summary with "View Details"),
// filtered by the search bar's status scope and text when Search is pressed, the scope changes
// or the search is cancelled. It starts a new request (through the request-type sheet when the
// client can disburse), reopens drafts and opens stored orders; what it prepares for them is
// OrderRequestPreparation's. Rows are made only when shown.
class OrderViewController : public ViewController
{
    Q_OBJECT
public:
    explicit OrderViewController(QWidget* parent = nullptr);
    ~OrderViewController() override;

    // The outlets, made when the view loads.
    OrderTableView* tableView = nullptr;
    QWidget* topnavbar = nullptr;
    QLabel* titleBar = nullptr;
    SearchBar* searchBar = nullptr;
    MESegmentedControl* segmentBar = nullptr;       // the status scopes; segment 5 the drafts
    MESegmentedControl* segmentedControl = nullptr; // segment 0 badged while on screen
    QPushButton* newRequestButton = nullptr;        // tag 999
    OfflineBar* offlineBar = nullptr;

    ManagedObjectContext* managedObjectContext = nullptr;
    FetchRequest territoryFetchRequest;
    QList<ManagedObject> fsaFoundList;
    std::shared_ptr<AlertController> alertController;
    ReachabilityMonitor* hostReachability = nullptr;
    OptionalText storagePivot;
    OptionalText globalBaseUrl;

    // The current result set, built when there is none.
    FetchedResultsController* fetchedResultsController();
    OrderListModel* listModel() const { return m_model; }
    // Delete the cache, drop the result set, reload the table.
    void rebuildResultSet();
    void reloadData();

    // The cell of a row in view, set up for it.
    void configureCell(OrderCell* cell, int row);
    // A row tapped: its "View Details" button, if it has one, opens the order.
    void didSelectRow(int row);
    // The order behind a "View Details" button: the call-report view or the form.
    void goToDetails(QAbstractButton* sender);
    // The order a button carries (none for a button without one, or a deleted order).
    static Order orderOfButton(const QObject* sender);

    void segmentClicked();
    void reachabilityChanged();
    int updateUIWithReachability(bool deepCheck);
    // Drops the copies of orders the form stored; returns how many went.
    int RemoveDuplicates();
    void updateDraftBadge();

    // The unwind actions the other screens return by.
    void return_();
    void unwindToOrderView();

    bool shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender) override;
    void prepareForSegue(StoryboardSegue& segue, QObject* sender) override;
    void unwindForSegue(StoryboardSegue& segue) override;

    // The request-type sheet, anchored at the centre of the list.
    void presentRequestTypeSheet();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildViews();
    void applyAppearance();
    void searchEditingBegan();
    void searchEditingEnded();
    void searchCancelled();
    void scopeChanged(int index);
    void appearanceSteps();
    QString passPhrase() const;

    std::unique_ptr<FetchedResultsController> m_fetchedResultsController;
    OrderListModel* m_model = nullptr;
    bool m_observingReachability = false;
};
