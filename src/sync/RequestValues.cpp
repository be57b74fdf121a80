/*
 * Clears the process-wide values of the current request, held in AppDelegate and in three user
 * defaults. What goes is decided by a constant table: each group of values has one Row, whose
 * flags say which callers reset it. clearOrderValues works down the rows and asks each whether it
 * applies to the caller. A group whose flag is false stays as it was, which is how a screen keeps
 * the choices it still needs.
 */
#include "sync/RequestValues.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/UserDefaults.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One row of the reset table: which callers reset the value.
struct Row
{
    // The table's rows are initialised by position, so these fields must stay in the order of its
    // columns; swapping two would change who resets what without a compile error.
    bool orderList;
    bool hcpList;
    bool hcpDetail;
    bool templateList;
    bool requestForm;

    // Picks the caller's column. With no default label, a compiler that checks enum switches can
    // point out a Caller without a column; a value outside the enum resets nothing.
    bool applies(RequestValues::Caller caller) const
    {
        switch (caller) {
        case RequestValues::Caller::OrderList:
            return orderList;
        case RequestValues::Caller::HcpList:
            return hcpList;
        case RequestValues::Caller::HcpDetail:
            return hcpDetail;
        case RequestValues::Caller::TemplateList:
            return templateList;
        case RequestValues::Caller::RequestForm:
            return requestForm;
        }
        return false;
    }
};

//                                 order  hcp    hcp    templ  form
//                                 list   list   detail list
constexpr Row kMode{false, true, false, true, true};
constexpr Row kChosen{true, true, false, true, true}; // HCP, product, order, HCP record, ship-to
constexpr Row kProductLists{true, true, true, true, true};
constexpr Row kShipInfo{true, true, true, false, false};
constexpr Row kShipType{true, false, true, false, false}; // the template list sets "ground"
constexpr Row kShipTypeSelected{false, false, true, false, false};
constexpr Row kShipDays{false, false, true, false, true};
constexpr Row kSuppressTemplateMenu{true, false, false, false, false};
constexpr Row kTerritory{true, true, false, true, true};
constexpr Row kShipDayDefaults{false, true, true, false, true};

} // namespace

void RequestValues::clearOrderValues(Caller caller)
{
    AppDelegate* app = AppDelegate::shared();
    // Without the delegate the user defaults are left alone too, so a reset is not half done.
    if (app == nullptr)
        return;
    if (kMode.applies(caller))
        app->globalMode.reset();
    if (kChosen.applies(caller)) {
        app->globalHcpChosen.reset();
        app->globalProductChosen.reset();
        app->globalOrderMO = ManagedObject();
        app->globalHcpMO = ManagedObject();
        app->globalHcpDictionary.clear();
    }
    if (kProductLists.applies(caller)) {
        app->globalProductsRmv.reset();
        app->globalProductsScrn.reset();
        app->globalRmvProductsFetch.reset();
    }
    if (kShipInfo.applies(caller))
        app->globalShipInfo.reset();
    // Three outcomes: OrderList and HcpDetail leave no ship type, TemplateList leaves "ground",
    // and HcpList and RequestForm keep the present one.
    if (kShipType.applies(caller))
        app->globalShipType.reset();
    else if (caller == Caller::TemplateList)
        app->globalShipType = u"ground"_s;
    if (kShipTypeSelected.applies(caller))
        app->globalShipTypeSelected.reset();
    if (kShipDays.applies(caller))
        app->globalShipDays.reset();
    if (kSuppressTemplateMenu.applies(caller))
        app->globalSuppressTemplateMenu.reset();

    if (kTerritory.applies(caller))
        UserDefaultKeys::territoryId.remove();
    if (kShipDayDefaults.applies(caller)) {
        UserDefaultKeys::fsaGroundShipDays.remove();
        UserDefaultKeys::fsaAirShipDays.remove();
    }
}
