/*
 * Turns service replies into the text of the orders grid, working on its arguments alone.
 * productIds collects ids from the allocation reply, requestBody joins them for the report call,
 * and records reads that call's reply, builds one record per object and sorts them. kColumns ties
 * it together: record() fills the fields from it and fieldOf finds them by column, so a field is
 * stored and shown under the same name.
 */
#include "reports/FacilityReport.h"

#include "net/ServiceRequest.h"
#include "reports/ReportRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// recordKey is the name a value is stored under, replyKey the name the service sends it by. They
// differ in a few places, such as ProductName and ProdName.
struct Field
{
    const char* recordKey;
    const char* replyKey;
};

// The record's 17 shown fields by grid column.
constexpr Field kColumns[FacilityReport::columnCount] = {
    {"DetailsFacilityName", "DetailsFacilityName"},
    {"ProductName", "ProdName"},
    {"DateCreated", "DateCreated"},
    {"Reference", "Reference"},
    {"Territory", "Territory"},
    {"ProductCode", "ProdCode"},
    {"ProductDesc", "ProdDesc"},
    {"QtyOrdered", "QuantityOrdered"},
    {"ShipName", "ShipName"},
    {"FinderID", "FinderID"},
    {"Status", "Status"},
    {"DetailsAddressLine1", "DetailsAddressLine1"},
    {"DetailsAddressLine2", "DetailsAddressLine2"},
    {"DetailsAddressLine3", "DetailsAddressLine3"},
    {"DetailsCity", "DetailsCity"},
    {"DetailsProvince", "DetailsProvince"},
    {"DetailsPostalCode", "DetailsPostalcode"},
};

// Kept in the order of kColumns, since heading and value meet by index alone: index 9 puts "Client
// ID" above FinderID. The texts are lookup keys, so a changed spelling must change in the
// translations too.
constexpr const char* kHeaderKeys[FacilityReport::columnCount] = {
    "Facility Name",
    "Product Name",
    "Date Created",
    "Reference",
    "Territory Name",
    "Product Code",
    "Product Desc",
    "Qty Ordered",
    "ShipName",
    "Client ID",
    "Status",
    "Shippping Address1",
    "Shippping Address2",
    "Shippping Address3",
    "Shippping City",
    "Shippping Province",
    "Shipping Postal Code",
};

} // namespace

FacilityReport::Ids FacilityReport::productIds(const NetworkResult& result)
{
    const JsonReply reply = JsonReply::judge(result);
    switch (reply.outcome()) {
    case JsonReply::Outcome::NoReply:
        return {IdsOutcome::NoReply, {}};
    case JsonReply::Outcome::EndedSession:
    case JsonReply::Outcome::Empty:
        return {IdsOutcome::EndedSession, {}};
    case JsonReply::Outcome::Data:
        break;
    }
    Ids ids{IdsOutcome::Ids, {}};
    // A missing or differently typed value reads as an empty array, so a reply without territories
    // still counts as Ids, with an empty list.
    const QJsonArray territories = reply.object().value("Territories"_L1).toArray();
    for (const QJsonValue& territory : territories) {
        for (const QJsonValue& item :
             territory.toObject().value("AvailableOrderItems"_L1).toArray()) {
            if (!item.isObject())
                continue;
            const QJsonValue id = item.toObject().value("ProductId"_L1);
            // Only a text or a number has a plain text form to send.
            if (id.isString() || id.isDouble())
                ids.ids.append(ReportRows::textOf(id));
        }
    }
    return ids;
}

QByteArray FacilityReport::requestBody(const std::optional<QStringList>& ids)
{
    // The ids 12 and 34 become "12,34". An empty list gives the same body as no list.
    const QString joined = ids ? ids->join(u',') : QString();
    return ServiceRequest::jsonBody(QJsonObject{{u"prodId"_s, joined}},
                                    ServiceRequest::JsonLayout::Indented);
}

FacilityReport::Report FacilityReport::records(const NetworkResult& result)
{
    // Tested before the status: a failed call without status 200 would otherwise come out as
    // NotShown and lose its error message.
    if (result.hasTransportError())
        return {ReportOutcome::NoContact, {}};
    if (result.httpStatus != 200)
        return {ReportOutcome::NotShown, {}};
    // The outcome is Records from here on, so a body that cannot be parsed gives an empty report,
    // not an error.
    Report report{ReportOutcome::Records, {}};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(result.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return report;
    const QJsonArray elements = document.array();
    report.records.reserve(elements.size());
    for (const QJsonValue& element : elements) {
        // Elements that are not objects are dropped: a list of one object and the number 5 gives
        // one record.
        if (element.isObject())
            report.records.append(record(element.toObject()));
    }
    sort(report.records);
    return report;
}

FacilityReport::Record FacilityReport::record(const QJsonObject& element)
{
    // The type field is the 18th beside the 17 columns. Values absent from the reply are stored as
    // empty text, so every record has all the keys.
    Record record{{u"type"_s, u"_Level1"_s}};
    for (const Field& field : kColumns)
        record.insert(QLatin1String(field.recordKey),
                      ReportRows::textOf(element.value(QLatin1String(field.replyKey))));
    return record;
}

void FacilityReport::sort(QList<Record>& records)
{
    const QString facility = u"DetailsFacilityName"_s;
    const QString product = u"ProductName"_s;
    const QString created = u"DateCreated"_s;
    // Names differing only in case tie, and the next key decides. Records equal in all three keys
    // keep the reply's order, because the sort is stable.
    std::stable_sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
        int order = QString::compare(a.value(facility), b.value(facility), Qt::CaseInsensitive);
        if (order != 0)
            return order < 0;
        order = QString::compare(a.value(product), b.value(product), Qt::CaseInsensitive);
        if (order != 0)
            return order < 0;
        // The sign is turned round to put the greater text first. That means newest first only for
        // date texts that sort in time order, such as year-first ones.
        return QString::compare(a.value(created), b.value(created), Qt::CaseInsensitive) > 0;
    });
}

QStringList FacilityReport::headerKeys()
{
    QStringList keys;
    for (const char* key : kHeaderKeys)
        keys.append(QLatin1String(key));
    return keys;
}

QString FacilityReport::fieldOf(int column)
{
    // An index outside 0 to 16 gives an empty field name, which no record holds, so cellText
    // returns empty text for it, or blanks alone in column 0's case never arising.
    if (column < 0 || column >= columnCount)
        return {};
    return QLatin1String(kColumns[column].recordKey);
}

QString FacilityReport::cellText(const Record& record, int column)
{
    const QString value = record.value(fieldOf(column));
    // The blanks are added only for showing, so sorting compares the bare names. A missing name
    // still gives the three blanks.
    return column == 0 ? u"   "_s + value : value;
}
