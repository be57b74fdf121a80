#pragma once

#include "platform/foundation/OptionalText.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class ViewController;

// The remote signature request of a request: the channels (e-mail and SMS together, or fax
// alone) with their values prefilled from the HCP, the confirmation before a signature is lost,
// and the checks that accept the request. Works on the form's own values. Main thread.
class SignatureRequest
{
public:
    // The form's channel flags and values.
    struct Channels
    {
        bool& byEmail;
        bool& bySms;
        bool& byFax;
        QString& email;
        QString& sms;
        QString& fax;
    };

    // A drawing longer than this many points, or a chosen channel, is worth a confirmation.
    static constexpr int confirmAbovePoints = 10;
    static bool needsConfirmation(unsigned signatureMode, qsizetype pointCount,
                                  const Channels& channels);
    // "Please confirm" / "Are you sure you want to discard the last signature?", "NO" (does
    // nothing) and "YES" (runs onYes).
    static void confirmDiscard(ViewController* screen, std::function<void()> onYes);

    // Toggle one channel. A channel switched on takes the HCP's value ("email", "phone" or
    // "fax"; empty without one), replacing what was typed. E-mail and SMS switch fax off; fax
    // switches both off.
    static void enableSignatureRequestByEmail(const Channels& channels,
                                              const QMap<QString, QString>& hcpDictionary);
    static void enableSignatureRequestBySms(const Channels& channels,
                                            const QMap<QString, QString>& hcpDictionary);
    static void enableSignatureRequestByFax(const Channels& channels,
                                            const QMap<QString, QString>& hcpDictionary);
    // Every channel off (each switch of the request).
    static void clearChannels(const Channels& channels);

    // What accepting a request found; the first failing check wins.
    enum class Verdict {
        Accepted,
        NoHcp,                // a new request without a chosen HCP
        NotValidQuantity,     // no line of the form above 0
        NoNotificationMethod, // notification on, no address
        BadNotificationEmail, // an address fails the e-mail test
        BadSignatureEmail,
        BadSignatureSms,
        BadSignatureFax,
    };

    struct Input
    {
        bool hcpRequired = false; // a new request
        bool hcpChosen = false;
        QVariantList lineQuantities; // user_input of the form's own lines
        bool notificationEnabled = false;
        QStringList notificationTargets;
        bool byEmail = false;
        bool bySms = false;
        bool byFax = false;
        QString email;
        QString sms;
        QString fax;
    };

    struct Outcome
    {
        Verdict verdict = Verdict::Accepted;
        // With the notification on and accepted: the addresses, trimmed as they were checked,
        // joined with ";".
        std::optional<QString> shippingNotificationEmail;
    };

    static Outcome check(const Input& input);
    // Tells the representative why the request was refused: an alert for a missing HCP, the
    // quantity and an empty notification list, the message bar ("Error") for a bad value.
    static void report(ViewController* screen, Verdict verdict);

    // A new request needs a chosen HCP before a signature is accepted.
    static bool requiresHcp(const OptionalText& mode);

    // Exactly ten ASCII digits, nothing else (no blanks, dashes, brackets or "+").
    static bool validatePhoneNumber(const OptionalText& text);
    // The request form's e-mail test, on the address as EmailValidator::trimmed leaves it.
    static bool validateEmailWithString(const QString& text);
};
