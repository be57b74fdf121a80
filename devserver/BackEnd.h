#pragma once

#include "HttpReply.h"
#include "OrderServices.h"
#include "ReferenceDataServices.h"
#include "SampleData.h"
#include "ServiceRequest.h"
#include "SessionStore.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace devserver {

// The services themselves: routing by path, method and content type, the session check, and the
// answer of each service from the sample data. Knows nothing of sockets or faults.
class BackEnd
{
public:
    BackEnd(
        quint32 seed, int size, int sessionLifetimeSeconds,
        const devserver::ReferenceData::Scale& scale = devserver::ReferenceData::Scale::small());

    HttpReply handle(const ServiceRequest& request);
    // True for every path the application calls (compared without the leading slash).
    bool isService(const QString& path) const;
    QStringList servicePaths() const;

    // Back to the state at start: fresh data from the same seed, no sessions, counters at zero.
    void reset();
    int expireSessions();
    const SessionStore& sessions() const { return m_sessions; }
    const SampleData& data() const { return m_data; }
    const OrderIntake& intake() const { return m_orderServices.intake(); }

    // The page the server answers a Services call with once its cookie is missing or expired.
    static QByteArray loginPage();

private:
    using Session = std::optional<SessionStore::Session>;
    using Handler = HttpReply (BackEnd::*)(const ServiceRequest&, const Session&);

    struct Route
    {
        QStringList methods;
        QList<QByteArray> mediaTypes; // accepted Content-Type media types; empty: any
        bool needsSession = false;
        Handler handler = nullptr;
    };

    void addRoutes();
    void addRoute(const QString& path, QList<QByteArray> mediaTypes, bool needsSession,
                  Handler handler, QStringList methods = {QStringLiteral("POST")});

    HttpReply signIn(const ServiceRequest& request, const Session& session);
    HttpReply logOff(const ServiceRequest& request, const Session& session);
    HttpReply forgotPassword(const ServiceRequest& request, const Session& session);
    HttpReply clientById(const ServiceRequest& request, const Session& session);
    HttpReply emptyList(const ServiceRequest& request, const Session& session);
    HttpReply hcpHistory(const ServiceRequest& request, const Session& session);
    HttpReply allocationByHcp(const ServiceRequest& request, const Session& session);
    HttpReply referenceData(const ServiceRequest& request, const Session& session);
    HttpReply report(const ServiceRequest& request, const Session& session);
    HttpReply createOrder(const ServiceRequest& request, const Session& session);
    HttpReply createDisbursement(const ServiceRequest& request, const Session& session);
    HttpReply createCallReport(const ServiceRequest& request, const Session& session);
    HttpReply probeImage(const ServiceRequest& request, const Session& session);

    quint32 m_seed;
    int m_size;
    SampleData m_data;
    SessionStore m_sessions;
    devserver::ReferenceDataServices m_referenceData;
    QHash<QString, Route> m_routes;
    OrderServices m_orderServices{m_referenceData};
};

} // namespace devserver
