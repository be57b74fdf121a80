#pragma once

#include "platform/foundation/OptionalText.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>

class ViewController;

// Loads the client configuration and applies it: at the login screen (from the server, or
// from the CLIENT data file while offline) and at every full reload of reference data.
class ClientConfigurationLoader
{
public:
    enum class Loader { Login, Reload };

    // The login loader; blocks the main thread while it waits (at most the call's time-out),
    // with the status overlay shown over the screen.
    // onFailure runs after a failure's message (the screen stops its indicator and marks the
    // sign-in as not done).
    static void updateClientData(ViewController* screen, const OptionalText& baseUrl,
                                 const OptionalText& clientId,
                                 const std::function<void()>& onFailure);
    // Applies a configuration on a later turn of the main loop.
    static void updateCurrentClientInfo(const QJsonObject& configuration);
    // The reload loader: reads the CLIENT data file just written; problems go to loadErrorMsg.
    static bool popClientData(QStringList& loadErrorMsg);

    // The client record and the options; false when the store could not save.
    static bool apply(const QJsonObject& configuration, Loader loader);
};
