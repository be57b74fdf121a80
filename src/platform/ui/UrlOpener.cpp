/*
 * Decides whether a URL can be opened and opens it, through a replaceable backend or else the
 * desktop. Each call copies the backend under a mutex and runs the copy with the lock released, so
 * a backend may call setBackend without a deadlock.
 */
#include "platform/ui/UrlOpener.h"

#include <QDesktopServices>
#include <QMutex>

namespace {
QMutex& backendMutex()
{
    static QMutex mutex;
    return mutex;
}

UrlOpener::Backend& backendSlot()
{
    static UrlOpener::Backend backend;
    return backend;
}

UrlOpener::Backend currentBackend()
{
    QMutexLocker lock(&backendMutex());
    return backendSlot();
}
} // namespace

bool UrlOpener::canOpenUrl(const QUrl& url)
{
    const Backend backend = currentBackend();
    // The two functions fall back separately: a backend may supply one and leave the other to the
    // system.
    return backend.canOpenUrl ? backend.canOpenUrl(url) : systemCanOpenUrl(url);
}

bool UrlOpener::openUrl(const QUrl& url)
{
    const Backend backend = currentBackend();
    return backend.openUrl ? backend.openUrl(url) : systemOpenUrl(url);
}

void UrlOpener::setBackend(Backend backend)
{
    QMutexLocker lock(&backendMutex());
    backendSlot() = std::move(backend);
}

void UrlOpener::resetBackend()
{
    setBackend({});
}

bool UrlOpener::systemCanOpenUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A web address needs a host, so "https:" alone is refused.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // The recipient stands in the path; "mailto:" with nothing or only blanks is refused.
    if (scheme == QLatin1String("mailto"))
        return !url.path().trimmed().isEmpty();
    return false;
}

bool UrlOpener::systemOpenUrl(const QUrl& url)
{
    // Only what the desktop is known to handle is handed on: a script address or a local file
    // never reaches the system's handlers.
    if (!systemCanOpenUrl(url))
        return false;
    return QDesktopServices::openUrl(url);
}
