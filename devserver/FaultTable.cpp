/*
 * Keeps the scripted faults in one map from service path to rule and decides which rule a request
 * gets. set(), clear() and lookup() pass the name through normalized(), so "/Account/SignIn" and
 * "Account/SignIn" are one entry. Only set() inserts, and it stores no empty rule.
 */
#include "FaultTable.h"

using namespace Qt::Literals::StringLiterals;

namespace devserver {

bool FaultTable::set(const QString& service, const FaultRule& spec, QString* error)
{
    const QString key = normalized(service);
    if (key.isEmpty()) {
        *error = u"no service path given"_s;
        return false;
    }
    if (spec.kind == FaultRule::Kind::Handshake && key != kEveryService) {
        *error = u"a refused handshake applies to every service: set it for \"*\""_s;
        return false;
    }
    // With its entry gone the service falls back to "*": setting "none" for one path does not
    // exempt it from a fault set for every service.
    if (spec.isEmpty())
        m_faults.remove(key);
    else
        m_faults.insert(key, spec);
    return true;
}

bool FaultTable::setFromText(const QString& assignment, QString* error)
{
    const qsizetype equals = assignment.indexOf(u'=');
    // Splits at the first equals sign, so the fault may hold more of them; 0 means the service
    // name is empty.
    if (equals <= 0) {
        *error = u"expected SERVICE=FAULT, got \"%1\""_s.arg(assignment);
        return false;
    }
    const std::optional<FaultRule> spec = FaultRule::parse(assignment.mid(equals + 1), error);
    if (!spec)
        return false;
    return set(assignment.left(equals), *spec, error);
}

void FaultTable::clear(const QString& service)
{
    m_faults.remove(normalized(service));
}

void FaultTable::clearAll()
{
    m_faults.clear();
}

FaultRule FaultTable::lookup(const QString& service) const
{
    const auto own = m_faults.constFind(normalized(service));
    if (own != m_faults.cend())
        return *own;
    const FaultRule every = m_faults.value(QString(kEveryService));
    // The handshake refusal acts before any request; it does not change the answer itself.
    if (every.kind == FaultRule::Kind::Handshake) {
        FaultRule delayOnly;
        delayOnly.delayMs = every.delayMs;
        return delayOnly;
    }
    return every;
}

bool FaultTable::refusesHandshake() const
{
    return m_faults.value(QString(kEveryService)).kind == FaultRule::Kind::Handshake;
}

QJsonObject FaultTable::toJson() const
{
    QJsonObject object;
    for (auto it = m_faults.cbegin(); it != m_faults.cend(); ++it)
        object.insert(it.key(), it.value().text());
    return object;
}

QString FaultTable::normalized(const QString& service)
{
    QString key = service.trimmed();
    // A path of slashes alone ends up empty, which set() refuses.
    while (key.startsWith(u'/'))
        key.remove(0, 1);
    return key;
}

} // namespace devserver
