/*
 * Turns the generator's orders, territories and postal areas into the JSON replies of three report
 * services, and supplies figures for allocation and inventory replies. body() picks the service by
 * path; usage(), team() and orderDetails() build a fresh array from const data, so nothing is kept
 * between calls and the same input gives the same reply. The edge cases hang on position (second
 * product, last territory, n-th line, entry index), so reordering the data moves them to other
 * items. appendReportTerritories() runs its own entries through addAllocationFigures(), with
 * indexes chosen to miss the edge cases there.
 */
#include "ReportServices.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QLocale>
#include <QMap>
#include <QSet>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

// Compared whole, with letter case and without a leading slash. ServiceRequest::path keeps its
// slash, so that has to come off before a path is passed here.
const QString kUsage = u"Services/GetUsageReportData"_s;
const QString kTeam = u"Services/GetTeamReport"_s;
const QString kOrderDetails = u"Services/OrderDetailsByProductReport"_s;

// Orders of this year and of later ones count toward the current allocation. The "Allocation 2025"
// label in usage() is separate text and has to change along with this number.
constexpr int kAllocationYear = 2025;

QByteArray compact(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Year first and zero-padded, so the text order of the keys is also their order in time; usage()
// relies on this when it takes the last twelve keys of a QMap. An invalid date gives an empty key,
// which sorts first.
QString monthKey(const QDate& date)
{
    return date.toString(u"yyyy-MM"_s);
}

// Adds a first day so that the key parses as a full date. The English locale is fixed, so
// "2025-03" gives "March 2025" whatever the machine's language.
QString monthName(const QString& key)
{
    const QDate date = QDate::fromString(key + u"-01"_s, u"yyyy-MM-dd"_s);
    return QLocale(QLocale::English).toString(date, u"MMMM yyyy"_s);
}

// The sums for one product: total takes in order lines of any date, allocationYear only those from
// kAllocationYear on.
struct Usage
{
    qint64 total = 0;
    qint64 allocationYear = 0;
    QMap<QString, qint64> months; // "yyyy-MM" -> quantity
};

} // namespace

QStringList ReportServices::servicePaths()
{
    return {kUsage, kTeam, kOrderDetails};
}

bool ReportServices::isReportService(const QString& path)
{
    return servicePaths().contains(path);
}

// Only the order details read requestBody. An unknown path gives an empty array and no error, so a
// caller that must tell the two apart asks isReportService() first.
QByteArray ReportServices::body(const QString& path, const ReferenceData& data,
                                const QByteArray& requestBody)
{
    if (path == kUsage)
        return compact(usage(data));
    if (path == kTeam)
        return compact(team(data));
    if (path == kOrderDetails)
        return compact(orderDetails(data, requestBody));
    return "[]";
}

QJsonArray ReportServices::usage(const ReferenceData& data)
{
    // The hash has no stable order, so this list alone fixes the order of the reply, and with it
    // which product gets the null values and which one shows no months.
    QStringList order; // products as first ordered
    QHash<QString, Usage> usage;
    const auto add = [&](const QString& productId, qint64 quantity, const QDate& date) {
        // Has to come before usage[productId], which inserts a missing product and would make it
        // look already known.
        if (!usage.contains(productId))
            order.append(productId);
        Usage& u = usage[productId];
        u.total += quantity;
        if (date.year() >= kAllocationYear)
            u.allocationYear += quantity;
        u.months[monthKey(date)] += quantity;
    };
    for (const ReferenceData::Order& o : data.orders) {
        // The first 19 characters are "yyyy-MM-ddTHH:mm:ss"; cutting off fractions and zone keeps
        // the day as written, with no time zone conversion.
        const QDate date = QDateTime::fromString(o.created.left(19), Qt::ISODate).date();
        for (const ReferenceData::Line& line : o.lines)
            add(line.productId, line.quantity, date);
    }

    QJsonArray products;
    for (int i = 0; i < order.size(); ++i) {
        const QString& id = order.at(i);
        const Usage& u = usage.value(id);
        const ReferenceData::Product* product = data.product(id);
        QJsonArray months;
        // The last year's months with usage, oldest first; the last product shows none.
        if (i != order.size() - 1 || order.size() == 1) {
            // The keys are sorted, so the last twelve are the latest. With 15 months k starts at
            // 3; with 5 months qMax turns -7 into 0 and all five are shown. Months without orders
            // have no key, so the twelve can span more than a year.
            const QStringList keys = u.months.keys();
            for (qsizetype k = qMax<qsizetype>(0, keys.size() - 12); k < keys.size(); ++k)
                months.append(QJsonObject{{u"MonthName"_s, monthName(keys.at(k))},
                                          {u"MonthUsage"_s, u.months.value(keys.at(k))}});
        }
        // The second product ordered carries the null allocation values. With exactly two products
        // it is also the last one and shows no months either; with a single product neither case
        // appears.
        const bool nulls = i == 1;
        products.append(QJsonObject{
            {u"ProductName"_s, product ? product->name : id},
            {u"YTDusage"_s, u.total},
            {u"CurrentAllocationName"_s,
             nulls ? QJsonValue(QJsonValue::Null) : QJsonValue(u"Allocation 2025"_s)},
            {u"CurrentAllocationUsage"_s,
             nulls ? QJsonValue(QJsonValue::Null) : QJsonValue(u.allocationYear)},
            {u"MonthUsage"_s, months},
        });
    }
    return products;
}

QJsonArray ReportServices::team(const ReferenceData& data)
{
    struct Member
    {
        const char* name;
        const char* phone; // nullptr: no phone key
    };
    // Fixed members: a small initial sorts after every capital; two share a name.
    const QList<QList<Member>> members = {
        {{"Zoé Gagnon", "514-555-0142"},
         {"alain Bouchard", "514-555-0199"},
         {"Marc Roy", "514-555-0177"},
         {"Marc Roy", "418-555-0123"}},
        {{"Claire Dubé", nullptr}, {"Étienne Lavoie", "418-555-0156"}},
        {{"Priya Shah", "416-555-0110"}, {"daniel Wong", "416-555-0188"}},
        {{"Liam O'Connor", "604-555-0135"}},
    };
    QJsonArray territories;
    // The row of the members table is chosen by the territory's position, not its id. With three
    // territories, rows 0 and 1 are used and the third territory stays empty; territories past the
    // table are empty too.
    for (int t = 0; t < data.territories.size(); ++t) {
        QJsonArray list;
        // The signed-in representative leads the first territory, even when it is also the last
        // and gets no fixed members. Fax is present but null here, unlike a missing phone, which
        // has no key at all.
        if (t == 0)
            list.append(QJsonObject{{u"Name"_s, data.displayName},
                                    {u"Fax"_s, QJsonValue(QJsonValue::Null)},
                                    {u"Email"_s, QString(data.userName + u"@kestrova.example"_s)},
                                    {u"Phone"_s, u"514-555-0100"_s}});
        // The last territory has no members.
        if (t < members.size() && t != data.territories.size() - 1) {
            for (const Member& m : members.at(t)) {
                // The e-mail is derived from the name alone, so the two members of the same name
                // also share an e-mail and differ only by phone.
                QJsonObject member{
                    {u"Name"_s, QString::fromUtf8(m.name)},
                    {u"Fax"_s, u"514-555-0999"_s},
                    {u"Email"_s, QString(QString::fromUtf8(m.name).toLower().remove(u' ') +
                                         u"@kestrova.example"_s)}};
                if (m.phone != nullptr)
                    member.insert(u"Phone"_s, QString::fromUtf8(m.phone));
                list.append(member);
            }
        }
        territories.append(
            QJsonObject{{u"TerritoryName"_s, data.territories.at(t).name}, {u"Members"_s, list}});
    }
    return territories;
}

QJsonArray ReportServices::orderDetails(const ReferenceData& data, const QByteArray& requestBody)
{
    // A body that is not a JSON object, or a "prodId" that is not a string, ends up as an empty
    // set of ids, and the reply is then an empty array. The ids " A, B,," give A and B.
    const QJsonObject body = QJsonDocument::fromJson(requestBody).object();
    QSet<QString> wanted;
    for (const QString& id : body.value("prodId"_L1).toString().split(u',', Qt::SkipEmptyParts))
        wanted.insert(id.trimmed());
    // Maps the three-character start of a postal code to a territory name, built once so that each
    // order line needs only a lookup. If two areas share an fsa, the later one wins; an area whose
    // territory is unknown shows the territory id.
    QHash<QString, QString> territoryOfArea;
    for (const ReferenceData::PostalArea& area : data.postalAreas) {
        const ReferenceData::Territory* territory = data.territory(area.territoryId);
        territoryOfArea.insert(area.fsa, territory ? territory->name : area.territoryId);
    }
    QJsonArray lines;
    int n = 0;
    for (const ReferenceData::Order& order : data.orders) {
        // An order whose index lies past the end of the HCP list is still reported, with an empty
        // ship name and finder id and a default address.
        const ReferenceData::Hcp* hcp =
            order.hcpIndex < data.hcps.size() ? &data.hcps.at(order.hcpIndex) : nullptr;
        const ReferenceData::Address address = hcp ? hcp->address : ReferenceData::Address();
        for (const ReferenceData::Line& line : order.lines) {
            if (!wanted.contains(line.productId))
                continue;
            // Tested after the product filter, so only wanted lines count toward the limit.
            // Returning here leaves both loops at once with exactly lineLimit lines.
            if (lines.size() >= lineLimit)
                return lines;
            const ReferenceData::Product* product = data.product(line.productId);
            // Every seventh line names its facility in capitals; every fifth has no postal code.
            QString facility = address.facility;
            if (n % 7 == 3)
                facility = facility.toUpper();
            lines.append(QJsonObject{
                {u"DateCreated"_s, order.created.left(19)},
                {u"Reference"_s, QString(order.refprefix + order.reference)},
                {u"Territory"_s, territoryOfArea.value(address.postalCode.left(3))},
                {u"ProdCode"_s, product ? product->code : QString()},
                {u"ProdName"_s, product ? product->name : QString()},
                {u"ProdDesc"_s, product ? product->description : QString()},
                {u"QuantityOrdered"_s, line.quantity},
                {u"ShipName"_s,
                 hcp ? QString(hcp->title + u' ' + hcp->firstName + u' ' + hcp->lastName)
                     : QString()},
                {u"FinderID"_s, hcp ? hcp->phlId : QString()},
                {u"Status"_s, order.status},
                {u"DetailsAddressLine1"_s, address.line1},
                {u"DetailsAddressLine2"_s, address.line2},
                {u"DetailsAddressLine3"_s, address.line3},
                {u"DetailsCity"_s, address.city},
                {u"DetailsProvince"_s, address.province},
                {u"DetailsPostalcode"_s,
                 n % 5 == 2 ? QJsonValue(QJsonValue::Null) : QJsonValue(address.postalCode)},
                {u"DetailsFacilityName"_s, facility},
            });
            ++n;
        }
    }
    return lines;
}

// The index must not be negative: it picks both the edge case and, modulo 4, the form of
// HasAvailableInventory. Keys already in the entry are replaced.
void ReportServices::addAllocationFigures(QJsonObject& entry,
                                          const ReferenceData::Allocation& allocation, int index)
{
    // Works on copies, so the edge cases show in the reply while the stored allocation keeps its
    // amounts. OrderMax is held as a QJsonValue because one case has to be null.
    int available = allocation.available;
    QJsonValue orderMax = allocation.orderMax;
    // The first entries hold the edge cases; the others follow from the generated amounts.
    switch (index) {
    case 0:
        available = 0;
        break;
    case 1:
        available = -3;
        break;
    case 2:
        orderMax = QJsonValue(QJsonValue::Null);
        break;
    case 3:
        orderMax = 0;
        break;
    case 4:
        orderMax = -2;
        break;
    default:
        break;
    }
    // Taken after the override so that the figures agree with each other. With a maximum of 40 and
    // -3 available, used is 43 and the percentage 107.5, above one hundred.
    const int used = allocation.max - available;
    // One decimal, so most percentages are fractional.
    const double percentage =
        allocation.max > 0 ? std::round(1000.0 * used / allocation.max) / 10.0 : 0.0;
    const QJsonValue hasInventory[] = {true, false, 1, u"true"_s};
    entry.insert(u"AvailableAllocation"_s, available);
    entry.insert(u"OrderMax"_s, orderMax);
    entry.insert(u"TotalMax"_s, allocation.max);
    entry.insert(u"QuantityUsed"_s, used);
    entry.insert(u"PercentageUsed"_s, percentage);
    entry.insert(u"HasAvailableInventory"_s, hasInventory[index % 4]);
}

// Only the returned number is replaced; the lot itself is unchanged, so code that reads
// lot.quantity directly sees a different amount for indexes 2 and 3.
int ReportServices::lotQuantity(const ReferenceData::Lot& lot, int index)
{
    if (index == 2)
        return 0;
    if (index == 3)
        return -4;
    return lot.quantity;
}

void ReportServices::appendReportTerritories(QJsonArray& territories, const ReferenceData& data)
{
    territories.append(QJsonObject{
        {u"TerritoryId"_s, u"T90"_s},
        {u"Name"_s, u"Territoire en attente"_s},
        {u"AvailableOrderItems"_s, QJsonArray()},
        {u"Allocations"_s, QJsonArray()},
    });
    // first() needs a non-empty list. Without territories or order items only T90 is added.
    if (data.territories.isEmpty() || data.orderItems.isEmpty())
        return;
    // The first territory's name in capitals, with two of its orderable products.
    const QString name = data.territories.first().name.toUpper();
    QJsonArray available;
    QJsonArray allocations;
    const QStringList& ids = data.orderItems.first().orderableProductIds;
    // Takes at most two products; with fewer, T91 is still appended with shorter lists.
    for (qsizetype i = 0; i < ids.size() && i < 2; ++i) {
        const ReferenceData::Product* product = data.product(ids.at(i));
        available.append(QJsonObject{{u"ProductId"_s, ids.at(i)}});
        QJsonObject entry{
            {u"TerritoryId"_s, u"T91"_s},
            {u"EntityName"_s, name},
            {u"ProductId"_s, ids.at(i)},
            {u"ProductName"_s, product ? product->name : QString()},
            {u"ProductDescription"_s, product ? product->description : QString()},
            {u"Max"_s, 40},
            {u"AvailableInventory"_s, 60 + int(i)},
            {u"LowLevelQuantity"_s, product ? product->lowLevelQuantity : 0},
        };
        // Stands in for a generated allocation, with the amounts addAllocationFigures() reads. Its
        // maximum must match the "Max" written above, or the entry would contradict its own
        // "TotalMax".
        ReferenceData::Allocation figures;
        figures.max = 40;
        // The first product has 10 of 40 left, so 30 used and 75 percent; the second has 15 left,
        // so 25 used and 62.5 percent.
        figures.available = 10 + 5 * int(i);
        figures.orderMax = 6;
        // Indexes 5 and 6 pass the cases 0 to 4, so these amounts stay as set;
        // HasAvailableInventory becomes false and then 1.
        addAllocationFigures(entry, figures, 5 + int(i));
        allocations.append(entry);
    }
    territories.append(QJsonObject{
        {u"TerritoryId"_s, u"T91"_s},
        {u"Name"_s, name},
        {u"AvailableOrderItems"_s, available},
        {u"Allocations"_s, allocations},
    });
}

} // namespace devserver
