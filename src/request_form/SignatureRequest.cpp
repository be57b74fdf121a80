/*
 * Handles the remote signature request from choosing channels to accepting or refusing it. The
 * toggles write through references into the form's own flags and texts, a confirmation can guard
 * the loss of a signature, and the check works on a separate Input copy of the values. Its verdict
 * goes to the report method, which picks an alert or the message bar. No state is held here
 * between calls.
 */
#include "request_form/SignatureRequest.h"

#include "net/EmailValidator.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/MessageBar.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QString hcpValue(const QMap<QString, QString>& hcpDictionary, const char* key)
{
    return hcpDictionary.value(QLatin1String(key));
}
} // namespace

bool SignatureRequest::needsConfirmation(unsigned signatureMode, qsizetype pointCount,
                                         const Channels& channels)
{
    // In mode 1, 10 points ask nothing and 11 do. In other modes the point count is ignored, but a
    // channel that is on still asks.
    return (signatureMode == 1 && pointCount > confirmAbovePoints) || channels.byEmail ||
           channels.bySms || channels.byFax;
}

void SignatureRequest::confirmDiscard(ViewController* screen, std::function<void()> onYes)
{
    Q_UNUSED(screen)
    auto alert = AlertController::create(localized(u"Please confirm"_s),
                                         localized(u"Are you sure you want to discard the last "
                                                   "signature?"_s));
    alert->addAction(localized(u"NO"_s), AlertController::Action::Style::Cancel);
    alert->addAction(localized(u"YES"_s), AlertController::Action::Style::Default,
                     std::move(onYes));
    AlertPresenter::instance().present(alert);
}

// Channels is const, yet its members are references, so these assignments change the form's own
// variables. After any of the three toggles, fax is never on together with e-mail or SMS.
void SignatureRequest::enableSignatureRequestByEmail(const Channels& channels,
                                                     const QMap<QString, QString>& hcpDictionary)
{
    channels.byEmail = !channels.byEmail;
    // Fax goes off whichever way e-mail was toggled; only its flag changes and its text is kept.
    channels.byFax = false;
    if (channels.byEmail)
        channels.email = hcpValue(hcpDictionary, "email");
}

void SignatureRequest::enableSignatureRequestBySms(const Channels& channels,
                                                   const QMap<QString, QString>& hcpDictionary)
{
    channels.bySms = !channels.bySms;
    channels.byFax = false;
    if (channels.bySms)
        channels.sms = hcpValue(hcpDictionary, "phone");
}

void SignatureRequest::enableSignatureRequestByFax(const Channels& channels,
                                                   const QMap<QString, QString>& hcpDictionary)
{
    channels.byFax = !channels.byFax;
    channels.byEmail = false;
    channels.bySms = false;
    if (channels.byFax)
        channels.fax = hcpValue(hcpDictionary, "fax");
}

// Clears the flags only. The typed texts remain until a channel is switched on again and takes the
// HCP's value.
void SignatureRequest::clearChannels(const Channels& channels)
{
    channels.byEmail = false;
    channels.bySms = false;
    channels.byFax = false;
}

bool SignatureRequest::requiresHcp(const OptionalText& mode)
{
    // Only an absent mode counts as a new request; a mode that is present but empty does not.
    return !mode.has_value();
}

SignatureRequest::Outcome SignatureRequest::check(const Input& input)
{
    // Builds a fresh Outcome, so a refusal after the addresses were joined, such as a bad fax
    // number, does not carry them out.
    const auto refused = [](Verdict verdict) { return Outcome{verdict, std::nullopt}; };
    if (input.hcpRequired && !input.hcpChosen)
        return refused(Verdict::NoHcp);
    bool anyQuantity = false;
    // One line above 0 is enough: 0 and 2 pass, while 0 and -1, or an empty list, are refused.
    // Once one is found, the remaining quantities are not converted.
    for (const QVariant& quantity : input.lineQuantities)
        anyQuantity = anyQuantity || ValueText::integerValue(quantity) > 0;
    if (!anyQuantity)
        return refused(Verdict::NotValidQuantity);
    Outcome outcome;
    if (input.notificationEnabled) {
        if (input.notificationTargets.isEmpty())
            return refused(Verdict::NoNotificationMethod);
        QStringList addresses;
        for (const QString& target : input.notificationTargets) {
            if (!validateEmailWithString(target))
                return refused(Verdict::BadNotificationEmail);
            addresses.append(EmailValidator::trimmed(target));
        }
        // The separator is ";" here but "," in SignatureAcceptance::check, so code that splits the
        // text must know which of the two produced it.
        outcome.shippingNotificationEmail = addresses.join(u';');
    }
    // Each value is tested only while its channel is on, so text left in a switched-off channel
    // cannot block the request. With no channel on, all three tests pass.
    if (input.byEmail && !validateEmailWithString(input.email))
        return refused(Verdict::BadSignatureEmail);
    if (input.bySms && !validatePhoneNumber(input.sms))
        return refused(Verdict::BadSignatureSms);
    if (input.byFax && !validatePhoneNumber(input.fax))
        return refused(Verdict::BadSignatureFax);
    return outcome;
}

void SignatureRequest::report(ViewController* screen, Verdict verdict)
{
    // The bar translates its title and message here, whereas the alerts below hand their
    // untranslated texts to ScreenRoutines::basicMessage.
    const auto bar = [](const QString& message) {
        MessageBar::show(localized(u"Error"_s), localized(message), MessageBar::Type::Error);
    };
    switch (verdict) {
    case Verdict::Accepted:
        break;
    case Verdict::NoHcp:
        ScreenRoutines::basicMessage(screen, u"No Selection Was Made"_s,
                                     u"You Did Not Select an Hcp."_s, u"OK"_s);
        break;
    case Verdict::NotValidQuantity:
        ScreenRoutines::basicMessage(screen, u"Not valid quantity"_s, u"Signature Not Accepted"_s,
                                     u"OK"_s);
        break;
    case Verdict::NoNotificationMethod:
        ScreenRoutines::basicMessage(screen, u"Error"_s,
                                     u"Not valid method of notification detected"_s, u"OK"_s);
        break;
    case Verdict::BadNotificationEmail:
        bar(u"Not valid Email for Shipping Notification"_s);
        break;
    case Verdict::BadSignatureEmail:
        bar(u"Not valid Email for Signature Request"_s);
        break;
    case Verdict::BadSignatureSms:
        bar(u"Not valid Mobile Number for Signature Request"_s);
        break;
    case Verdict::BadSignatureFax:
        bar(u"Not valid Fax Number for Signature Request"_s);
        break;
    }
}

bool SignatureRequest::validatePhoneNumber(const OptionalText& text)
{
    // Absence is tested first because the size and the loop both dereference the text. The HCP's
    // phone or fax is prefilled as it stands, so one written with dashes is refused until it is
    // retyped.
    if (!text || text->size() != 10)
        return false;
    for (const QChar c : *text) {
        // An explicit range is used because QChar::isDigit would also accept the decimal digits of
        // other scripts.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool SignatureRequest::validateEmailWithString(const QString& text)
{
    return EmailValidator::validateTrimmed(text);
}
