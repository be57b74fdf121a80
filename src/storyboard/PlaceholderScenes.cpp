#include "storyboard/PlaceholderScenes.h"

#include "app/AppScenes.h"
#include "orders/OrderScenes.h"
#include "platform/ui/Storyboard.h"
#include "storyboard/PlaceholderViewController.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {
struct Scene
{
    QString identifier;
    QString title;
    // Empty when there are no cell identifiers to register for the scene.
    QStringList cells;
};

struct Segue
{
    QString source;
    // Looked up together with source, so an identifier has to be unique only within its source.
    QString identifier;
    QString destination;
    StoryboardSegue::Kind kind;
};

// The HCP area's pickers and detail screen, as the request form reaches them.
const QString kHcpChoice = u"HcpChoice"_s;
const QString kProductChoice = u"ProductChoice"_s;
const QString kHcpDetail = u"HcpDetailController"_s;
const QString kReportsTab = AppScenes::tabScene(u"Reports"_s);
const QString kSelectReport = u"selectReport"_s;
} // namespace

void PlaceholderScenes::fillIn(Storyboard& board)
{
    using Kind = StoryboardSegue::Kind;
    const QList<Scene> scenes = {
        {AppScenes::requestForm,
         u"Sample Request"_s,
         {u"_header"_s, u"_shipTo"_s, u"_shipToView"_s, u"_address"_s, u"_lineItem"_s,
          u"_newLineItem"_s, u"_instructions"_s, u"_carrier"_s, u"_shipping_notification"_s,
          u"_repeat_order"_s, u"_signature"_s, u"_signature_request_header"_s,
          u"_signature_request"_s}},
        {kHcpChoice, u"Select HCP"_s, {}},
        {kProductChoice, u"Select Products"_s, {}},
        {kHcpDetail, u"HCP Details"_s, {}},
        {OrderScenes::templateSelection, u"Templates"_s, {OrderScenes::templateListCell}},
        {OrderScenes::orderSelect,
         u"Related Orders"_s,
         {OrderScenes::topHeaderCell, OrderScenes::lineItemCell}},
        {AppScenes::tabScene(u"Home"_s), u"Home"_s, {u"CellTableIdentifier"_s}},
        {kReportsTab,
         u"Reports"_s,
         {u"_myusage"_s, u"_myallocation"_s, u"_myteam"_s, u"_myfacility"_s}},
        {kSelectReport, u"Reports"_s, {}},
        {u"myAllocationViewController"_s,
         u"Territory Allocation"_s,
         {u"_AllocationHeader"_s, u"_Allocation"_s}},
        {u"myUsageViewController"_s, u"My Usage"_s, {u"_Level1"_s, u"_Level2"_s, u"_Level3"_s}},
        {u"myTeamViewController"_s, u"My Team"_s, {u"_Level1"_s}},
        {u"myFacilityViewController"_s,
         u"Orders by Facility"_s,
         {u"DateCellIdentifier"_s, u"ContentCellIdentifier"_s}},
    };
    for (const Scene& scene : scenes) {
        if (!board.hasController(scene.identifier)) {
            // The factory can run after this list is gone, so the lambda captures its own copy of
            // the title and not a reference to scene.
            const QString title = scene.title;
            board.registerController(scene.identifier,
                                     [title] { return new PlaceholderViewController(title); });
        }
        // Cells are checked apart from the controller: a scene registered without cell identifiers
        // still gets the ones listed here, while a scene with at least one identifier gets none
        // added. If orderSelect is registered without cells, for instance, its controller stays
        // and its two cell identifiers are added.
        if (!scene.cells.isEmpty() && board.cellIdentifiers(scene.identifier).isEmpty())
            board.registerCellIdentifiers(scene.identifier, scene.cells);
    }

    const QString form = AppScenes::requestForm;
    // The pickers open from the form as sheets, and their done and cancel segues name the form as
    // destination: HcpChoice has one way in and two ways back.
    const QList<Segue> segues = {
        {form, u"_choosehcp1"_s, kHcpChoice, Kind::FormSheet},
        {form, u"_productChoice"_s, kProductChoice, Kind::FormSheet},
        {form, OrderScenes::useOrderTemplateSegue, OrderScenes::templateSelection, Kind::Modal},
        {kHcpChoice, u"_chosehcp_done"_s, form, Kind::Modal},
        {kHcpChoice, u"_chosehcp_cancel"_s, form, Kind::Modal},
        {kProductChoice, u"_choseproduct_done"_s, form, Kind::Modal},
        {kProductChoice, u"_choseproductcancel"_s, form, Kind::Modal},
        {kHcpDetail, u"_createOrderFromHcp"_s, form, Kind::Push},
        {OrderScenes::templateSelection, OrderScenes::returnToOrderDetailSegue,
         OrderScenes::requestFormNavigation, Kind::Modal},
        {kSelectReport, u"unwindToMenuSegue"_s, kReportsTab, Kind::Unwind},
    };
    for (const Segue& segue : segues) {
        if (board.segue(segue.source, segue.identifier) == nullptr)
            board.registerSegue(segue.source, segue.identifier, segue.destination, segue.kind);
    }
}
