/*
 * Builds order lines whose fields all follow from the line's index by remainders and divisions, so
 * the same count gives the same data on each run. replyElements() makes the JSON objects, and
 * records() passes each one through the report's own conversion before sorting the whole list.
 */
#include "support/SampleFacilityRecords.h"

#include <QDate>
#include <QJsonObject>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
const QStringList g_facilities = {u"Clinique Beaumont"_s,         u"Harbour View Medical"_s,
                                  u"Hôpital Sainte-Anne"_s,       u"Lakeside Family Practice"_s,
                                  u"North Ridge Health Centre"_s, u"Westbrook Clinic"_s};
const QStringList g_products = {u"Abrexa 20 mg"_s, u"Cardiol XR"_s, u"Dermaquell Cream"_s,
                                u"Lumivex 5 mg"_s, u"Zentoril 10 mg"_s};
const QStringList g_statuses = {u"Shipped"_s, u"OnHold"_s, u"Active"_s, u"Cancelled"_s};
// Paired by position with g_provinces: both are read with the same index, so a city added here
// needs its province there.
const QStringList g_cities = {u"Montréal"_s, u"Halifax"_s, u"Toronto"_s, u"Calgary"_s};
const QStringList g_provinces = {u"QC"_s, u"NS"_s, u"ON"_s, u"AB"_s};
} // namespace

QJsonArray SampleFacilityRecords::replyElements(int count)
{
    QJsonArray elements;
    for (int r = 0; r < count; ++r) {
        // 7 leaves 1 when divided by the six names, so f walks them in order: r = 8 gives 56 % 6 =
        // 2, Hôpital Sainte-Anne.
        const int f = (r * 7) % int(g_facilities.size());
        // The product changes after three lines: r = 8 gives 2, Dermaquell Cream.
        const int p = (r / 3) % int(g_products.size());
        const int place = f % int(g_cities.size());
        // The reply's own spellings, numbers where the server sends numbers.
        QJsonObject line;
        line.insert(u"DetailsFacilityName"_s, g_facilities.at(f));
        line.insert(u"ProdName"_s, g_products.at(p));
        // The dates wrap after 365 lines; 2024 is a leap year, so the last one is December 30.
        line.insert(u"DateCreated"_s, QDate(2024, 1, 1).addDays(r % 365).toString(u"yyyy-MM-dd"_s));
        line.insert(u"Reference"_s, 40000 + r);
        line.insert(u"Territory"_s, u"Territory %1"_s.arg(1 + f % 3));
        line.insert(u"ProdCode"_s, u"PC-%1"_s.arg(100 + p));
        line.insert(u"ProdDesc"_s, QString(g_products.at(p) + u" sample pack"_s));
        line.insert(u"QuantityOrdered"_s, 1 + r % 12);
        line.insert(u"ShipName"_s, u"Dr. Rep %1"_s.arg(r % 40));
        line.insert(u"FinderID"_s, QString::number(9000 + f));
        line.insert(u"Status"_s, g_statuses.at(r % g_statuses.size()));
        line.insert(u"DetailsAddressLine1"_s, u"%1 Main Street"_s.arg(10 + r % 90));
        // The key is present in each line, holding a JSON null in three of four.
        line.insert(u"DetailsAddressLine2"_s,
                    r % 4 == 0 ? QJsonValue(u"Suite 200"_s) : QJsonValue(QJsonValue::Null));
        line.insert(u"DetailsAddressLine3"_s, QJsonValue(QJsonValue::Null));
        line.insert(u"DetailsCity"_s, g_cities.at(place));
        line.insert(u"DetailsProvince"_s, g_provinces.at(place));
        line.insert(u"DetailsPostalcode"_s, u"H2X 1Y%1"_s.arg(r % 10));
        elements.append(line);
    }
    return elements;
}

QList<FacilityReport::Record> SampleFacilityRecords::records(int count)
{
    QList<FacilityReport::Record> records;
    const QJsonArray elements = replyElements(count);
    records.reserve(elements.size());
    for (const QJsonValue& element : elements)
        records.append(FacilityReport::record(element.toObject()));
    FacilityReport::sort(records);
    return records;
}
