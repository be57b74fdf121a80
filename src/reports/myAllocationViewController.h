#pragma once

#include "reports/ReportTableViewController.h"
#include "sync/AllocationRefresh.h"

#include <optional>

class ManagedObjectContext;

// The territory allocation report: for each territory, every allocated product with its total,
// used, remaining, percentage used and stock, from the stored Allocation rows. Opened online it
// first refreshes those rows from the server; they are replaced only by a usable reply, so a
// failed call leaves the stored rows, which show as they are (offline over the faded cloud).
class myAllocationViewController : public ReportTableViewController
{
    Q_OBJECT
public:
    static constexpr int dismissDelayMs = 400;

    explicit myAllocationViewController(QWidget* parent = nullptr);

    ManagedObjectContext* managedObjectContext = nullptr;

    // The refresh of the stored rows (the shared one, with the report's own row values).
    AllocationRefresh::Outcome getAllocationDetailData();
    // The rows and sections from the store, then the overlay's ending and the table.
    void getAllocationData2();
    void reloadTable() override;

    std::optional<AllocationRefresh::Outcome> lastRefresh() const { return m_lastRefresh; }

protected:
    void openReport() override;

private:
    std::optional<AllocationRefresh::Outcome> m_lastRefresh;
};
