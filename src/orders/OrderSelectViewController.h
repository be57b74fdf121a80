#pragma once

#include "platform/ui/ViewController.h"

#include <QSet>
#include <QStringList>

#include <memory>

class FetchedResultsController;
class OrderCell;
class OrderListModel;
class OrderTableView;
class QAction;
class QLabel;
class SearchBar;

// The related-order picker, pushed on the request form's navigation stack: every stored order
// but drafts and call reports, one section per order (a heading, then its lines), filtered when
// Search is pressed or the search is cancelled. Tapping an order's heading checks it (recorded
// at once) or, when selected, unchecks it (its record deleted); the label counts every record.
class OrderSelectViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int headerDateTag = 600;
    static constexpr int headerNameTag = 601;
    static constexpr int headerStatusTag = 701;
    static constexpr int lineProductTag = 602;
    static constexpr int lineQuantityTag = 603;
    static constexpr int sectionHeaderHeight = 22;

    explicit OrderSelectViewController(QWidget* parent = nullptr);
    ~OrderSelectViewController() override;

    // The outlets, made when the view loads.
    OrderTableView* tableView = nullptr;
    QLabel* lbl_total_orders_count = nullptr;
    QLabel* lbl_total_orders = nullptr;
    SearchBar* searchBar = nullptr;
    QAction* doneAction = nullptr;

    // The order keys checked during this visit.
    QStringList checkedCell;

    FetchedResultsController* fetchedResultsController();
    OrderListModel* listModel() const { return m_model; }
    void rebuildResultSet();
    void reloadData();

    // A heading row tapped: selected (and checked, unless already recorded) or deselected.
    void didSelectRow(int row);
    bool isRowSelected(int row) const;
    // The heading's section checked: recorded unless a record exists ("Order Found").
    void addToOrder(int section);
    // The heading's section unchecked: its records deleted.
    void rmvFromOrder(int section);
    void updateCount();
    void completeORDER();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildViews();
    void configureCell(OrderCell* cell, int row);
    void searchEditingBegan();
    void searchCancelled();

    std::unique_ptr<FetchedResultsController> m_fetchedResultsController;
    OrderListModel* m_model = nullptr;
    // Headings selected in the table, by order key (rows move when the list is rebuilt).
    QSet<QString> m_selected;
};
