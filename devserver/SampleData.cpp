/*
 * Builds the clients and their representatives in one pass and then answers lookups by scanning
 * those lists. generate() walks the clients in order, gives each its fixed demo accounts and draws
 * the names of the others from a single seeded generator, so the order of the draws is part of the
 * result. The lookups return copies, or nullopt when nothing matches, and leave the data
 * unchanged.
 */
#include "SampleData.h"

#include <QRandomGenerator>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

struct DemoName
{
    QLatin1String first;
    QLatin1String last;
};

// The demo accounts: two per client, fixed whatever the seed.
constexpr std::array<DemoName, 4> kDemoNames{{
    {"Anna"_L1, "Lefebvre"_L1},
    {"Marc"_L1, "Dubois"_L1},
    {"Julie"_L1, "Tremblay"_L1},
    {"Omar"_L1, "Haddad"_L1},
}};

// The position and number of the names decide what a seed produces; adding or moving one changes
// the generated representatives of existing seeds. Twelve by twelve gives 144 full names, so
// larger sizes repeat some, while user names and e-mails stay distinct.
constexpr std::array<QLatin1String, 12> kFirstNames{
    "Alice"_L1,     "Benoit"_L1, "Chloe"_L1, "David"_L1, "Emma"_L1,   "Felix"_L1,
    "Gabrielle"_L1, "Hugo"_L1,   "Ines"_L1,  "Jacob"_L1, "Karine"_L1, "Louis"_L1,
};

constexpr std::array<QLatin1String, 12> kLastNames{
    "Bouchard"_L1, "Gagnon"_L1, "Roy"_L1,   "Cote"_L1,    "Gauthier"_L1,  "Morin"_L1,
    "Lavoie"_L1,   "Fortin"_L1, "Gagne"_L1, "Ouellet"_L1, "Pelletier"_L1, "Belanger"_L1,
};

// Must stay first in the client list: generate() ties position 0 to the "repa" accounts and the
// first two demo names.
ClientProfile clientWithEverything()
{
    ClientProfile c;
    c.clientId = u"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"_s;
    c.name = u"Aldervale Pharma"_s;
    c.canDisburse = true;
    c.offlineModeAllowed = true;
    c.numericFlags = false;
    c.maxIdleMinutes = 30;
    c.estimatedDeliveryHour = u"14:00:00"_s;
    c.deliveryDaysAfter = 2;
    c.deliveryDaysBefore = 1;
    c.welcomeEn = u"Welcome to Aldervale Pharma sample ordering."_s;
    c.welcomeFr = u"Bienvenue au service d'échantillons d'Aldervale Pharma."_s;
    c.disclaimerEn = u"Samples are for professional use only."_s;
    c.disclaimerFr = u"Échantillons réservés à l'usage professionnel."_s;
    c.disclaimerEn2 = u"Requests are subject to allocation limits."_s;
    c.disclaimerFr2 = u"Les demandes sont soumises aux limites d'allocation."_s;
    return c;
}

// The opposite setting for each of the three switches. The delivery hour, welcome and disclaimer
// texts are not set and keep the defaults of ClientProfile.
ClientProfile clientWithoutOptions()
{
    ClientProfile c;
    c.clientId = u"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1002"_s;
    c.name = u"Brightmoor Laboratories"_s;
    c.canDisburse = false;
    c.offlineModeAllowed = false;
    c.numericFlags = true;
    c.maxIdleMinutes = 15;
    c.deliveryDaysAfter = 3;
    c.deliveryDaysBefore = 2;
    return c;
}

} // namespace

SampleData SampleData::generate(quint32 seed, int size)
{
    SampleData data;
    data.m_seed = seed;
    // A size of zero or less becomes 1, so the demo accounts exist for any argument.
    data.m_size = qBound(1, size, kMaxSize);
    data.m_clients = {clientWithEverything(), clientWithoutOptions()};

    // One generator serves both clients in turn. A larger size keeps the first client's earlier
    // representatives but shifts the draws of the second client, whose generated names then
    // change. With size 1 nothing is drawn and the seed has no effect.
    QRandomGenerator random(seed);
    // One prefix per client, by position; a further client needs an entry here and two more in
    // kDemoNames.
    const QLatin1String prefixes[] = {"repa"_L1, "repb"_L1};
    for (qsizetype c = 0; c < data.m_clients.size(); ++c) {
        const ClientProfile& client = data.m_clients.at(c);
        const int perClient = 2 * data.m_size;
        for (int n = 1; n <= perClient; ++n) {
            Representative rep;
            rep.userName = prefixes[c] + QString::number(n);
            rep.password = u"Demo-"_s + rep.userName;
            rep.clientId = client.clientId;
            if (n <= 2) {
                // Two names per client in a flat table: client 1 with n = 2 gives index 3, the
                // last one.
                const DemoName& name = kDemoNames.at(std::size_t(c * 2 + n - 1));
                rep.firstName = name.first;
                rep.lastName = name.last;
                // Gives 5001 and 5002 for the first client, 6001 and 6002 for the second.
                rep.userId = 5000 + int(c) * 1000 + n;
            } else {
                // bounded() excludes its upper limit, so the index is 0 to 11. First name before
                // last name is a fixed order; swapping the two statements would change the data of
                // a seed.
                rep.firstName = kFirstNames.at(random.bounded(quint32(kFirstNames.size())));
                rep.lastName = kLastNames.at(random.bounded(quint32(kLastNames.size())));
                // Starts at 100003 and 200003. With at most 2000 representatives per client the
                // two ranges cannot meet, nor reach the demo ids.
                rep.userId = 100000 + int(c) * 100000 + n;
            }
            rep.email = rep.userName + u"@example.com"_s;
            data.m_representatives.append(rep);
        }
    }
    return data;
}

std::optional<ClientProfile> SampleData::client(const QString& clientId) const
{
    for (const ClientProfile& c : m_clients) {
        if (c.clientId == clientId)
            return c;
    }
    return std::nullopt;
}

std::optional<Representative> SampleData::representative(const QString& userName) const
{
    for (const Representative& rep : m_representatives) {
        if (rep.userName == userName)
            return rep;
    }
    return std::nullopt;
}

// Both values must match exactly, letter case included. An unknown user and a wrong password give
// the same empty result.
std::optional<Representative> SampleData::signIn(const QString& userName,
                                                 const QString& password) const
{
    for (const Representative& rep : m_representatives) {
        if (rep.userName == userName && rep.password == password)
            return rep;
    }
    return std::nullopt;
}

// All three values must match the same representative; the e-mail is the one that tells apart
// people with equal names.
std::optional<Representative> SampleData::findForRecovery(const QString& firstName,
                                                          const QString& lastName,
                                                          const QString& email) const
{
    for (const Representative& rep : m_representatives) {
        if (rep.email.compare(email, Qt::CaseInsensitive) == 0 &&
            rep.firstName.compare(firstName, Qt::CaseInsensitive) == 0 &&
            rep.lastName.compare(lastName, Qt::CaseInsensitive) == 0)
            return rep;
    }
    return std::nullopt;
}

QString SampleData::demoAccountsText()
{
    // The default size of 1 yields two representatives per client, which are just the fixed
    // accounts, so the text follows generate() without a second list.
    const SampleData data = generate(kDefaultSeed, kDefaultSize);
    QString text;
    for (const Representative& rep : data.representatives()) {
        text += u"  %1 / %2   client %3, %4 %5 <%6>\n"_s.arg(
            rep.userName, rep.password, rep.clientId, rep.firstName, rep.lastName, rep.email);
    }
    return text;
}

} // namespace devserver
