#pragma once

#include "app/AppScenes.h"

#include <QString>

class Storyboard;

// The scenes and segues the HCP area owns: the HCPs tab's list, the detail and additional-
// details screens, the HCP and product pickers, and the ways between them and the request form.
class HcpScenes
{
public:
    static inline const QString hcpTab = AppScenes::tabScene(QStringLiteral("HCPs"));
    static inline const QString hcpDetail = QStringLiteral("HcpDetailController");
    static inline const QString additionalDetails = QStringLiteral("HcpAdditionalDetails");
    static inline const QString hcpChoice = QStringLiteral("HcpChoice");
    static inline const QString productChoice = QStringLiteral("ProductChoice");

    // List → detail, detail → form and additional details.
    static inline const QString pushToHcpDetails = QStringLiteral("_push_to_hcpdetails");
    static inline const QString createOrderFromHcp = QStringLiteral("_createOrderFromHcp");
    static inline const QString additionalHcp = QStringLiteral("_additionalhcp");
    // Form → pickers, and the pickers' ways back to a new form.
    static inline const QString chooseHcp = QStringLiteral("_choosehcp1");
    static inline const QString chooseProduct = QStringLiteral("_productChoice");
    static inline const QString choseHcpDone = QStringLiteral("_chosehcp_done");
    static inline const QString choseHcpCancel = QStringLiteral("_chosehcp_cancel");
    static inline const QString choseProductDone = QStringLiteral("_choseproduct_done");
    static inline const QString choseProductCancel = QStringLiteral("_choseproductcancel");

    static void registerIn(Storyboard& board);
};
