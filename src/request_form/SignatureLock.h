#pragma once

#include <QList>
#include <QString>

class QWidget;

// What the form's lock does to its rows: signature entry locks the form (and a discard unlocks
// it), an accepted signature locks it further. The rows are found by their identity (the cell
// identifier), never by a row number the client's options would move; the controls in a row by
// their tags. The form itself keeps the class-level values, the bar colour and its buttons.
class SignatureLock
{
public:
    struct Row
    {
        QString identifier; // the cell identifier: "_shipTo", "_signature", ...
        QWidget* cell = nullptr;
    };

    struct Options
    {
        bool shippingNotificationEnabled = false;
        bool signatureRequestEnabled = false;
        bool accepted = false; // isSignatureAcepted "YES"
        QString clientName;    // globalClientName
    };

    // preventUserEdit: the controls every lock takes, and gives back on unlock.
    static void preventUserEdit(bool lock, const QList<Row>& rows, const Options& options);
    // SigMode_Prevent: after an acceptance, the HCP and product buttons go, the instructions,
    // the notification toggle, the repeat buttons and the signature and request controls are
    // disabled.
    static void sigModePrevent(const QList<Row>& rows, const Options& options);

    // The client whose instructions stay editable after a signature is accepted (compared
    // with the client's name lower-cased).
    static QString instructionsEditableClient() { return QStringLiteral("fenwick"); }

    // The cell identifiers the lock acts on.
    static inline const QString shipToRow = QStringLiteral("_shipTo");
    static inline const QString newLineItemRow = QStringLiteral("_newLineItem");
    static inline const QString instructionsRow = QStringLiteral("_instructions");
    static inline const QString carrierRow = QStringLiteral("_carrier");
    static inline const QString shippingNotificationRow = QStringLiteral("_shipping_notification");
    static inline const QString repeatOrderRow = QStringLiteral("_repeat_order");
    static inline const QString signatureRow = QStringLiteral("_signature");
    static inline const QString signatureRequestHeaderRow =
        QStringLiteral("_signature_request_header");
    static inline const QString signatureRequestRow = QStringLiteral("_signature_request");
};
