#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/net/NetworkResult.h"

#include <QByteArray>
#include <QString>

#include <chrono>

class ManagedObjectContext;
class ViewController;

// The refresh of the representative's allocations from the server before a request starts.
// The stored Allocation rows are replaced, in one transaction, only by a usable reply (an
// object with a Territories array); a failed call, an ended session or any other reply leaves
// them as they are. Main thread; the call blocks it for at most the call's time-out.
class AllocationRefresh
{
public:
    enum class Caller { HcpDetail, OrderList, TemplateList, TerritoryReport };

    // What one caller asks of the refresh.
    struct Option
    {
        Caller caller = Caller::OrderList;
        QString hcpShipToAddressId; // HCP detail: the HCP's shiptoaddressid

        // By the HCP when globalClientOptionAllocationByHcp is exactly "YES"; nothing happens
        // for a reply without territories.
        static Option hcpDetail(const QString& shipToAddressId);
        // "No territories defined" / "Please Reload Data" for a reply without territories; an
        // empty array or object ends the session.
        static Option orderList();
        // A Territories value that is JSON null ends the session.
        static Option templateList();
        // The report's own row values; an empty reply ends the session, a null Territories is
        // a reply without territories (no alert).
        static Option territoryReport();
    };

    enum class Outcome {
        Replaced,      // the rows now hold the reply's allocations
        NoTerritories, // the reply held no territory; the rows were replaced with nothing when
                       // Territories was an empty array, else left as they were
        NoReply,       // transport error or a status other than 200: rows unchanged
        EndedSession,  // the session-ended alert was shown: rows unchanged
        NotUsable,     // an empty reply, an array, or an object without territories' array
        StoreFailed,   // the replacement could not be saved
    };

    static Outcome getAllocationDetailData(ViewController* screen, const Option& option);
    // Tests shorten the call's time-out (0: the recipe's own).
    static void setCallTimeout(std::chrono::milliseconds timeout);

    // The pieces, for the callers' tests.
    static QString servicePath(const Option& option, const OptionalText& allocationByHcp);
    static QByteArray requestBody(const Option& option, const OptionalText& allocationByHcp);
    // Judges the reply and, when usable, replaces the rows; shows no alert.
    static Outcome applyReply(ManagedObjectContext& context, const NetworkResult& result,
                              const Option& option);

    static constexpr const char* byRepPath = "Services/GetAllocationByRepId";
    static constexpr const char* byHcpPath = "Services/GetAllocationByRepAndHcpId";
};
