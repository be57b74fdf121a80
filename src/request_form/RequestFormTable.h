#pragma once

#include "platform/foundation/OptionalText.h"
#include "request_form/RequestFormMode.h"

#include <QString>

// The request form's table as a data source sees it: sections, rows, reuse identifiers,
// section titles, disclaimers and heights, from the mode, the origin markers, the client's
// options and the form's own state. Plain values in, plain values out.
class RequestFormTable
{
public:
    // What a section holds.
    enum class Role { Header, Hcp, Lines, Instructions, Carrier, Repeat, Signature, None };

    struct Inputs
    {
        RequestFormMode::Mode mode = RequestFormMode::Mode::NewRequest;
        bool hcpMarkerSet = false;     // globalHcpChosen has a value
        bool productMarkerSet = false; // globalProductChosen has a value
        bool disbursementView = false; // the form's disbursementView has a value
        bool canScheduleOrders = false;
        bool shipAcknowledgement = false;
        bool showPhoneToSendSms = false;
        bool maskShipInstructions = false;
        bool disclaimerDisplay = false;
        OptionalText disclaimerEnglish;
        OptionalText disclaimerFrench;
        OptionalText disclaimerEnglish2;
        OptionalText disclaimerFrench2;
        QString languageCode; // first two letters of the first preferred language
        bool shippingNotificationEnabled = false;
        int notificationTargets = 0;
        bool signatureRequestEnabled = false;
        int workingLines = 0; // working lines the form lists
        int viewLines = 0;    // lines of the viewed order
        bool preventEditYes = false;
        bool signatureAcceptedYes = false;
    };

    // Heights that are left to the table (a header's own height).
    static constexpr double automaticHeight = -1.0;

    static inline const QString headerCell = QStringLiteral("_header");
    static inline const QString shipToCell = QStringLiteral("_shipTo");
    static inline const QString shipToViewCell = QStringLiteral("_shipToView");
    static inline const QString addressCell = QStringLiteral("_address");
    static inline const QString lineItemCell = QStringLiteral("_lineItem");
    static inline const QString newLineItemCell = QStringLiteral("_newLineItem");
    static inline const QString instructionsCell = QStringLiteral("_instructions");
    static inline const QString carrierCell = QStringLiteral("_carrier");
    static inline const QString shippingNotificationCell = QStringLiteral("_shipping_notification");
    static inline const QString targetCell = QStringLiteral("TargetTableViewCell");
    static inline const QString newTargetCell = QStringLiteral("NewTargetTableViewCell");
    static inline const QString repeatOrderCell = QStringLiteral("_repeat_order");
    static inline const QString signatureCell = QStringLiteral("_signature");
    static inline const QString signatureRequestHeaderCell =
        QStringLiteral("_signature_request_header");
    static inline const QString signatureRequestCell = QStringLiteral("_signature_request");

    explicit RequestFormTable(const Inputs& inputs)
        : m_in(inputs)
    {}

    // The inputs of the process-wide state, with the form's own values given.
    static Inputs processInputs();

    int numberOfSections() const;
    Role role(int section) const;
    // The section of a role; -1 when the table has none.
    int section(Role role) const;
    int numberOfRows(int section) const;
    QString identifier(int section, int row) const;
    // Localised; nothing for the signature section while the disclaimers show.
    OptionalText titleForHeader(int section) const;
    double heightForHeader(int section) const;
    // Localised disclaimer, or the empty text.
    QString titleForFooter(int section) const;
    double heightForRow(int section, int row) const;

    // What may change between reloads and decides a delete swipe.
    struct EditState
    {
        bool preventEditYes = false;
        bool activeSignatureYes = false;
        bool shippingNotificationEnabled = false;
    };
    // The rows a swipe may delete: none in a viewed order; the product lines (not "New
    // Product") while the form is neither locked nor taking a signature; the notification
    // e-mails after the first while notifications are on and the form is not locked (a locked
    // form's notification rows take no touches).
    bool canEditRow(int section, int row, const EditState& now) const;

    const Inputs& inputs() const { return m_in; }

private:
    bool fullTable() const;
    bool noCarrier() const;

    Inputs m_in;
};
