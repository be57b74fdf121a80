#pragma once

#include <functional>
#include <memory>

class AlertController;

// The sheet that asks which request to start when the client can disburse: "Delivery",
// "Disbursement" or "Cancel". Each action closes the sheet first, then runs its handler.
class RequestTypeSheet
{
public:
    static std::shared_ptr<AlertController> make(std::function<void()> delivery,
                                                 std::function<void()> disbursement,
                                                 std::function<void()> cancel);
};
