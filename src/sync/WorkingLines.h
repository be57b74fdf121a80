#pragma once

#include "sync/AllocationRefresh.h"

#include <QString>

#include <chrono>
#include <functional>

class ViewController;

// The working lines (ActiveOrder rows) of a new or reopened request: rebuilt from the stored
// allocations, or from the representative's own stock for a disbursement, after refreshing
// the allocations when the server can be reached. Main thread.
class WorkingLines
{
public:
    // What one caller asks of the preparation.
    struct Option
    {
        AllocationRefresh::Option refresh;
        // Order list: when no Allocation row is stored, imports them from the allocation data
        // file, then "Error Loading Allocation" when there are still none.
        std::function<void()> importAllocationFile;
        bool reportMissingAllocation = false;
        // Order list and HCP detail: a failed removal of the old lines is a store failure.
        bool removalFailureIsStoreFailure = false;

        static Option hcpDetail(const QString& shipToAddressId);
        static Option orderList(std::function<void()> importAllocationFile);
        static Option templateList();
    };

    enum class Steps {
        All,             // refresh when online, clear the lines, rebuild them
        RefreshAndClear, // a reopened draft or a template builds its own lines afterwards
    };

    static constexpr std::chrono::milliseconds overlayDismissDelay{400};

    // "activeorder" deletes every ActiveOrder row, any other group every Allocation row; the
    // deletion and its save are one unit, rolled back whole when the save fails. False then
    // (reported as a store failure when asked).
    static bool RemoveEntities(const QString& group, bool failureIsStoreFailure = false);

    // One working line per Allocation row, in fetch order; one save.
    static void updateActiveOrder(ViewController* screen, const Option& option);
    // One working line per RepInventory row; one save.
    static void updateActiveOrderRepInv();

    // Deep connectivity check; when reachable the allocation refresh under the status overlay
    // (dismissed 0.4 s after it returns); then the lines are cleared and, for Steps::All,
    // rebuilt by globalMode. False when the old lines could not be cleared: nothing is rebuilt
    // and the request must not start.
    static bool prepareActiveOrder(ViewController* screen, const Option& option,
                                   Steps steps = Steps::All);
};
