#pragma once

class QObject;

// The one thread that runs every web call, with its own event loop. It starts on first use and
// stops when the application object is destroyed; calls still running then end as cancelled.
class NetworkThread
{
public:
    // An object living on the network thread, to queue work on; nullptr without an application
    // object or while the thread stops.
    static QObject* context();
    static bool isCurrentThread();

private:
    static void shutdown();
};
