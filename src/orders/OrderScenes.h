#pragma once

#include "app/AppScenes.h"

#include <QString>

class Storyboard;

// The scenes, segues and cell prototypes the orders area owns: the Orders tab's list, the
// navigation controller that holds the request form when the list or the template list opens
// it, and the call report's read-only view.
class OrderScenes
{
public:
    static inline const QString ordersTab = AppScenes::tabScene(QStringLiteral("Orders"));
    // A navigation controller whose top screen is the request form.
    static inline const QString requestFormNavigation =
        QStringLiteral("OrderDetailViewController_iPad.navigation");
    static inline const QString callReport = QStringLiteral("CallReportViewController");
    // The template list and the related-order picker.
    static inline const QString templateSelection = QStringLiteral("TemplateSelection");
    static inline const QString orderSelect = QStringLiteral("OrderSelectViewController");

    // List → form (new request, stored order) and call report; the ways back.
    static inline const QString newOrderSegue = QStringLiteral("_newordersegue");
    static inline const QString viewOrderDetailsSegue = QStringLiteral("_viewOrderDetails");
    static inline const QString callReportSegue = QStringLiteral("segueToCRView");
    static inline const QString unwindToOrdersSegue = QStringLiteral("_uwindToOrders");
    static inline const QString unwindToOrderViewSegue = QStringLiteral("unwindToOrderView");
    // Form → template list → a new form.
    static inline const QString useOrderTemplateSegue = QStringLiteral("_usrOrderTemplate");
    static inline const QString returnToOrderDetailSegue = QStringLiteral("_rtnToOrderDetail");
    // Form → related-order picker, pushed on the form's stack (Done pops it).
    static inline const QString relatedOrdersSegue = QStringLiteral("_relatedOrders");

    // The list's prototypes; the related-order picker shows the first two.
    static inline const QString topHeaderCell = QStringLiteral("_topHeader");
    static inline const QString lineItemCell = QStringLiteral("_lineItem");
    static inline const QString summaryCell = QStringLiteral("_summary");
    static inline const QString templateListCell = QStringLiteral("_templatelist");

    // The new-request control.
    static constexpr int newRequestTag = 999;

    static void registerIn(Storyboard& board);
};
