#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The shipping-notification addresses of a request: switched on, they start from the HCP's
// e-mail text (every address it holds), and the representative may add empty rows while fewer
// than three are listed. Works on the form's own values. Main thread.
class ShippingNotification
{
public:
    static constexpr int maximumAddedTo = 3;

    // Toggles the switch. Switched on, the list is rebuilt from the HCP's "email" text split at
    // every ",", parts kept untrimmed (an empty text is one empty address); without an HCP, or
    // an HCP without that key, the list is empty. Switched off, the list is kept but hidden.
    static void enableShippingNotification(bool& enabled, QStringList& targets,
                                           const QMap<QString, QString>& hcpDictionary);

    // The HCP's addresses as the switch lists them.
    static QStringList hcpAddresses(const QMap<QString, QString>& hcpDictionary);

    // Appends an empty address while fewer than three are listed; false when nothing changed.
    static bool addNewNotificationTarget(QStringList& targets);
};
