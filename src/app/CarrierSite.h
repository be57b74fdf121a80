#pragma once

#include <QString>
#include <QUrl>

// The carrier's web site (scheme and host), an installation setting: the help page's carrier
// button opens it, and the request form's tracking link leads to the tracking page below it.
class CarrierSite
{
public:
    static constexpr const char* settingKey = "ui/carrierSite";
    static constexpr const char* defaultAddress = "http://carrier.kestrova.com";

    // The setting, blanks and trailing slashes removed.
    static QString address();
    // The address as a URL; an empty URL unless it is an http or https address with a host.
    static QUrl url();
};
