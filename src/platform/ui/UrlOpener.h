#pragma once

#include <QUrl>

#include <functional>

// The system's URL opener: hands an address to the handler the desktop has for it (the browser
// for web pages, the mail program for "mailto:"). Screens ask canOpenUrl first, as they would
// the tablet. Tests put a recorder in its place, so no browser or mail program ever starts.
class UrlOpener
{
public:
    struct Backend
    {
        std::function<bool(const QUrl&)> canOpenUrl;
        std::function<bool(const QUrl&)> openUrl;
    };

    // Whether the system has a handler for url; by default a web address (http or https with a
    // host) or a mail address ("mailto:" with a recipient).
    static bool canOpenUrl(const QUrl& url);
    // Hands url to its handler; false when it was not handed on.
    static bool openUrl(const QUrl& url);

    // Replaces the system's opener (tests); an empty backend puts the system's back.
    static void setBackend(Backend backend);
    static void resetBackend();

    // The desktop's own answers.
    static bool systemCanOpenUrl(const QUrl& url);
    static bool systemOpenUrl(const QUrl& url);
};
