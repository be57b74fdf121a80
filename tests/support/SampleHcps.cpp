/*
 * Fills a context with reference rows that fit together through shared keys: an HCP's postal
 * prefix finds a postal area, the area names a territory, and the allocations are listed by
 * territory and product. The insert functions only create rows, and insertAll() runs the four of
 * them and then saves once. The fixed HCPs and the small tables are written out, while further
 * HCPs come from a seeded generator.
 */
#include "support/SampleHcps.h"

#include "platform/store/ManagedObjectContext.h"
#include "store/HealthCareProfessional.h"

#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

namespace {
struct Place
{
    const char* city;
    const char* province;
    const char* postalPrefix;
};
// The prefixes are the same four as the fsa values in insertPostalAreas(), so each generated HCP
// falls into a known area, for example M5V into T03. A prefix added here needs a row there too.
constexpr Place kPlaces[] = {
    {"Montréal", "QC", "H2X"},
    {"Montréal", "QC", "H3A"},
    {"Ottawa", "ON", "K1A"},
    {"Toronto", "ON", "M5V"},
};
} // namespace

// The generated HCPs pick from this list by position, so adding, removing or moving a name changes
// which names a given seed produces.
QStringList SampleHcps::firstNames()
{
    return {u"Élise"_s,   u"François"_s, u"Hélène"_s, u"Gaëlle"_s, u"Jérôme"_s,  u"Andrée"_s,
            u"Benoît"_s,  u"Mélanie"_s,  u"Zoé"_s,    u"Noémie"_s, u"Raphaël"_s, u"Sarah"_s,
            u"Michael"_s, u"Priya"_s,    u"Wei"_s,    u"Daniel"_s, u"Grace"_s,   u"Olivia"_s};
}

QStringList SampleHcps::lastNames()
{
    return {u"Bélanger"_s,  u"Côté"_s,       u"Gagné"_s,   u"Lévesque"_s, u"Bérubé"_s,
            u"Pépin"_s,     u"Thériault"_s,  u"Després"_s, u"Nguyen"_s,   u"Smith"_s,
            u"MacDonald"_s, u"Patel"_s,      u"Chen"_s,    u"Wilson"_s,   u"Tremblay"_s,
            u"Gauthier"_s,  u"Desrosiers"_s, u"Ämmälä"_s,  u"Zhou"_s,     u"Young"_s,
            u"Ivanova"_s,   u"Kowalski"_s,   u"Roy"_s};
}

void SampleHcps::insertHcps(ManagedObjectContext& context, int count, quint32 seed)
{
    const auto add = [&context] {
        return HealthCareProfessional(
            context.insertNewObject(HealthCareProfessional::entityName()));
    };
    // Each fixed row has its own threshold, so a count of 2 gives exactly the first two and a
    // count of zero or less gives none.
    if (count > 0) {
        HealthCareProfessional hcp = add();
        hcp.setShiptoaddressid(u"1001"_s);
        hcp.setIdentitymanagerid(u"IM-1001"_s);
        hcp.setFirstname(u"Hélène"_s);
        hcp.setLastname(u"Bélanger"_s);
        hcp.setTitle(u"Dr"_s);
        hcp.setGender(u"F"_s);
        hcp.setLanguage(u"French"_s);
        hcp.setSpecialty(u"Cardiologie"_s);
        hcp.setDepartment(u"204"_s);
        hcp.setFacility(u"Clinique du Plateau"_s);
        hcp.setSuite(u"12"_s);
        hcp.setAddress1(u"4200 rue Saint-Denis"_s);
        hcp.setAddress2(u"Bureau 300"_s);
        hcp.setCity(u"Montréal"_s);
        hcp.setProvince(u"QC"_s);
        hcp.setPostal(u"H2X 3K8"_s);
        hcp.setPhone(u"514-555-0147"_s);
        hcp.setFax(u"514-555-0148"_s);
        hcp.setEmail(u"h.belanger@example.org"_s);
        hcp.setStatus(u"Active"_s);
    }
    // The apostrophe in the name and the percent sign and underscore in the facility have special
    // meaning in SQL strings and LIKE patterns, so this row shows whether a search takes them
    // literally. Title, specialty and status stay unset.
    if (count > 1) {
        HealthCareProfessional hcp = add();
        hcp.setShiptoaddressid(u"2002"_s);
        hcp.setIdentitymanagerid(u"IM-2002"_s);
        hcp.setFirstname(u"Noah"_s);
        hcp.setLastname(u"O'Brien"_s);
        hcp.setGender(u"M"_s);
        hcp.setLanguage(u"English"_s);
        hcp.setFacility(u"100% Health_Centre"_s);
        hcp.setAddress1(u"12 Elgin Street"_s);
        hcp.setCity(u"Ottawa"_s);
        hcp.setProvince(u"ON"_s);
        hcp.setPostal(u"K1A 0B1"_s);
        hcp.setPhone(u"613-555-0199"_s);
        hcp.setEmail(u"obrien@example.org"_s);
    }
    if (count > 2) {
        // Ids only: every other value absent.
        HealthCareProfessional hcp = add();
        hcp.setShiptoaddressid(u"3003"_s);
        hcp.setIdentitymanagerid(u"IM-3003"_s);
    }
    // The fixed rows draw nothing from the generator. The same seed replays the same draws, so
    // adding, removing or moving a bounded() call below changes the values that follow it. A
    // larger count only appends rows and leaves the earlier ones as they were.
    QRandomGenerator random(seed);
    const QStringList firsts = firstNames();
    const QStringList lasts = lastNames();
    for (int i = 3; i < count; ++i) {
        HealthCareProfessional hcp = add();
        const Place& place = kPlaces[random.bounded(int(std::size(kPlaces)))];
        hcp.setShiptoaddressid(QString::number(10000 + i));
        // Halving i lets neighbours share this id while their ship-to ids differ: i = 4 and i = 5
        // both get IM-10002, with ship-to ids 10004 and 10005.
        hcp.setIdentitymanagerid(u"IM-"_s + QString::number(10000 + i / 2));
        hcp.setFirstname(firsts.at(random.bounded(int(firsts.size()))));
        hcp.setLastname(lasts.at(random.bounded(int(lasts.size()))));
        hcp.setGender(random.bounded(2) == 0 ? u"F"_s : u"M"_s);
        hcp.setLanguage(random.bounded(2) == 0 ? u"French"_s : u"English"_s);
        // About two in three get a facility, numbered 10 to 99. The number is drawn only when the
        // first draw passes, so the draws used per row vary.
        if (random.bounded(3) != 0)
            hcp.setFacility(u"Centre médical "_s + QString::number(random.bounded(90) + 10));
        hcp.setAddress1(QString::number(random.bounded(9000) + 100) +
                        u" boulevard René-Lévesque"_s);
        if (random.bounded(4) == 0)
            hcp.setAddress2(u"Suite "_s + QString::number(random.bounded(900) + 100));
        // About one in twelve gets a third address line, with a letter from A to F.
        if (random.bounded(12) == 0)
            hcp.setAddress3(u"Pavillon "_s + QChar(u'A' + random.bounded(6)));
        // The city must be decoded as UTF-8, because the é of Montréal takes two bytes and Latin-1
        // would turn it into two characters. Province and prefix are plain ASCII.
        hcp.setCity(QString::fromUtf8(place.city));
        hcp.setProvince(QLatin1String(place.province));
        hcp.setPostal(QLatin1String(place.postalPrefix) + u' ' +
                      QString::number(random.bounded(9)) + QChar(u'A' + random.bounded(26)) +
                      QString::number(random.bounded(9)));
        hcp.setPhone(u"514-555-"_s + QString::number(1000 + random.bounded(9000)));
        hcp.setEmail(u"hcp"_s + QString::number(i) + u"@example.org"_s);
        hcp.setStatus(u"Active"_s);
    }
}

void SampleHcps::insertPostalAreas(ManagedObjectContext& context)
{
    // The shipping days are kept as text, not numbers. T03 has an area here but no rows in
    // insertAllocations(), so an M5V address leads to a territory without allocations.
    const struct
    {
        const char* fsa;
        const char* territory;
        const char* ground;
        const char* air;
    } areas[] = {{"H2X", "T01", "2", "1"},
                 {"H3A", "T01", "4", "2"},
                 {"K1A", "T02", "3", "5"},
                 {"M5V", "T03", "6", "2"}};
    for (const auto& area : areas) {
        ManagedObject row = context.insertNewObject(u"TerritoryFSA"_s);
        row.setValue(u"fsa"_s, QLatin1String(area.fsa));
        row.setValue(u"territory_id"_s, QLatin1String(area.territory));
        row.setValue(u"fsaGrnShipDays"_s, QLatin1String(area.ground));
        row.setValue(u"fsaAirShipDays"_s, QLatin1String(area.air));
    }
}

void SampleHcps::insertAllocations(ManagedObjectContext& context)
{
    // Product 501 appears in both territories with different amounts, so a lookup needs the
    // territory as well as the product. Product 502 has nothing available although its order
    // maximum is 10.
    const struct
    {
        const char* territory;
        const char* territoryName;
        const char* product;
        const char* name;
        const char* description;
        qint64 available;
        qint64 orderMax;
    } rows[] = {
        {"T01", "Montréal-Centre", "501", "Arvelia", "10 mg comprimés", 12, 5},
        {"T01", "Montréal-Centre", "502", "Bexitrol", "250 mg capsules", 0, 10},
        {"T01", "Montréal-Centre", "503", "Cardiolex",
         "2 mg tablets, blister of 28, physician sample pack for hospital use only", 40, 20},
        {"T02", "Outaouais–Ottawa", "501", "Arvelia", "10 mg comprimés", 8, 4},
        {"T02", "Outaouais–Ottawa", "504", "Dermanyl", "crème 1 %", 25, 6},
    };
    for (const auto& r : rows) {
        ManagedObject row = context.insertNewObject(u"Allocation"_s);
        row.setValue(u"territoryid"_s, QLatin1String(r.territory));
        row.setValue(u"territoryname"_s, QString::fromUtf8(r.territoryName));
        row.setValue(u"productid"_s, QLatin1String(r.product));
        row.setValue(u"productname"_s, QString::fromUtf8(r.name));
        row.setValue(u"productdescription"_s, QString::fromUtf8(r.description));
        row.setValue(u"avail_allocation"_s, r.available);
        row.setValue(u"ordermax"_s, r.orderMax);
        // These last three values are the same in each row; only the available amount and the
        // order maximum vary.
        row.setValue(u"max_computed"_s, qint64(60));
        row.setValue(u"avail_inventory"_s, qint64(300));
        row.setValue(u"lowlevelquantity"_s, qint64(5));
    }
}

void SampleHcps::insertInventory(ManagedObjectContext& context)
{
    // The product ids match those in insertAllocations(). Product 501 has one lot with 14 and one
    // with 0, so its total rests on a single lot.
    const struct
    {
        const char* lot;
        const char* product;
        const char* name;
        qint64 quantity;
    } rows[] = {{"L2025-0001", "501", "Arvelia", 14},
                {"L2025-0002", "501", "Arvelia", 0},
                {"L2025-0107", "504", "Dermanyl", 9}};
    for (const auto& r : rows) {
        ManagedObject row = context.insertNewObject(u"RepInventory"_s);
        row.setValue(u"lotcode"_s, QLatin1String(r.lot));
        // Latin-1 is enough for the ASCII names in this table; an accented one would need
        // fromUtf8(), as in insertAllocations().
        row.setValue(u"productid"_s, QLatin1String(r.product));
        row.setValue(u"productname"_s, QLatin1String(r.name));
        row.setValue(u"qtyavailable"_s, r.quantity);
    }
}

bool SampleHcps::insertAll(ManagedObjectContext& context, int hcpCount)
{
    // The default seed applies here, so only the count changes the HCPs. The result reports the
    // save alone.
    insertHcps(context, hcpCount);
    insertPostalAreas(context);
    insertAllocations(context);
    insertInventory(context);
    return context.save();
}
