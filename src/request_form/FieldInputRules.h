#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The rules of the request form's text fields besides the quantity keypad: which field a tag
// names, how long the instructions, SMS and fax fields may grow, and what each field's text
// sets while the user types and when editing ends. Plain values; no widgets.
class FieldInputRules
{
public:
    enum Tag {
        instructionsTag = 1002,
        signatureEmailTag = 503,
        signatureSmsTag = 505,
        signatureFaxTag = 507,
        // 700 + the target row (the first e-mail is row 2), every tag from here on that names
        // no other field: an HCP may list any number of addresses.
        firstNotificationTag = 700,
        unusedTag = 403,
    };

    static constexpr qsizetype instructionsLength = 25;
    static constexpr qsizetype numberLength = 10;

    enum class Kind {
        Keypad,
        Instructions,
        SignatureEmail,
        SignatureSms,
        SignatureFax,
        NotificationEmail,
        Unused
    };
    static Kind kindOf(int tag);

    // What a change of a field's text comes to.
    struct Decision
    {
        bool accept = false;
        // Set when the rule puts a text of its own in place of the field's (a paste cut short);
        // the change as typed is then refused.
        std::optional<QString> replacementText;
        qsizetype cursor = 0; // after replacementText
    };

    // The instructions field: refused while locked and for a line break; a paste of two or more
    // characters that would pass 25 is cut to the room left; other changes up to 25.
    static Decision instructionsChange(const QString& current, qsizetype location, qsizetype length,
                                       const QString& replacement, bool locked);
    // SMS and fax: deletions always; anything else while the field holds fewer than 10.
    static Decision numberChange(const QString& current, const QString& replacement);
    // The notification addresses: as typed, nothing while the form is locked (the list was
    // checked when the signature was accepted and goes out as it was checked).
    static Decision notificationChange(bool locked);
    // Whether the field takes any input: the instructions and the notification addresses take
    // none while the form is locked, the others always take some.
    static bool takesInput(int tag, bool locked);

    // The values the fields set, as the form keeps them.
    struct Values
    {
        QStringList targetNotificationList;
        QString shippingNotificationEmail;
        QString signatureRequestEmail;
        QString signatureRequestSms;
        QString signatureRequestFax;
        std::optional<QString> shipInfo; // globalShipInfo, written when editing ends only
    };
    // textFieldDidChange: the notification and signature request fields. A notification field
    // changes nothing while the form is locked or once its row is gone; the request's fields
    // are typed into while the form is locked for the request.
    static void didChange(int tag, const QString& text, bool locked, Values& values);
    // textFieldDidEndEditing: the same, and the instructions into shipInfo.
    static void didEndEditing(int tag, const QString& text, bool locked, Values& values);
};
