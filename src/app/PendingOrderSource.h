#pragma once

// Where the Sync tab's badge gets the number of orders waiting for upload.
class PendingOrderSource
{
public:
    virtual ~PendingOrderSource() = default;
    // Orders whose projectcode is "OFFLINE" or "ERROR".
    virtual int pendingOrderCount() = 0;
};
