#pragma once

#include <QObject>
#include <QTimer>

// Position fixes for a screen. This platform has no positioning source, so a provider never
// delivers a fix unless the installation settings give fixed coordinates
// ("location/latitude", "location/longitude"), which it then reports once started.
class LocationProvider : public QObject
{
    Q_OBJECT
public:
    enum class Authorization {
        NotDetermined = 0,
        Restricted = 1,
        Denied = 2,
        Always = 3,
        WhenInUse = 4
    };

    struct Fix
    {
        double latitude = 0.0;
        double longitude = 0.0;
    };

    explicit LocationProvider(QObject* parent = nullptr);

    static Authorization authorizationStatus();
    void requestWhenInUseAuthorization();
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }

signals:
    void authorizationChanged(LocationProvider::Authorization status);
    void locationsUpdated(const QList<LocationProvider::Fix>& fixes);

private:
    bool m_updating = false;
};
