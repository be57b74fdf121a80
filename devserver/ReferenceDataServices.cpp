/*
 * Answers a set of reference service paths with JSON built from data that is generated per
 * representative. body() looks in a cache of ready bytes first; on a miss it fetches the
 * representative's data, runs the builder that belongs to the path and stores the result. Data and
 * bytes are both kept by user name, so they have to be dropped in step: reset() clears both, and
 * change() drops one user's bytes before handing out writable data. The builders only read the
 * data passed to them, joining orders, products and territories by index or id.
 */
#include "ReferenceDataServices.h"

#include "ReferenceDataGenerator.h"
#include "ReportServices.h"

#include <QJsonDocument>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

// Both servicePaths() and the chain in body() use these constants. They are matched as whole
// strings, case included and without a leading slash, so a path has to be brought to this form
// before it is looked up.
const QString kHcp = u"Services/GetActiveHcpsInARepsReach"_s;
const QString kOrder = u"Services/GetOrdersByRepId"_s;
const QString kProduct = u"Services/GetProductByUserId"_s;
const QString kAllocation = u"Services/GetAllocationByRepId"_s;
const QString kUser = u"Services/GetUserById"_s;
const QString kTerritory = u"Services/GetTerritoriesByUserId"_s;
const QString kPostalArea = u"Services/GetFSAByUserId"_s;
const QString kDisbursement = u"Services/GetDisbursementsByRepId"_s;
const QString kInventory = u"Services/GetRepInventoryByRepId"_s;

// Keeps the key in the reply with a JSON null when there is no text. This differs from leaving the
// key out, as the lot code and acknowledgement do, and from sending "", as the address fields do.
QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Products by id, for the names the lines and allocations repeat.
QHash<QString, const ReferenceData::Product*> productIndex(const ReferenceData& data)
{
    // The values point into data.products, so the index is good only while that list is unchanged;
    // each builder makes its own and drops it on return. If an id occurs twice, the later product
    // wins. Looking up an unknown id with value() gives a null pointer, which callers turn into
    // empty names.
    QHash<QString, const ReferenceData::Product*> index;
    for (const ReferenceData::Product& product : data.products)
        index.insert(product.id, &product);
    return index;
}

// Builds the lines of either kind of record. The flag picks the quantity key, QuantityDisbursed or
// quantityordered, and only disbursement lines can carry a LotCode. A line whose product is
// unknown is still sent, with its id and empty stored texts.
QJsonArray lineItems(const ReferenceData::Order& order, bool disbursement,
                     const QHash<QString, const ReferenceData::Product*>& products)
{
    QJsonArray lines;
    for (const ReferenceData::Line& line : order.lines) {
        const ReferenceData::Product* product = products.value(line.productId);
        QJsonObject item{
            {u"Orderid"_s, order.orderId},
            {u"ProductId"_s, line.productId},
            {u"Stored_Product_Name"_s, product ? product->name : QString()},
            {u"Stored_Product_Description"_s, product ? product->description : QString()},
            {u"Stored_Product_Code"_s, product ? product->code : QString()},
        };
        if (disbursement) {
            item.insert(u"QuantityDisbursed"_s, line.quantity);
            // A line without a lot code gets no LotCode key at all, rather than an empty text or a
            // null.
            if (!line.lotCode.isEmpty())
                item.insert(u"LotCode"_s, line.lotCode);
        } else {
            item.insert(u"quantityordered"_s, line.quantity);
        }
        lines.append(item);
    }
    return lines;
}

// What an order and a disbursement share: the ship-to and the references.
QJsonObject orderHead(const ReferenceData& data, const ReferenceData::Order& order)
{
    // A recorded order to a ship-to the data does not know has no HCP (index -1).
    const ReferenceData::Hcp* hcp = order.hcpIndex >= 0 && order.hcpIndex < data.hcps.size()
                                        ? &data.hcps.at(order.hcpIndex)
                                        : nullptr;
    // A copy rather than a reference, so that a record without an HCP can fall back to a default
    // address and the fields below need no further checks.
    const ReferenceData::Address address = hcp ? hcp->address : ReferenceData::Address();
    // The index picks one HCP record, which settles both the person and the ship-to address. The
    // reference goes out as a number only when the record is flagged for it: "1200" becomes 1200,
    // while a text that is not a number would become 0, so the flag belongs only on numeric
    // references.
    QJsonObject o{
        {u"orderId"_s, order.orderId},
        {u"reference"_s, order.referenceAsNumber ? QJsonValue(order.reference.toLongLong())
                                                 : QJsonValue(order.reference)},
        {u"refprefix"_s, order.refprefix},
        {u"shipping_addressid"_s, address.addressId},
        {u"HcpId"_s, hcp ? hcp->id : QString()},
        {u"shipping_facilityname"_s, address.facility},
        {u"shipping_firstname"_s, hcp ? hcp->firstName : QString()},
        {u"shipping_lastname"_s, hcp ? hcp->lastName : QString()},
        {u"shipping_line1"_s, address.line1},
        {u"shipping_line2"_s, address.line2},
        {u"shipping_line3"_s, address.line3},
        {u"shipping_postalcode"_s, address.postalCode},
        {u"shipping_city"_s, address.city},
        {u"shipping_provinces"_s, address.province},
        {u"shipping_phone"_s, address.phone},
        {u"shipping_phoneextension"_s, QString()},
        {u"FormNumber"_s, order.formNumber},
        {u"shipping_signature64"_s, u"c2lnbmVk"_s},
        {u"datecreated"_s, order.created},
        {u"datesigned"_s, textOrNull(order.signedAt)},
    };
    // Child order ids are kept as text but sent as numbers. With no children the key is still
    // there, holding an empty array.
    QJsonArray children;
    for (const QString& child : order.children)
        children.append(child.toLongLong());
    o.insert(u"ChildrenOrders"_s, children);
    return o;
}

// Two overloads are needed because a reply's root is either an array or an object, and
// QJsonDocument has a separate constructor for each. Both write the JSON without indentation or
// line breaks.
QByteArray compact(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Only keeps the seed and scale; nothing is generated until data() is first asked for a
// representative.
ReferenceDataServices::ReferenceDataServices(quint32 seed, const ReferenceData::Scale& scale)
    : m_seed(seed)
    , m_scale(scale)
{}

// A path added here also needs a branch in body(); without one it would count as a reference
// service but be answered with an empty array.
QStringList ReferenceDataServices::servicePaths()
{
    return {kHcp,       kOrder,      kProduct,      kAllocation, kUser,
            kTerritory, kPostalArea, kDisbursement, kInventory};
}

bool ReferenceDataServices::isReferenceService(const QString& path)
{
    return servicePaths().contains(path);
}

// Data and bytes go together, since bytes left behind would still be served after their data was
// gone. Edits made through change() are lost, and references handed out earlier by data() or
// change() must not be used afterwards. The next request generates again from the same seed and
// scale.
void ReferenceDataServices::reset()
{
    m_data.clear();
    m_bodies.clear();
}

// Generates on the first request and returns the stored data after that. The user name alone is
// the key: if a later call has the same user name but another id, display name or client id, it
// still gets the data made from the first call's values.
const ReferenceData& ReferenceDataServices::data(const Representative& representative)
{
    auto found = m_data.find(representative.userName);
    if (found == m_data.end()) {
        const ReferenceDataGenerator::Representative who{
            QString::number(representative.userId), representative.userName,
            representative.firstName + u' ' + representative.lastName, representative.clientId};
        found = m_data.insert(representative.userName,
                              ReferenceDataGenerator::generate(m_seed, m_scale, who));
    }
    return found.value();
}

// Gives write access to one representative's data. The cached bytes are dropped when this is
// called, not when the data is edited, so finish editing before the next body() call and don't
// keep the reference for later; otherwise body() would cache a reply that misses the later edits.
ReferenceData& ReferenceDataServices::change(const Representative& representative)
{
    // Called for its side effect: it makes sure the data exists. Without it, the operator[] below
    // would insert an empty record for a new user, and data() would then take that as already
    // generated.
    data(representative);
    // Drops the replies for all paths, because one edit can show in several of them; a product's
    // name, for instance, appears in the product, order, allocation, disbursement and inventory
    // replies.
    m_bodies.remove(representative.userName);
    return m_data[representative.userName];
}

QByteArray ReferenceDataServices::body(const QString& path, const Representative& representative)
{
    // Creates an empty cache for a new user. The reference stays good through the data() call
    // below, which touches m_data but not m_bodies.
    QHash<QString, QByteArray>& bodies = m_bodies[representative.userName];
    const auto cached = bodies.constFind(path);
    if (cached != bodies.cend())
        return cached.value();
    const ReferenceData& d = data(representative);
    QByteArray bytes;
    if (path == kHcp)
        bytes = compact(hcps(d));
    else if (path == kOrder)
        bytes = compact(orders(d));
    else if (path == kProduct)
        bytes = compact(products(d));
    else if (path == kAllocation)
        bytes = compact(allocation(d));
    else if (path == kUser)
        bytes = compact(user(d));
    else if (path == kTerritory)
        bytes = compact(territories(d));
    else if (path == kPostalArea)
        bytes = compact(postalAreas(d));
    else if (path == kDisbursement)
        bytes = compact(disbursements(d));
    else if (path == kInventory)
        bytes = compact(inventory(d));
    else
        bytes = "[]";
    // An unknown path is cached too, with its "[]".
    bodies.insert(path, bytes);
    return bytes;
}

// Sends one element per record, not per person: an HCP with three ship-to addresses is three
// records, told apart by AddressId.
QJsonArray ReferenceDataServices::hcps(const ReferenceData& data)
{
    QJsonArray array;
    for (const ReferenceData::Hcp& hcp : data.hcps) {
        const ReferenceData::Address& a = hcp.address;
        QJsonObject o{
            {u"Id"_s, hcp.id},
            {u"PHLID"_s, hcp.phlId},
            {u"AddressId"_s, a.addressId},
            {u"FirstName"_s, hcp.firstName},
            {u"LastName"_s, hcp.lastName},
            {u"Title"_s, hcp.title},
            {u"Gender"_s, hcp.gender},
            {u"Language"_s, hcp.language},
            {u"Specialty"_s, hcp.specialty},
            {u"Specialty2"_s, textOrNull(hcp.specialty2)},
            {u"Deparment"_s, a.department},
            {u"FacilityName"_s, a.facility},
            {u"Suite"_s, a.suite},
            {u"AddressLine1"_s, a.line1},
            {u"AddressLine2"_s, a.line2},
            {u"AddressLine3"_s, a.line3},
            {u"City"_s, a.city},
            {u"Province"_s, a.province},
            {u"PostalCode"_s, a.postalCode},
            {u"Phone"_s, a.phone},
            {u"Email"_s, hcp.email},
        };
        // Fax has three forms: a null, no key at all, or the text, which may be empty. The null
        // flag is tested first, so it wins if both flags are set.
        if (hcp.faxNull)
            o.insert(u"Fax"_s, QJsonValue(QJsonValue::Null));
        else if (!hcp.faxMissing)
            o.insert(u"Fax"_s, a.fax);
        array.append(o);
    }
    return array;
}

// Adds to the shared head what only orders have: carrier, tracking, status, contact details and
// parent.
QJsonArray ReferenceDataServices::orders(const ReferenceData& data)
{
    const auto index = productIndex(data);
    QJsonArray array;
    for (const ReferenceData::Order& order : data.orders) {
        QJsonObject o = orderHead(data, order);
        const ReferenceData::Hcp* hcp =
            order.hcpIndex < data.hcps.size() ? &data.hcps.at(order.hcpIndex) : nullptr;
        o.insert(u"shipping_instructions"_s, order.instructions);
        o.insert(u"shipping_carrierType"_s, order.carrier);
        o.insert(u"shipping_trackingnumber"_s, order.trackingNumber);
        // Left out when empty, whereas the signature request, status reason and ship date below
        // stay in the reply as null.
        if (!order.acknowledgement.isEmpty())
            o.insert(u"ShipAcknowledgementType"_s, order.acknowledgement);
        o.insert(u"SignatureRequestType"_s, textOrNull(order.signatureRequest));
        if (order.sent) {
            // An order taken from a request comes back with what the request sent.
            o.insert(u"shipping_email"_s, order.sent->email);
            // Replaces the phone orderHead() took from the HCP's address, since insert()
            // overwrites an existing key.
            o.insert(u"shipping_phone"_s, order.sent->phone);
            o.insert(u"shipping_fax"_s, order.sent->fax);
            o.insert(u"ScheduledOrderTimes"_s, order.sent->scheduledTimes);
            o.insert(u"ScheduledOrderMonths"_s, order.sent->scheduledMonths);
            o.insert(u"RelatedOrders"_s, order.sent->relatedOrders);
        } else {
            // The phone from orderHead() stands here. The fax is sent as plain text; the flags for
            // a null or missing fax shape only the HCP reply.
            o.insert(u"shipping_email"_s, hcp ? hcp->email : QString());
            o.insert(u"shipping_fax"_s, hcp ? hcp->address.fax : QString());
        }
        o.insert(u"status"_s, order.status);
        o.insert(u"statusReason"_s, textOrNull(order.statusReason));
        o.insert(u"dateshipped"_s, textOrNull(order.shipped));
        // Sent as a number like the child ids, or as null for an order without a parent.
        o.insert(u"ParentOrderNumber"_s, order.parent.isEmpty()
                                             ? QJsonValue(QJsonValue::Null)
                                             : QJsonValue(order.parent.toLongLong()));
        o.insert(u"orderLineItems"_s, lineItems(order, false, index));
        array.append(o);
    }
    return array;
}

// Disbursements are kept in the same type as orders, but only the shared head and the lines are
// sent, so carrier, status or tracking set on one never reach the reply.
QJsonArray ReferenceDataServices::disbursements(const ReferenceData& data)
{
    const auto index = productIndex(data);
    QJsonArray array;
    for (const ReferenceData::Order& disbursement : data.disbursements) {
        QJsonObject o = orderHead(data, disbursement);
        o.insert(u"orderLineItems"_s, lineItems(disbursement, true, index));
        array.append(o);
    }
    return array;
}

QJsonArray ReferenceDataServices::products(const ReferenceData& data)
{
    QJsonArray array;
    for (const ReferenceData::Product& p : data.products)
        array.append(QJsonObject{
            {u"Id"_s, p.id},
            {u"Code"_s, p.code},
            {u"Name"_s, p.name},
            {u"Description"_s, p.description},
            {u"LowLevelQuantity"_s, p.lowLevelQuantity},
            {u"Type"_s, p.type},
            {u"Status"_s, p.status},
            {u"UnitMultiplier"_s, p.unitMultiplier},
        });
    return array;
}

// Builds the whole allocation, or just one territory's part when onlyTerritory is given; an id
// that matches nothing gives an empty Territories array. body() caches only the whole form.
QJsonObject ReferenceDataServices::allocation(const ReferenceData& data,
                                              const QString& onlyTerritory)
{
    const auto index = productIndex(data);
    QJsonArray territories;
    // The order items decide which territories this loop sends and in what order. An allocation
    // whose territory has no entry here is not picked up by the loop.
    for (const ReferenceData::TerritoryItems& items : data.orderItems) {
        if (!onlyTerritory.isEmpty() && items.territoryId != onlyTerritory)
            continue;
        const ReferenceData::Territory* territory = data.territory(items.territoryId);
        QJsonArray available;
        // The one id equal to numericProductId goes out as a JSON number, the others as text, so a
        // client has to accept both forms.
        for (const QString& id : items.orderableProductIds)
            available.append(QJsonObject{{u"ProductId"_s, id == items.numericProductId
                                                              ? QJsonValue(id.toLongLong())
                                                              : QJsonValue(id)}});
        QJsonArray allocations;
        // Walks the full list and skips other territories, so i is the position among all
        // allocations. An entry at position 12 passes 12 to the report figures even if it is the
        // first of its territory, and it passes the same 12 whether or not the reply is limited to
        // one territory.
        for (qsizetype i = 0; i < data.allocations.size(); ++i) {
            const ReferenceData::Allocation& a = data.allocations.at(i);
            if (a.territoryId != items.territoryId)
                continue;
            const ReferenceData::Product* product = index.value(a.productId);
            QJsonObject entry{
                {u"TerritoryId"_s, a.territoryId},
                {u"EntityName"_s, territory ? territory->name : QString()},
                {u"ProductId"_s, a.productId},
                {u"ProductName"_s, product ? product->name : QString()},
                {u"ProductDescription"_s, product ? product->description : QString()},
                {u"Max"_s, a.max},
                {u"AvailableAllocation"_s, a.available},
                {u"AvailableInventory"_s, a.inventory},
                {u"LowLevelQuantity"_s, a.lowLevel},
                {u"OrderMax"_s, a.orderMax},
            };
            // The figures the dashboard and the territory allocation report read.
            ReportServices::addAllocationFigures(entry, a, int(i));
            allocations.append(entry);
        }
        territories.append(QJsonObject{
            {u"TerritoryId"_s, items.territoryId},
            {u"Name"_s, territory ? territory->name : QString()},
            {u"AvailableOrderItems"_s, available},
            {u"Allocations"_s, allocations},
        });
    }
    // The whole reply (not one HCP's territory) also holds the reports' edge cases.
    if (onlyTerritory.isEmpty())
        ReportServices::appendReportTerritories(territories, data);
    // The name, dates and year are fixed texts that do not follow the clock or the seed; only the
    // ids and territories come from the data.
    return QJsonObject{
        {u"Id"_s, data.allocationId},
        {u"ClientId"_s, data.clientId},
        {u"Name"_s, u"Allocation 2025"_s},
        {u"Description"_s, u"Allocation annuelle – annual allocation"_s},
        {u"DateStart"_s, u"Wed, 1 Jan 2025 00:00:00 GMT"_s},
        {u"DateEnd"_s, u"Wed, 31 Dec 2025 23:59:59 GMT"_s},
        {u"Inactive"_s, 0},
        {u"Year"_s, u"2025"_s},
        {u"Territories"_s, territories},
    };
}

// The reply is a single object, not an array with one element.
QJsonObject ReferenceDataServices::user(const ReferenceData& data)
{
    return QJsonObject{
        {u"Id"_s, data.userId},
        {u"Name"_s, data.displayName},
        {u"UserName"_s, data.userName},
        {u"ClientId"_s, data.clientId},
    };
}

QJsonArray ReferenceDataServices::territories(const ReferenceData& data)
{
    QJsonArray array;
    for (const ReferenceData::Territory& t : data.territories)
        array.append(
            QJsonObject{{u"Id"_s, t.id}, {u"Name"_s, t.name}, {u"Province"_s, t.province}});
    return array;
}

QJsonArray ReferenceDataServices::postalAreas(const ReferenceData& data)
{
    QJsonArray array;
    for (const ReferenceData::PostalArea& a : data.postalAreas)
        array.append(QJsonObject{
            {u"FSA"_s, a.fsa},
            {u"FSAGrnShipDays"_s, a.groundDays},
            {u"FSAAirShipDays"_s, a.airDays},
            {u"TerritoryId"_s, a.territoryId},
        });
    return array;
}

// One element per lot, so a product with several lots appears several times. The quantity comes
// from ReportServices::lotQuantity(), which is also given the lot's position in the list, so the
// order of the lots is part of its input.
QJsonArray ReferenceDataServices::inventory(const ReferenceData& data)
{
    const auto index = productIndex(data);
    QJsonArray array;
    for (qsizetype i = 0; i < data.lots.size(); ++i) {
        const ReferenceData::Lot& lot = data.lots.at(i);
        const ReferenceData::Product* product = index.value(lot.productId);
        array.append(QJsonObject{
            {u"LotCode"_s, lot.lotCode},
            {u"ProductId"_s, lot.productId},
            {u"QtyAvailable"_s, ReportServices::lotQuantity(lot, int(i))},
            {u"ProductName"_s, product ? product->name : QString()},
        });
    }
    return array;
}

} // namespace devserver
