#pragma once

#include <QByteArray>
#include <QString>

class ApplicationHarness;
class SyncViewController_iPad;

// A signed-in application against the development back end, for the tests and benchmarks of
// the synchronisation: sign-in through the login screen, the Sync tab's screen, a reload to its
// end, and the replies of the services fetched as the application fetches them.
class SyncSession
{
public:
    // The connectivity probe's one-second waits shortened for tests (the probe itself is real).
    static void useShortProbeWaits();
    // Types the credentials and taps "Sign In"; true when the sign-in completed.
    static bool signIn(ApplicationHarness& harness, const QString& user, const QString& password);
    // Selects the Sync tab and returns its screen (loaded and shown).
    static SyncViewController_iPad* showSyncTab(ApplicationHarness& harness);
    // Starts the "Reload" button's load and waits until it has ended.
    static bool reload(SyncViewController_iPad* screen, int timeoutMs = 60000);
    // Waits until the screen's current load (started any way) has ended.
    static bool waitForLoad(SyncViewController_iPad* screen, int timeoutMs = 60000);
    // The reply body of a service for the signed-in representative (empty on failure).
    static QByteArray fetch(const QString& baseUrl, const QString& path,
                            const QByteArray& body = {});
};
