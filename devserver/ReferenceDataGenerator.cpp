/*
 * Builds one representative's whole reference data in a single pass. generate seeds one
 * QRandomGenerator from the seed and the user name, then makes territories, postal areas, HCPs,
 * products, allocations, orders, disbursements and lots in that order, because later records refer
 * to earlier ones by id or index. The helpers draw from the same generator by reference, so
 * adding, removing or moving a draw changes the values drawn after it. Fixed special cases are
 * written over the generated HCPs without drawing, and they count on the positions that the HCP
 * loop gives its records.
 */
#include "ReferenceDataGenerator.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

const std::array<QString, 24> kFirstNames{
    u"Élise"_s,  u"François"_s, u"Hélène"_s,  u"Gaëlle"_s, u"Jérôme"_s,  u"Andrée"_s,
    u"Benoît"_s, u"Mélanie"_s,  u"Zoé"_s,     u"Noémie"_s, u"Raphaël"_s, u"Sébastien"_s,
    u"Chloé"_s,  u"Amélie"_s,   u"Thérèse"_s, u"Émile"_s,  u"Olivia"_s,  u"James"_s,
    u"Sarah"_s,  u"Michael"_s,  u"Priya"_s,   u"Wei"_s,    u"Daniel"_s,  u"Grace"_s,
};

const std::array<QString, 18> kLastNames{
    u"Bélanger"_s,  u"Côté"_s,    u"Gagné"_s,  u"Lévesque"_s, u"Bérubé"_s,   u"Pépin"_s,
    u"Thériault"_s, u"Després"_s, u"Nguyen"_s, u"Smith"_s,    u"O'Brien"_s,  u"MacDonald"_s,
    u"Patel"_s,     u"Chen"_s,    u"Wilson"_s, u"Tremblay"_s, u"Gauthier"_s, u"Desrosiers"_s,
};

const std::array<QString, 8> kSpecialtiesFr{
    u"Cardiologie"_s,    u"Médecine familiale"_s, u"Pédiatrie"_s,  u"Dermatologie"_s,
    u"Endocrinologie"_s, u"Gériatrie"_s,          u"Neurologie"_s, u"Pneumologie"_s,
};
// Parallel to kSpecialtiesFr: one drawn index picks the same specialty in either language, so both
// lists must keep the same order and length.
const std::array<QString, 8> kSpecialtiesEn{
    u"Cardiology"_s,    u"Family Medicine"_s, u"Paediatrics"_s, u"Dermatology"_s,
    u"Endocrinology"_s, u"Geriatrics"_s,      u"Neurology"_s,   u"Respirology"_s,
};

const std::array<QString, 8> kStreetsFr{
    u"rue Saint-Denis"_s,         u"rue Sherbrooke Est"_s,      u"avenue du Mont-Royal"_s,
    u"boulevard René-Lévesque"_s, u"rue des Érables"_s,         u"chemin de la Côte-des-Neiges"_s,
    u"rue Notre-Dame Ouest"_s,    u"boulevard Saint-Laurent"_s,
};
const std::array<QString, 8> kStreetsEn{
    u"King Street West"_s, u"Bloor Street East"_s, u"Bank Street"_s,  u"Main Street"_s,
    u"Granville Street"_s, u"Elgin Street"_s,      u"Queen Street"_s, u"Jasper Avenue"_s,
};

struct CityOf
{
    QChar letter;
    std::array<QString, 3> cities;
};
// The entry for H stands first because citiesOf falls back on it. The letters cover the
// postalLetters of the five territories, so generated areas do not need the fallback.
const std::array<CityOf, 10> kCities{{
    {u'H', {u"Montréal"_s, u"Laval"_s, u"Montréal-Nord"_s}},
    {u'G', {u"Québec"_s, u"Lévis"_s, u"Rimouski"_s}},
    {u'J', {u"Gatineau"_s, u"Sherbrooke"_s, u"Trois-Rivières"_s}},
    {u'K', {u"Ottawa"_s, u"Kingston"_s, u"Belleville"_s}},
    {u'L', {u"Mississauga"_s, u"Hamilton"_s, u"Oakville"_s}},
    {u'M', {u"Toronto"_s, u"North York"_s, u"Scarborough"_s}},
    {u'N', {u"London"_s, u"Windsor"_s, u"Kitchener"_s}},
    {u'P', {u"Sudbury"_s, u"Thunder Bay"_s, u"North Bay"_s}},
    {u'V', {u"Vancouver"_s, u"Burnaby"_s, u"Victoria"_s}},
    {u'T', {u"Calgary"_s, u"Edmonton"_s, u"Red Deer"_s}},
}};

const std::array<QString, 20> kProductStems{
    u"Arvelia"_s,   u"Bexitrol"_s, u"Cardiolex"_s, u"Dermanyl"_s, u"Équilibra"_s,
    u"Fluvorane"_s, u"Glucéva"_s,  u"Hepatix"_s,   u"Immunor"_s,  u"Jovantis"_s,
    u"Kestralin"_s, u"Lumidex"_s,  u"Myocort"_s,   u"Névralis"_s, u"Ostéofix"_s,
    u"Pulmivent"_s, u"Quietra"_s,  u"Rhinazol"_s,  u"Sérénol"_s,  u"Tensiovar"_s,
};
// Twenty stems with ten strengths give 200 distinct names, as many as the large scale has
// products; a 201st product would repeat the first name.
const std::array<QString, 10> kStrengths{
    u"5 mg"_s,   u"10 mg"_s,  u"20 mg"_s, u"50 mg"_s, u"100 mg"_s,
    u"250 mg"_s, u"500 mg"_s, u"1 g"_s,   u"2 mg"_s,  u"25 mg"_s,
};

// Every status the order list's scopes show, call reports among them.
const std::array<QString, 8> kStatuses{
    u"Shipped"_s, u"SentToWarehouse"_s, u"ReadyForShipping"_s,
    u"OnHold"_s,  u"Cancelled"_s,       u"Active"_s,
    u"New"_s,     u"CallReport"_s,
};

// Order references of varied length, as the numeric-aware order sorts them: mostly six
// digits, every fifth one short, every seventh ten digits (clear of the numbers accepted
// submissions get); all distinct.
QString orderReference(int o)
{
    // The short form is tested first, so order 34, which meets both conditions, gets "35". Short
    // numbers stay below 400001 for up to 400,000 orders, which keeps the references distinct.
    if (o % 5 == 4)
        return QString::number(o + 1);
    if (o % 7 == 6)
        return QString::number(9000000000LL + o);
    return QString::number(400001 + o);
}

// Letters a Canadian postal area may end with.
const QString kPostalThirdLetters = u"ABCEGHJKLMNPRSTVWXYZ"_s;

// A stable hash of the representative, so each one has data of its own for a given seed.
quint32 stableHash(const QString& text)
{
    // FNV-1a in 32 bits over the UTF-8 bytes, relying on unsigned wraparound. The quint8 cast
    // keeps a byte above 127 from being sign-extended where char is signed. A change here gives
    // the representatives other data for the same seed.
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

QString provinceOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'G':
    case u'H':
    case u'J':
        return u"QC"_s;
    case u'V':
        return u"BC"_s;
    case u'T':
        return u"AB"_s;
    // K, L, M, N and P end here. J gives QC although territory T03, which holds J and K, is listed
    // under ON, so an address can lie in another province than its territory.
    default:
        return u"ON"_s;
    }
}

bool isFrench(QChar letter)
{
    // The language follows the postal letter and not Territory::french: in T03, marked French, an
    // address under K still gets English texts.
    return provinceOf(letter) == u"QC"_s;
}

const std::array<QString, 3>& citiesOf(QChar letter)
{
    for (const CityOf& entry : kCities) {
        if (entry.letter == letter)
            return entry.cities;
    }
    return kCities.front().cities;
}

// An e-mail address keeps to plain ASCII letters.
QString mailbox(const QString& text)
{
    QString out;
    // Form D splits an accented letter into its base letter and a combining mark, and the mark is
    // then filtered out: "Bélanger" gives "belanger" and "O'Brien" gives "obrien".
    for (const QChar c : text.normalized(QString::NormalizationForm_D).toLower()) {
        if ((c >= u'a' && c <= u'z') || c.isDigit())
            out += c;
    }
    return out;
}

QString digits(quint32 value, int width)
{
    // The width is a minimum: digits(42, 4) gives "0042", and a longer number is not cut.
    return u"%1"_s.arg(qulonglong(value), width, 10, QChar(u'0'));
}

QString phone(QRandomGenerator& random, QChar letter)
{
    const int area = isFrench(letter) ? 514 : (letter == u'V' ? 604 : 416);
    return u"(%1) %2-%3"_s.arg(area)
        .arg(200 + random.bounded(800))
        .arg(digits(random.bounded(10000), 4));
}

// A time in 2024 or 2025 as the order services write it.
QString timestamp(QRandomGenerator& random, qint64 offsetSeconds = 0)
{
    const QDateTime start(QDate(2024, 1, 8), QTime(8, 0), Qt::UTC);
    // Up to 599 days after 8 January 2024 at 08:00, plus less than nine hours, so the times of day
    // lie between 08:00:00 and 16:59:59 and the dates end in August 2025.
    const qint64 seconds = qint64(random.bounded(600)) * 86400 + random.bounded(9 * 3600);
    return start.addSecs(seconds + offsetSeconds).toString(u"yyyy-MM-ddTHH:mm:ss"_s);
}

QList<ReferenceData::Territory> territories()
{
    // No postal letter occurs in two territories, so a postal area belongs to one territory.
    // generate keeps the first entries of this list when a scale asks for fewer.
    return {
        {u"T01"_s, u"Montréal-Centre"_s, u"QC"_s, u"H"_s, true},
        {u"T02"_s, u"Québec–Chaudière-Appalaches"_s, u"QC"_s, u"G"_s, true},
        {u"T03"_s, u"Outaouais–Ottawa"_s, u"ON"_s, u"JK"_s, true},
        {u"T04"_s, u"Greater Toronto and Ontario"_s, u"ON"_s, u"LMNP"_s, false},
        {u"T05"_s, u"Western Canada"_s, u"BC"_s, u"VT"_s, false},
    };
}

QList<ReferenceData::PostalArea> postalAreas(QRandomGenerator& random, int count,
                                             const QList<ReferenceData::Territory>& territories)
{
    // The full set has 20 areas for each letter and digit: 2,000 for the ten letters of the five
    // territories, of which the small scale keeps 60 and the large one 1,700.
    QList<ReferenceData::PostalArea> all;
    for (const ReferenceData::Territory& territory : territories) {
        for (const QChar letter : territory.postalLetters) {
            for (int digit = 0; digit <= 9; ++digit) {
                for (const QChar third : kPostalThirdLetters) {
                    const int ground = 1 + random.bounded(4);
                    // Air takes a day less than ground but at least one: 4 gives 3, and 1 stays 1.
                    all.append({QString(letter) + QString::number(digit) + third, territory.id,
                                QString::number(ground), QString::number(qMax(1, ground - 1))});
                }
            }
        }
    }
    // A deterministic choice of count areas, every territory keeping some.
    for (qsizetype i = all.size() - 1; i > 0; --i)
        std::swap(all[i], all[random.bounded(int(i + 1))]);
    // The list has been shuffled by now, so cutting its tail is the random choice. qMin keeps
    // resize from padding with empty areas when count is larger.
    all.resize(qMin<qsizetype>(count, all.size()));
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.fsa < b.fsa; });
    return all;
}

ReferenceData::Address address(QRandomGenerator& random, const ReferenceData::PostalArea& area,
                               int index)
{
    const QChar letter = area.fsa.at(0);
    const bool french = isFrench(letter);
    const auto& cities = citiesOf(letter);
    ReferenceData::Address a;
    // index is the record's position in data.hcps, which makes the id unique: the first is
    // SA0300000.
    a.addressId = u"SA"_s + digits(300000 + quint32(index), 7);
    const QString surname = kLastNames.at(random.bounded(quint32(kLastNames.size())));
    a.facility =
        french ? (index % 3 == 0 ? u"Hôpital "_s + surname : u"Clinique médicale "_s + surname)
               : surname + (index % 3 == 0 ? u" General Hospital"_s : u" Medical Centre"_s);
    a.department = french ? u"Clinique externe"_s : u"Outpatient Clinic"_s;
    const int number = 10 + random.bounded(9000);
    a.line1 = french ? u"%1, %2"_s.arg(number).arg(kStreetsFr.at(random.bounded(8u)))
                     : u"%1 %2"_s.arg(number).arg(kStreetsEn.at(random.bounded(8u)));
    if (index % 4 == 0)
        a.suite =
            (french ? u"Bureau "_s : u"Suite "_s) + QString::number(100 + random.bounded(800));
    a.line2 = index % 5 == 0 ? (french ? u"2e étage"_s : u"2nd Floor"_s) : QString();
    a.city = cities.at(random.bounded(3u));
    a.province = provinceOf(letter);
    a.postalCode = area.fsa + u' ' + QString::number(random.bounded(10)) +
                   kPostalThirdLetters.at(random.bounded(int(kPostalThirdLetters.size()))) +
                   QString::number(random.bounded(10));
    a.phone = phone(random, letter);
    a.fax = phone(random, letter);
    return a;
}

} // namespace

ReferenceData ReferenceDataGenerator::generate(quint32 seed, const ReferenceData::Scale& scale,
                                               const Representative& representative)
{
    QRandomGenerator random(seed ^ stableHash(representative.userName));
    ReferenceData data;
    data.userId = representative.userId;
    data.userName = representative.userName;
    data.displayName = representative.displayName;
    data.clientId = representative.clientId;
    data.allocationId = u"AL-2025-"_s + representative.userId;
    data.territories = territories();
    // At least one territory is kept whatever the scale says, since the allocation split below
    // divides by their number.
    data.territories.resize(
        qBound(qsizetype(1), qsizetype(scale.territories), data.territories.size()));
    data.postalAreas = postalAreas(random, scale.postalAreas, data.territories);

    // HCPs: one record per ship-to address; every fifth HCP has a second address.
    int hcpNumber = 0;
    // scale.hcps counts address records, not persons, and the inner loop tests it again so that a
    // second address cannot exceed it.
    while (data.hcps.size() < scale.hcps) {
        ReferenceData::Hcp hcp;
        hcp.id = u"IM"_s + digits(100000 + quint32(hcpNumber), 6);
        hcp.phlId = digits(700000 + quint32(hcpNumber), 6);
        hcp.firstName = kFirstNames.at(random.bounded(quint32(kFirstNames.size())));
        hcp.lastName = kLastNames.at(random.bounded(quint32(kLastNames.size())));
        hcp.gender = random.bounded(2) == 0 ? u"F"_s : u"M"_s;
        hcp.title = u"Dr."_s;
        // HCP numbers 4, 9, 14 and so on get two records, which puts number 4 at positions 4 and 5
        // and number 9 at 10 and 11. The fixtures below rely on these positions.
        const int addresses = hcpNumber % 5 == 4 ? 2 : 1;
        for (int a = 0; a < addresses && data.hcps.size() < scale.hcps; ++a) {
            const ReferenceData::PostalArea& area =
                data.postalAreas.at(random.bounded(int(data.postalAreas.size())));
            // The copy shares id, names and gender with the HCP's other address; language and
            // specialty follow the area of this one.
            ReferenceData::Hcp record = hcp;
            record.address = address(random, area, int(data.hcps.size()));
            const bool french = isFrench(area.fsa.at(0));
            record.language = french ? u"FR"_s : u"EN"_s;
            const quint32 specialty = random.bounded(8u);
            record.specialty = french ? kSpecialtiesFr.at(specialty) : kSpecialtiesEn.at(specialty);
            record.specialty2 = a == 0 ? QString() : record.specialty;
            // A documentation domain whose top-level part the form's e-mail check accepts (two
            // to four letters), so a notification to the HCP's own address goes out unedited.
            record.email = mailbox(hcp.firstName.left(1) + hcp.lastName) +
                           QString::number(hcpNumber) + u"@example.com"_s;
            data.hcps.append(record);
        }
        ++hcpNumber;
    }
    // An index beyond the list is skipped, so a scale with few HCPs simply has fewer special
    // cases.
    const auto fixture = [&data](int index, const auto& change) {
        if (index < data.hcps.size())
            change(data.hcps[index]);
    };
    fixture(1, [](ReferenceData::Hcp& h) { h.faxNull = true; });
    fixture(2, [](ReferenceData::Hcp& h) { h.faxMissing = true; });
    fixture(3, [](ReferenceData::Hcp& h) { h.address.facility = u"X"_s; });
    // Position 4 is the first of two records of one HCP; the other keeps the first name, and the
    // e-mail text made from the name earlier stays as it was.
    fixture(4, [](ReferenceData::Hcp& h) { h.firstName.clear(); });
    fixture(5, [](ReferenceData::Hcp& h) {
        h.address.suite = u"B"_s;
        h.address.line2.clear();
    });
    // The notification and signature-request fixtures: e-mail texts of two, two with a blank
    // after the comma, four and no addresses; phones with and without dashes; fax or none.
    fixture(6, [](ReferenceData::Hcp& h) {
        h.email = u"first6@example.com,second6@example.com"_s;
        h.address.phone = u"514-555-0106"_s;
        h.address.fax = u"5145550107"_s;
    });
    fixture(7, [](ReferenceData::Hcp& h) {
        h.email = u"first7@example.com, second7@example.com"_s;
        h.address.phone = u"5145550108"_s;
        h.faxMissing = true;
    });
    fixture(8, [](ReferenceData::Hcp& h) {
        h.email = u"a8@example.com,b8@example.com,c8@example.com,d8@example.com"_s;
        h.address.phone = u"5145550109"_s;
        h.address.fax = u"514-555-0110"_s;
    });
    fixture(9, [](ReferenceData::Hcp& h) {
        h.email.clear();
        h.address.phone = u"4165550111"_s;
        h.faxNull = true;
    });
    // An HCP with three ship-to addresses and three notification addresses: the record after
    // the tenth HCP's two addresses becomes its third address (in its own postal area). The
    // second address's phone is written with dashes, which an SMS request refuses.
    if (data.hcps.size() > 12 && data.hcps.at(10).id == data.hcps.at(11).id) {
        // The personal fields are copied, while language, specialty and address stay those of the
        // record's own area. HCP number 10, whose single record this was, disappears from the
        // data.
        const ReferenceData::Hcp& first = data.hcps.at(10);
        ReferenceData::Hcp& third = data.hcps[12];
        third.id = first.id;
        third.phlId = first.phlId;
        third.firstName = first.firstName;
        third.lastName = first.lastName;
        third.gender = first.gender;
        third.title = first.title;
        for (int i = 10; i <= 12; ++i)
            data.hcps[i].email = u"one9@clinic.test,two9@clinic.test,three9@clinic.test"_s;
        data.hcps[11].address.phone = u"450-555-0112"_s;
        data.hcps[11].address.fax = u"4505550113"_s;
    }

    for (int p = 0; p < scale.products; ++p) {
        ReferenceData::Product product;
        product.id = QString::number(20001 + p);
        product.code = u"KV-"_s + product.id;
        // The stem changes with each product and the strength after every 20: p = 23 gives
        // "Dermanyl 10 mg".
        product.name =
            kProductStems.at(std::size_t(p) % kProductStems.size()) + u' ' +
            kStrengths.at(std::size_t(p / int(kProductStems.size())) % kStrengths.size());
        product.description =
            p % 2 == 0 ? u"Boîte de 28 comprimés – échantillon"_s : u"Sample pack of 28 tablets"_s;
        product.type = u"Sample"_s;
        product.status = u"Active"_s;
        product.lowLevelQuantity = 2 + p % 5;
        product.unitMultiplier = 1 + p % 2;
        data.products.append(product);
    }

    // Allocations: the entries of each territory cycle through the catalogue; a product whose
    // position matches the territory's number modulo 6 is not orderable there.
    const int territoryCount = int(data.territories.size());
    for (int t = 0; t < territoryCount; ++t) {
        const QString territoryId = data.territories.at(t).id;
        ReferenceData::TerritoryItems items;
        items.territoryId = territoryId;
        for (int p = 0; p < data.products.size(); ++p) {
            // With t = 0 this leaves out positions 0, 6, 12 and so on, so 20001 and 20007 are not
            // orderable in T01, though they can still have allocation entries there.
            if (p % 6 != t % 6)
                items.orderableProductIds.append(data.products.at(p).id);
        }
        if (t == 0 && items.orderableProductIds.size() > 1)
            items.numericProductId = items.orderableProductIds.at(1);
        data.orderItems.append(items);
        // The remainder goes to the first territories: 42 entries over 5 give 9, 9, 8, 8 and 8.
        const int entries =
            scale.allocations / territoryCount + (t < scale.allocations % territoryCount ? 1 : 0);
        // The modulo wraps round the catalogue, so a product can have several entries in one
        // territory: the large scale has 400 entries for 200 products, two each. The isEmpty test
        // keeps the modulo from dividing by zero.
        for (int k = 0; k < entries && !data.products.isEmpty(); ++k) {
            const ReferenceData::Product& product = data.products.at(k % data.products.size());
            ReferenceData::Allocation allocation;
            allocation.territoryId = territoryId;
            allocation.productId = product.id;
            allocation.max = 20 + random.bounded(200);
            allocation.available = random.bounded(allocation.max + 1);
            allocation.inventory = 50 + random.bounded(500);
            allocation.lowLevel = product.lowLevelQuantity;
            allocation.orderMax = 5 + random.bounded(20);
            data.allocations.append(allocation);
        }
    }

    const auto makeLines = [&](int count, bool lots) {
        QList<ReferenceData::Line> lines;
        for (int l = 0; l < count && !data.products.isEmpty(); ++l) {
            const int p = random.bounded(int(data.products.size()));
            ReferenceData::Line line;
            line.productId = data.products.at(p).id;
            line.quantity = 1 + random.bounded(12);
            // The code comes from the product's position, as in the lots made at the end: position
            // 3 gives L2025-0003 in both. With fewer lots than products, as in the small scale, a
            // line can name a code that has no lot.
            if (lots)
                line.lotCode = u"L2025-"_s + digits(quint32(p), 4);
            lines.append(line);
        }
        return lines;
    };
    const QString carriers[] = {u"Ground"_s, u"Air"_s, u"air"_s};
    const QString requests[] = {u"both"_s, u"email"_s, u"sms"_s, QString()};
    for (int o = 0; o < scale.orders; ++o) {
        ReferenceData::Order order;
        order.orderId = u"ORD"_s + digits(5000000 + quint32(o), 7);
        order.reference = orderReference(o);
        // Order 13 is among these and has a ten-digit reference, 9000000013, which does not fit in
        // 32 bits as a number.
        order.referenceAsNumber = o % 10 == 3;
        // The eight statuses come in turn, so orders 7, 15 and so on are call reports and take the
        // prefix CR.
        order.status = kStatuses.at(std::size_t(o) % kStatuses.size());
        order.refprefix = order.status == u"CallReport"_s ? u"CR"_s : u"SR"_s;
        order.hcpIndex = data.hcps.isEmpty() ? 0 : random.bounded(int(data.hcps.size()));
        order.carrier = carriers[o % 3];
        order.trackingNumber = u"1Z"_s + digits(random.bounded(100000000u), 8);
        order.acknowledgement = o % 4 == 1 ? QString() : u"email"_s;
        order.signatureRequest = requests[o % 4];
        order.instructions = o % 3 == 0 ? u"Livrer à la réception"_s : QString();
        order.formNumber = u"F-"_s + digits(quint32(o), 6);
        // The reasons are localisation keys; one the table does not know shows as it is.
        if (order.status == u"OnHold"_s)
            order.statusReason = o % 2 == 0 ? u"Allocation review"_s : u"Awaiting licence check"_s;
        else if (order.status == u"Cancelled"_s)
            order.statusReason = u"Allocation review"_s;
        order.created = timestamp(random);
        // The third order alone carries a fraction; signedAt cuts it off again at 19 characters,
        // the length that created has for the others.
        if (o == 2)
            order.created += u".5"_s;
        order.signedAt = order.created.left(19);
        if (order.status == u"Shipped"_s)
            order.shipped = QDateTime::fromString(order.signedAt, Qt::ISODate)
                                .addDays(2)
                                .toString(u"yyyy-MM-ddTHH:mm:ss"_s);
        // The first three orders of each ten belong together: order 10 has the children 400012 and
        // 400013, and orders 11 and 12 name 400011 as parent. The bound keeps children from naming
        // orders that do not exist.
        if (o % 10 == 0 && o + 2 < scale.orders)
            order.children = {orderReference(o + 1), orderReference(o + 2)};
        if (o % 10 == 1 || o % 10 == 2)
            order.parent = orderReference(o - o % 10);
        // With variedLines, order 0 has no line, order 5 has five and order 6 none again.
        order.lines = makeLines(scale.variedLines ? o % 6 : scale.linesPerOrder, false);
        data.orders.append(order);
    }
    for (int d = 0; d < scale.disbursements; ++d) {
        ReferenceData::Order disbursement;
        disbursement.orderId = u"DSB"_s + digits(6000000 + quint32(d), 7);
        disbursement.reference = QString::number(800001 + d);
        disbursement.refprefix = u"DB"_s;
        disbursement.hcpIndex = data.hcps.isEmpty() ? 0 : random.bounded(int(data.hcps.size()));
        disbursement.formNumber = u"D-"_s + digits(quint32(d), 6);
        disbursement.created = timestamp(random);
        disbursement.signedAt = disbursement.created;
        if (d % 5 == 0)
            disbursement.children = {QString::number(800001 + d + 1)};
        disbursement.lines = makeLines(1 + d % 3, true);
        data.disbursements.append(disbursement);
    }
    // One line goes without a lot code. The lines are tested too, since a disbursement has none
    // when there are no products.
    if (!data.disbursements.isEmpty() && !data.disbursements.first().lines.isEmpty())
        data.disbursements.first().lines.first().lotCode.clear();

    for (int l = 0; l < scale.inventoryLots && !data.products.isEmpty(); ++l) {
        const int p = l % int(data.products.size());
        // The first round gives a product at most one lot; later rounds add the lot's index to
        // keep the codes distinct, so in the large scale lot 200 is L2025-0000-200.
        data.lots.append({u"L2025-"_s + digits(quint32(p), 4) +
                              (l >= data.products.size() ? u"-"_s + QString::number(l) : QString()),
                          data.products.at(p).id, 5 + random.bounded(56)});
    }
    return data;
}

} // namespace devserver
