/*
 * Decides whether a signature may be accepted and words the refusal. The check tests plain inputs
 * in a fixed order and returns at the first failure; the other methods turn that failure into
 * display text and a scrolling decision. Nothing is kept between calls.
 */
#include "request_form/SignatureAcceptance.h"

#include "net/EmailValidator.h"

using namespace Qt::Literals::StringLiterals;

SignatureAcceptance::Result SignatureAcceptance::check(const Inputs& inputs)
{
    Result result;
    if (inputs.needsHcp && !inputs.hcpChosen) {
        result.failure = Failure::NoHcp;
        return result;
    }
    if (!inputs.anyQuantity) {
        result.failure = Failure::NoQuantity;
        return result;
    }
    if (inputs.notificationEnabled) {
        if (inputs.targetNotificationList.isEmpty()) {
            result.failure = Failure::NoNotificationTarget;
            return result;
        }
        QStringList addresses;
        for (const QString& entry : inputs.targetNotificationList) {
            if (!EmailValidator::validateTrimmed(entry)) {
                result.failure = Failure::InvalidNotificationEmail;
                return result;
            }
            addresses.append(EmailValidator::trimmed(entry));
        }
        // Set before the signature test, so a SignatureTooSmall result can still carry the joined
        // addresses; read failure first. With the notification off the value stays unset, which
        // differs from an empty text.
        result.shippingNotificationEmail = addresses.join(u',');
    }
    // Camera and Library both depend on hasPhoto alone and ignore pointCount. In Drawn mode 9
    // points fail and 10 pass.
    const bool signed_ =
        inputs.mode == Mode::Drawn ? inputs.pointCount >= minimumPoints : inputs.hasPhoto;
    if (!signed_)
        result.failure = Failure::SignatureTooSmall;
    return result;
}

SignatureAcceptance::Message SignatureAcceptance::message(Failure failure)
{
    switch (failure) {
    case Failure::None:
        break;
    case Failure::NoHcp:
        return {u"No Selection Was Made"_s, u"You Did Not Select an Hcp."_s, u"OK"_s};
    case Failure::NoQuantity:
        return {u"Not valid quantity"_s, u"Signature Not Accepted"_s, u"OK"_s};
    case Failure::NoNotificationTarget:
        return {u"Error"_s, u"Not valid method of notification detected"_s, u"OK"_s};
    case Failure::InvalidNotificationEmail:
        return {u"Error"_s, u"Not valid Email for Shipping Notification"_s, QString()};
    case Failure::SignatureTooSmall:
        return {u"Signature Invalid"_s,
                u"Signature does not meet minimum size requirement, please try again."_s, u"OK"_s};
    }
    return {};
}

// Also true for None, so a success turns scrolling on again just as the HCP, quantity and
// signature failures do.
bool SignatureAcceptance::restoresScrolling(Failure failure)
{
    return failure != Failure::NoNotificationTarget && failure != Failure::InvalidNotificationEmail;
}
