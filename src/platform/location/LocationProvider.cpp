/*
 * Reports one configured position as if it were a live source. Starting reads the coordinates and
 * queues a single fix; that fix and the authorization answer both go through zero-delay timers, so
 * listeners run from the event loop after the caller has returned.
 */
#include "platform/location/LocationProvider.h"

#include "platform/foundation/InstallationSettings.h"

LocationProvider::LocationProvider(QObject* parent)
    : QObject(parent)
{}

LocationProvider::Authorization LocationProvider::authorizationStatus()
{
    // A desktop grants the application its location while it is in use.
    return Authorization::WhenInUse;
}

void LocationProvider::requestWhenInUseAuthorization()
{
    QTimer::singleShot(0, this, [this] { emit authorizationChanged(authorizationStatus()); });
}

void LocationProvider::startUpdatingLocation()
{
    if (m_updating)
        return;
    // Set before the coordinates are read, so the provider counts as updating even when either
    // fails to parse and no fix follows.
    m_updating = true;
    InstallationSettings& settings = InstallationSettings::instance();
    bool latitudeOk = false;
    bool longitudeOk = false;
    const double latitude =
        settings.text(QStringLiteral("location/latitude")).toDouble(&latitudeOk);
    const double longitude =
        settings.text(QStringLiteral("location/longitude")).toDouble(&longitudeOk);
    if (!latitudeOk || !longitudeOk)
        return;
    QTimer::singleShot(0, this, [this, latitude, longitude] {
        // Checked again on delivery: a stop made in the meantime withholds the fix.
        if (m_updating)
            emit locationsUpdated({Fix{latitude, longitude}});
    });
}

void LocationProvider::stopUpdatingLocation()
{
    m_updating = false;
}
