/*
 * Builds the action sheet with its localized texts and ties one handler to each of its three
 * choices; presenting it is left to the caller.
 */
#include "orders/RequestTypeSheet.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"

using namespace Qt::Literals::StringLiterals;

// The handlers are moved into the actions, so whatever they capture must still be valid when a
// choice is made, which can be long after this call returns.
std::shared_ptr<AlertController> RequestTypeSheet::make(std::function<void()> delivery,
                                                        std::function<void()> disbursement,
                                                        std::function<void()> cancel)
{
    auto sheet = AlertController::create(localized(u"Select request type:"_s),
                                         localized(u"Please click to select request type."_s),
                                         AlertController::Style::ActionSheet);
    sheet->addAction(localized(u"Delivery"_s), AlertController::Action::Style::Default,
                     std::move(delivery));
    sheet->addAction(localized(u"Disbursement"_s), AlertController::Action::Style::Default,
                     std::move(disbursement));
    sheet->addAction(localized(u"Cancel"_s), AlertController::Action::Style::Cancel,
                     std::move(cancel));
    return sheet;
}
