#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The checks of accepting a signature on the request form, in their order; the first that
// fails ends the acceptance. Plain values; the form shows the message and sets the state.
class SignatureAcceptance
{
public:
    enum class Mode { Drawn = 1, Camera = 2, Library = 3 };

    struct Inputs
    {
        bool needsHcp = false;    // a new request or a disbursement
        bool hcpChosen = false;   // globalHcpChosen set
        bool anyQuantity = false; // one of the form's own lines has a quantity above 0
        bool notificationEnabled = false;
        QStringList targetNotificationList;
        Mode mode = Mode::Drawn;
        qsizetype pointCount = 0; // the pad's point list, pen-up markers included
        bool hasPhoto = false;
    };

    enum class Failure {
        None,
        NoHcp,                    // alert "No Selection Was Made"
        NoQuantity,               // alert "Not valid quantity"
        NoNotificationTarget,     // alert "Error" / "Not valid method of notification detected"
        InvalidNotificationEmail, // message bar "Error" / "Not valid Email for Shipping
                                  // Notification"
        SignatureTooSmall,        // alert "Signature Invalid"
    };

    struct Result
    {
        Failure failure = Failure::None;
        // With the notification on and every address valid: the trimmed addresses joined
        // with "," (the new shippingNotificationEmail).
        std::optional<QString> shippingNotificationEmail;
    };

    static constexpr qsizetype minimumPoints = 10;

    static Result check(const Inputs& inputs);

    // Title, message and button of a failure's alert or bar (untranslated).
    struct Message
    {
        QString title;
        QString text;
        QString button; // empty for the message bar
    };
    static Message message(Failure failure);
    // Whether the failure goes to the message bar rather than an alert.
    static bool isBarMessage(Failure failure)
    {
        return failure == Failure::InvalidNotificationEmail;
    }
    // Whether the table's scrolling is turned on again after the outcome (not after a
    // notification failure).
    static bool restoresScrolling(Failure failure);
};
