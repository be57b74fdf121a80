#pragma once

#include "HttpReply.h"
#include "OrderIntake.h"
#include "ReferenceDataServices.h"
#include "Representative.h"
#include "ServiceRequest.h"

namespace devserver {

// The services of a sample request: the allocation refresh by HCP, and the submissions of
// orders, disbursements and call reports. An accepted order or disbursement joins the
// representative's data, so the next order or disbursement download returns it, and lowers what
// it used (the allocation of its territory's products, or the stock of its lots).
class OrderServices
{
public:
    explicit OrderServices(ReferenceDataServices& referenceData);

    // Body {"hcpId": the ship-to address id}: the allocation object with only the territory of
    // that address's postal area (no territory when the address or its area is unknown).
    HttpReply allocationByHcp(const ServiceRequest& request, const Representative& rep);
    HttpReply createOrder(const ServiceRequest& request, const Representative& rep);
    HttpReply createDisbursement(const ServiceRequest& request, const Representative& rep);
    HttpReply createCallReport(const ServiceRequest& request, const Representative& rep);

    void reset();
    const OrderIntake& intake() const { return m_intake; }

    // The territory whose postal area holds the address's postal code; empty when none does.
    static QString territoryOfAddress(const ReferenceData& data, const QString& addressId);

private:
    HttpReply receive(OrderIntake::Kind kind, const ServiceRequest& request,
                      const Representative& rep);
    void record(const OrderIntake::Recorded& recorded, const Representative& rep);

    ReferenceDataServices& m_referenceData;
    OrderIntake m_intake;
};

} // namespace devserver
