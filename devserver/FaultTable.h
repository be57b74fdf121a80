#pragma once

#include "FaultRule.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

namespace devserver {

// The faults scripted per service path ("Services/GetClientById", "Account/SignIn", ...). The path
// "*" stands for every service without a fault of its own; a refused handshake can only be set
// there, since the path of a request is not known before its TLS handshake.
class FaultTable
{
public:
    static constexpr QLatin1StringView kEveryService{"*"};

    // Sets (or, for an empty spec, clears) the fault of a service; false with a reason when the
    // combination makes no sense.
    bool set(const QString& service, const FaultRule& spec, QString* error);
    // Parses "SERVICE=SPEC" as the command line writes it.
    bool setFromText(const QString& assignment, QString* error);
    void clear(const QString& service);
    void clearAll();

    // The fault that applies to a request for the service (its own, else the one for "*").
    FaultRule lookup(const QString& service) const;
    bool refusesHandshake() const;

    QJsonObject toJson() const;

    // Service paths are compared without their leading slash.
    static QString normalized(const QString& service);

private:
    QMap<QString, FaultRule> m_faults;
};

} // namespace devserver
