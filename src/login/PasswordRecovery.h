#pragma once

#include "platform/net/NetworkRequest.h"
#include "platform/net/NetworkResult.h"

#include <QByteArray>
#include <QString>

#include <variant>

// The rules of password recovery that need no screen: the checks before sending, the request,
// the reading of the reply and the messages, and which background and title colour to show.
class PasswordRecovery
{
public:
    // What the representative typed, in the order the back end takes it.
    struct Recovery
    {
        QString firstName;
        QString lastName;
        QString emailAddress;
    };

    // A one-button alert ("OK"); title and text are keys of the localisation table.
    struct Message
    {
        QString title;
        QString text;
        bool closesScreen = false; // the button also dismisses the screen
        bool operator==(const Message&) const = default;
    };

    enum class Outcome { UserNotFound, EmailSent, UnknownResponse, Failed };

    static constexpr const char* servicePath = "/Account/ForgotPassword";
    static constexpr const char* buttonTitle = "OK";

    // What the request button leads to, in this order: no connection (gate status 0), a field
    // left empty, an e-mail address the plain validator refuses (blanks around it included) —
    // each a message and nothing sent — or the request to send.
    using Step = std::variant<Message, NetworkRequest>;
    static Step prepare(int gateStatus, const Recovery& input, const QString& baseUrl);

    // POST to base URL + "/Account/ForgotPassword", JSON content without a cookie, 60 s, the
    // server-trust rule of now.
    static NetworkRequest request(const QString& baseUrl, const Recovery& input);
    // {"FirstName", "LastName", "EmailAddress"}, compact.
    static QByteArray body(const Recovery& input);

    // An error or a status other than 200 fails; otherwise the body, lower-cased, is looked at:
    // "could not be found" first, then "an email has been sent"; anything else is unknown.
    static Outcome classify(const NetworkResult& result);
    static Message message(Outcome outcome);
    static Message noInternetMessage();
    static Message invalidDataMessage();

    // Interface orientations: 1 and 2 are portrait, anything else landscape.
    static bool isPortrait(int orientation);
    // "Default-Portrait" or "Default-Landscape", with "_qa" only for the environment exactly "qa".
    static QString backgroundImageName(int orientation, const QString& environment);
    // The named colour of the title: "custom-blue-brenmoor" in "qa", else "custom-white-universal".
    static QString titleColourName(const QString& environment);
};
