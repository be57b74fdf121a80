#pragma once

#include "platform/foundation/OptionalText.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class AppDelegate;

// The help page as one HTML text: the version paragraph with the QA and support banners, then
// the client's sections (a welcome, the manual link, the contact texts and mail lists), each
// present when its letter is in the client's letter string. Every value from settings or state
// is escaped, so no setting can add markup or a link of its own.
class HelpPage
{
public:
    static constexpr const char* productSiteKey = "ui/productSite";
    static constexpr const char* defaultProductSite = "https://www.kestrova.com";

    struct Input
    {
        QString shortVersion;
        QString buildVersion;
        QString environment;
        OptionalText support;    // "YES" shows the support banner
        OptionalText letters;    // the sections to show; none shows them all
        OptionalText clientName; // names the manual's folder
        QString languageCode;    // the first preferred language's first two characters
        QString productSite;     // the product web site's root
        QStringList clientAddresses;
        QStringList supportAddresses;
    };

    // The texts of the sections, by language.
    struct Texts
    {
        const char* welcome;         // a
        const char* manualLink;      // b
        const char* contactIntro;    // c
        const char* sampleQuestions; // d
        const char* deviceQuestions; // f
        const char* helpDesk;        // g
    };

    // What the page is written from now: the bundle, the process-wide state, the preferred
    // language and the settings.
    static Input currentInput(const AppDelegate* app);
    static QString html(const Input& input);

    static bool isFrench(const QString& languageCode);
    static const Texts& texts(bool french);
    // Whether the section of letter is shown (case-sensitive; no letter string shows all).
    static bool showsSection(const OptionalText& letters, char letter);
    static bool isQaEnvironment(const QString& environment);
    // The product web site's root from the settings, blanks and trailing slashes removed.
    static QString productSite();
    // Site root + "/content/ipad/" + the client name as one path segment + the manual's file.
    static QString manualAddress(const QString& productSite, const OptionalText& clientName,
                                 bool french);
    // "mailto:" with the address percent-encoded.
    static QString mailAddress(const QString& address);

    // Whether a link may go to the system's opener: a web address (http or https with a host)
    // or a mail address with one recipient; anything else (a script, a file, a malformed
    // address) does nothing.
    static bool isFollowable(const QUrl& url);

    // Text made safe inside an element and inside a single-quoted attribute.
    static QString escaped(const QString& text);
};
