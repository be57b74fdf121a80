#pragma once

#include "ClientProfile.h"
#include "Representative.h"

#include <QList>
#include <QString>

#include <optional>

namespace devserver {

// The back end's data, made by a deterministic generator from a seed and a size: the same seed
// and size always give the same data. Two clients ("c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001" allows
// disbursements and offline mode, "c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1002" allows neither) with 2 ×
// size representatives each. The first two representatives of each client are the fixed demo
// accounts; further ones are drawn from the seed.
class SampleData
{
public:
    static constexpr quint32 kDefaultSeed = 1;
    static constexpr int kDefaultSize = 1;
    static constexpr int kMaxSize = 1000;

    static SampleData generate(quint32 seed, int size);

    quint32 seed() const { return m_seed; }
    int size() const { return m_size; }
    const QList<ClientProfile>& clients() const { return m_clients; }
    const QList<Representative>& representatives() const { return m_representatives; }

    std::optional<ClientProfile> client(const QString& clientId) const;
    std::optional<Representative> representative(const QString& userName) const;
    std::optional<Representative> signIn(const QString& userName, const QString& password) const;
    // The representative with this e-mail address and names (letter case ignored).
    std::optional<Representative> findForRecovery(const QString& firstName, const QString& lastName,
                                                  const QString& email) const;

    // The demo accounts as a few lines of text, for --help.
    static QString demoAccountsText();

private:
    quint32 m_seed = kDefaultSeed;
    int m_size = kDefaultSize;
    QList<ClientProfile> m_clients;
    QList<Representative> m_representatives;
};

} // namespace devserver
