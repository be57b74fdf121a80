#pragma once

#include <QList>
#include <QString>

class AppDelegate;

// The built-in table of the clients a build can serve. The build's client code (PXRClient)
// selects a row, which gives the enciphered client identifier, the client's name, the help
// page's sections, the carrier option and, for two clients, the request mode.
class ClientTable
{
public:
    struct Row
    {
        const char* code;     // lower-case letters
        const char* clientId; // the identifier, enciphered (64 characters)
        const char* name;
        const char* helpLetters;
        const char* multipleCarriers; // "YES" or "NO"
        const char* mode;             // "DISBURSEMENT" or nullptr
    };

    static const QList<Row>& rows();
    // The client whose sign-in always shows the welcome message (row 7).
    static QString welcomeClientCode();
    // The client whose representatives keep no drafts: the order list offers no draft scope.
    static QString clientWithoutDraftScope();
    // The client whose request form offers the shipping notification (compared exactly with
    // the client's name).
    static QString shippingNotificationClient();
    // Writes the properties of every row whose code equals clientKey lower-cased; false when
    // none matched (nothing is written then).
    static bool apply(AppDelegate& app, const QString& clientKey);
};
