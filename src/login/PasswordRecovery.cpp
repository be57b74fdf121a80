/*
 * Makes the decisions of password recovery without sending anything or touching a widget. prepare
 * turns the typed data into either a message or a finished request; once that is sent, classify
 * reads the result and message turns its outcome into the alert to show. The functions are static
 * and keep nothing between calls, so the caller carries the values from one to the next.
 */
#include "login/PasswordRecovery.h"

#include "net/EmailValidator.h"
#include "net/ServerTrust.h"
#include "net/ServiceRequest.h"
#include "net/TextReply.h"
#include "platform/ui/InterfaceOrientation.h"

#include <QJsonObject>

PasswordRecovery::Step PasswordRecovery::prepare(int gateStatus, const Recovery& input,
                                                 const QString& baseUrl)
{
    if (gateStatus == 0)
        return noInternetMessage();
    // isEmpty does not trim, so a first name of one space passes this test.
    if (input.firstName.isEmpty() || input.lastName.isEmpty() || input.emailAddress.isEmpty())
        return invalidDataMessage();
    if (!EmailValidator::validatePlain(input.emailAddress))
        return invalidDataMessage();
    // The caller learns whether to send or to show an alert from the type the variant holds.
    return request(baseUrl, input);
}

NetworkRequest PasswordRecovery::request(const QString& baseUrl, const Recovery& input)
{
    NetworkRequest request = ServiceRequest::request(ServiceRequest::Variant::Account, baseUrl,
                                                     QLatin1String(servicePath), body(input));
    ServerTrust::applyTo(request);
    return request;
}

// QJsonObject keeps its keys sorted, so the order of these lines does not set the order of the
// output.
QByteArray PasswordRecovery::body(const Recovery& input)
{
    return ServiceRequest::jsonBody(QJsonObject{
        {QStringLiteral("FirstName"), input.firstName},
        {QStringLiteral("LastName"), input.lastName},
        {QStringLiteral("EmailAddress"), input.emailAddress},
    });
}

// The call's success is settled first, so the text of a failed reply is not searched.
PasswordRecovery::Outcome PasswordRecovery::classify(const NetworkResult& result)
{
    if (!TextReply::callSucceeded(result))
        return Outcome::Failed;
    // A body that is not UTF-8 holds neither phrase.
    const QString reply = TextReply::text(result).value_or(QString()).toLower();
    // The phrases must stay in lower case to match the lowered reply. One holding both phrases
    // counts as not found, and an empty one ends as UnknownResponse.
    if (reply.contains(QLatin1String("could not be found")))
        return Outcome::UserNotFound;
    if (reply.contains(QLatin1String("an email has been sent")))
        return Outcome::EmailSent;
    return Outcome::UnknownResponse;
}

PasswordRecovery::Message PasswordRecovery::message(Outcome outcome)
{
    // Without a default label, compilers can warn when a new outcome is not handled. Failed leaves
    // the switch for the general error below.
    switch (outcome) {
    case Outcome::UserNotFound:
        return {QStringLiteral("User not found!"),
                QStringLiteral("It was not possible to find this user, please review your data "
                               "and try again"),
                false};
    case Outcome::EmailSent:
        return {QStringLiteral("Succeeded!"),
                QStringLiteral("User found, we have sent you an email to your account to "
                               "complete your request"),
                true};
    // This closes the screen just as EmailSent does; UserNotFound and Failed leave it open for
    // another try.
    case Outcome::UnknownResponse:
        return {QStringLiteral("Unknown Response!"),
                QStringLiteral("It was not possible to get a response from the server, please "
                               "try again later"),
                true};
    case Outcome::Failed:
        break;
    }
    return {QStringLiteral("Error!"),
            QStringLiteral("An error has occurred, please try again later"), false};
}

PasswordRecovery::Message PasswordRecovery::noInternetMessage()
{
    return {QStringLiteral("Network issue"),
            QStringLiteral("No internet detected, plase try again later"), false};
}

PasswordRecovery::Message PasswordRecovery::invalidDataMessage()
{
    return {QStringLiteral("Invalid data"),
            QStringLiteral("Please provide all the required information"), false};
}

bool PasswordRecovery::isPortrait(int orientation)
{
    return InterfaceOrientation::isPortrait(orientation);
}

// Unlike LoginViewController::updateBackground, this neither lower-cases the environment nor adds
// ".png". Orientation 1 with "qa" gives "Default-Portrait_qa", with "QA" just "Default-Portrait".
QString PasswordRecovery::backgroundImageName(int orientation, const QString& environment)
{
    QString name = isPortrait(orientation) ? QStringLiteral("Default-Portrait")
                                           : QStringLiteral("Default-Landscape");
    if (environment == QLatin1String("qa"))
        name += QStringLiteral("_qa");
    return name;
}

QString PasswordRecovery::titleColourName(const QString& environment)
{
    return environment == QLatin1String("qa") ? QStringLiteral("custom-blue-brenmoor")
                                              : QStringLiteral("custom-white-universal");
}
