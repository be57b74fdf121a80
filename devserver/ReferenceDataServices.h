#pragma once

#include "ReferenceData.h"
#include "Representative.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace devserver {

// The reference-data downloads of a signed-in representative: HCPs, orders, products,
// allocations, the user, territories, postal areas, disbursements and stock, written in the
// shapes and with the keys the application's importers read (identifiers as text, quantities as
// numbers, dates as "yyyy-MM-ddTHH:mm:ss" and the allocation period as "EEE, d MMM yyyy HH:mm:ss
// zzz"). Each representative's data and reply bodies are made once and kept until reset.
class ReferenceDataServices
{
public:
    ReferenceDataServices(quint32 seed, const ReferenceData::Scale& scale);

    static QStringList servicePaths();
    static bool isReferenceService(const QString& path);

    // The reply body of a service for the representative (compact JSON).
    QByteArray body(const QString& path, const Representative& representative);
    const ReferenceData& data(const Representative& representative);
    // The representative's data for a change (a recorded order, a lowered allocation): the
    // replies made from it before are made again.
    ReferenceData& change(const Representative& representative);
    void reset();

    // The JSON of each data set, for tests and later services.
    static QJsonArray hcps(const ReferenceData& data);
    static QJsonArray orders(const ReferenceData& data);
    static QJsonArray disbursements(const ReferenceData& data);
    static QJsonArray products(const ReferenceData& data);
    // Every territory, or only the one named.
    static QJsonObject allocation(const ReferenceData& data, const QString& onlyTerritory = {});
    static QJsonObject user(const ReferenceData& data);
    static QJsonArray territories(const ReferenceData& data);
    static QJsonArray postalAreas(const ReferenceData& data);
    static QJsonArray inventory(const ReferenceData& data);

private:
    quint32 m_seed;
    ReferenceData::Scale m_scale;
    QHash<QString, ReferenceData> m_data;                // by user name
    QHash<QString, QHash<QString, QByteArray>> m_bodies; // by user name, then path
};

} // namespace devserver
