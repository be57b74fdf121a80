#pragma once

#include <QString>

class QPushButton;
class QString;
class RequestFormCell;
class QWidget;

// The prototypes of the request form's rows: one cell per reuse identifier, with the tagged
// labels, buttons, fields and the signature pad the form fills, placed as the row's layout.
class RequestFormCells
{
public:
    // Tags inside the cells (besides the header's, in RequestFormUpperRows).
    enum Tag {
        nameTag = 1,             // HCP name row: the name
        chooseHcpButtonTag = 2,  // HCP name row: opens the HCP picker
        newProductLabelTag = 1,  // new-product row: the caption
        addProductButtonTag = 2, // new-product row: opens the product picker
        instructionsFieldTag = 1002,
        groundButtonTag = 231,
        airButtonTag = 232,
        carrierNameTag = 33,
        shipDaysTag = 333,
        shipDaysCaptionTag = 334,
        notificationCaptionTag = 400,
        notificationSwitchTag = 401,
        repeatEveryTag = 600,
        monthsButtonTag = 601,
        repeatForTag = 602,
        repeatTimesSpareTag = 603,
        timesButtonTag = 604,
        repeatMonthsTag = 605,
        signaturePadTag = 322,
        signaturePromptTag = 555,
        discardButtonTag = 552,
        acceptButtonTag = 553,
        signedDateTag = 554,
        drawButtonTag = 771,
        cameraButtonTag = 772,
        libraryButtonTag = 773,
        requestCaptionTag = 500,
        requestSwitchTag = 501,
        emailCheckTag = 502,
        emailFieldTag = 503,
        smsCheckTag = 504,
        smsFieldTag = 505,
        faxCheckTag = 506,
        faxFieldTag = 507,
        requestCancelTag = 562,
        requestAcceptTag = 563,
        photoSignatureTag = 888, // the screen's photo view, outside the table
        firstTargetFieldTag = 702,
    };

    // The label a viewed order's repeat row centres its related orders in (it has no tag).
    static inline const QString relatedOrdersLabel = QStringLiteral("relatedOrders");

    // A new cell for the identifier; nullptr for one the form has no prototype of.
    static RequestFormCell* make(const QString& identifier, QWidget* parent = nullptr);
    // The header's tracking button drawn as a link; done once, before it is first shown.
    static void lookLikeLink(QPushButton* button);
};
