/*
 * Keeps the notification switch and its address list in step on variables the caller owns, holding
 * no state itself.
 */
#include "request_form/ShippingNotification.h"

using namespace Qt::Literals::StringLiterals;

void ShippingNotification::enableShippingNotification(bool& enabled, QStringList& targets,
                                                      const QMap<QString, QString>& hcpDictionary)
{
    enabled = !enabled;
    if (enabled)
        targets = hcpAddresses(hcpDictionary);
}

QStringList ShippingNotification::hcpAddresses(const QMap<QString, QString>& hcpDictionary)
{
    const auto email = hcpDictionary.constFind(u"email"_s);
    if (email == hcpDictionary.constEnd())
        return {};
    // For example "a, b" gives "a" and " b", blank included.
    return email->split(u',');
}

bool ShippingNotification::addNewNotificationTarget(QStringList& targets)
{
    // The HCP's text may already have given more than three entries, hence >= and not ==.
    if (targets.size() >= maximumAddedTo)
        return false;
    targets.append(QString());
    return true;
}
