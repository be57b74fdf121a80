#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where the back end lives: the base URL of each environment (installation settings whose
// defaults are the production and QA hosts) and how a service path joins a base URL.
class ServiceAddress
{
public:
    static constexpr const char* productionBaseUrlKey = "net/baseUrl/www";
    static constexpr const char* qaBaseUrlKey = "net/baseUrl/qa";
    static constexpr const char* defaultProductionBaseUrl = "https://www.kestrova.com";
    static constexpr const char* defaultQaBaseUrl = "https://qa.kestrova.com";
    // The production site's logo image, which the connectivity probe fetches.
    static constexpr const char* probePath = "/Content/Images/Kestrova.png";

    // The base URL ("https://" and the host, no trailing slash) of an environment, compared
    // lower-cased: "www" or "qa"; absent for any other value.
    static std::optional<QString> baseUrlForEnvironment(const QString& environment);
    static QString productionBaseUrl();
    // The production host, which the reachability monitor watches in every environment.
    static QString productionHost();

    // A path that begins with a slash (the account paths) joins as it is; any other path
    // ("Services/…", "CreateCallReport") after a slash.
    static QUrl serviceUrl(const QString& baseUrl, const QString& path);
    static QUrl probeUrl();
};
