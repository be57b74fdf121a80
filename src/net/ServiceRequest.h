#pragma once

#include "platform/net/NetworkRequest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The request recipe of every web call: POST to the service URL with the headers of one of the
// four variants, a time-out and a body. The server-trust rule is added by ServerTrust::applyTo
// for the calls that carry it (the probe's recipe carries it already).
class ServiceRequest
{
public:
    enum class Variant {
        Json,    // JSON content, with the cookie: every Services call but the two uploads
        Account, // JSON content, no cookie: sign-in, log-off, password recovery
        Upload,  // HTML content, with the cookie: the re-send and the call-report upload
        Probe    // HTML content, no cookie: the connectivity probe
    };
    enum class JsonLayout { Compact, Indented };

    static constexpr std::chrono::seconds callTimeout{60};
    static constexpr std::chrono::seconds downloadTimeout{600};
    static constexpr std::chrono::seconds probeTimeout{5};

    // Gives the text of the "Cookie" header; asked once per call, on the calling thread. Without
    // one, the keychain item's comment is read (empty when none is stored).
    using CookieProvider = std::function<QString()>;
    static void setCookieProvider(CookieProvider provider);
    static QString cookie();

    // The request of a variant for base URL and path, with the variant's headers and time-out.
    static NetworkRequest request(Variant variant, const QString& baseUrl, const QString& path,
                                  const QByteArray& body = {});
    // The JSON variant for the base URL of the user defaults, the body written compactly.
    static NetworkRequest jsonServiceRequestWithPath(const QString& path,
                                                     const std::optional<QJsonObject>& body = {});
    // The connectivity probe: the production site's logo image, 5 s, with the server-trust rule.
    static NetworkRequest probeRequest();

    static QByteArray jsonBody(const QJsonObject& body, JsonLayout layout = JsonLayout::Compact);
    static QString globalBaseUrl();
};
