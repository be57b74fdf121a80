/*
 * Turns order and disbursement records into Order rows with their OrderLineItem rows. popOrderData
 * and popDisbData read a data set and hand its records to the matching import, which deletes
 * earlier copies, inserts the new rows and saves. The mapping functions are templates over a sink,
 * so the fill functions set single managed objects by the same rules by which OrderRows writes in
 * bulk. Disbursements belong after the orders of the same load, because LoadReport::ordersReplaced
 * tells them whether the old copies are already gone. Field enums, key lists and name tables are
 * tied together by position alone.
 */
#include "sync/OrderImporter.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextFolding.h"
#include "platform/foundation/ValueText.h"
#include "platform/store/BulkRowWriter.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/OrderVocabulary.h"
#include "sync/DataSetRecords.h"
#include "sync/ImportFrame.h"
#include "sync/LoadReport.h"
#include "sync/OrderDates.h"
#include "sync/RecordReader.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kBlank = u" "_s;

// The keys read from an order or disbursement record, by slot.
enum Field {
    // The order is that of the keys in orderReader(). Up to fStatusReason (20) each slot also has
    // the number of its OrderAttribute, so that one loop index serves both; a slot added in that
    // stretch must be added to both enums.
    fOrderId,
    fRefprefix,
    fFacility,
    fFirstName,
    fLastName,
    fLine1,
    fLine2,
    fLine3,
    fPostalCode,
    fCity,
    fProvinces,
    fPhone,
    fPhoneExtension,
    fFormNumber,
    fSignature,
    fInstructions,
    fCarrierType,
    fEmail,
    fFax,
    fStatus,
    fStatusReason,
    fReference,
    fDateCreated,
    fDateSigned,
    fDateShipped,
    fTrackingNumber,
    fAcknowledgement,
    fSignatureRequest,
    fParent,
    fChildren,
    fLines,
};

RecordReader orderReader()
{
    // A key's position is its slot in Field. A key inserted here without its enumerator at the
    // same place would shift all later fields to the wrong key.
    return RecordReader{"orderId",
                        "refprefix",
                        "shipping_facilityname",
                        "shipping_firstname",
                        "shipping_lastname",
                        "shipping_line1",
                        "shipping_line2",
                        "shipping_line3",
                        "shipping_postalcode",
                        "shipping_city",
                        "shipping_provinces",
                        "shipping_phone",
                        "shipping_phoneextension",
                        "FormNumber",
                        "shipping_signature64",
                        "shipping_instructions",
                        "shipping_carrierType",
                        "shipping_email",
                        "shipping_fax",
                        "status",
                        "statusReason",
                        "reference",
                        "datecreated",
                        "datesigned",
                        "dateshipped",
                        "shipping_trackingnumber",
                        "ShipAcknowledgementType",
                        "SignatureRequestType",
                        "ParentOrderNumber",
                        "ChildrenOrders",
                        "orderLineItems"};
}

// The Order attributes the importers set, by position.
enum OrderAttribute {
    aOrderId,
    aRefprefix,
    aFacility,
    aFirstName,
    aLastName,
    aLine1,
    aLine2,
    aLine3,
    aPostalCode,
    aCity,
    aProvince,
    aPhone,
    aPhoneExtension,
    aFormNumber,
    aSignature,
    aInstructions,
    aShippingType,
    aEmail,
    aFax,
    aStatus,
    aStatusReason,
    aReference,
    aDateCreated,
    aDateSigned,
    aDateShipped,
    aTrackingNumbers,
    aAcknowledgement,
    aSignatureRequest,
    aRelatedOrders,
    // Stays last: it sizes the name table and the column array, 29 with the present list.
    orderAttributeCount
};

// In the order of OrderAttribute. The array size catches a name too many, but not two swapped or
// one too few: a short list compiles and ends in null pointers.
constexpr std::array<const char*, orderAttributeCount> kOrderAttributes = {
    "orderid",
    "refprefix",
    "shipping_facilityname",
    "shipping_firstname",
    "shipping_lastname",
    "shipping_addressline1",
    "shipping_addressline2",
    "shipping_addressline3",
    "shipping_postalcode",
    "shipping_city",
    "shipping_province",
    "shipping_phone",
    "shipping_phoneextension",
    "formnumber",
    "signature",
    "shipping_instructions",
    "shipping_type",
    "shipping_email",
    "shipping_fax",
    "status",
    "statusreason",
    "reference",
    "datecreated",
    "datesigned",
    "dateshipped",
    "trackingnumbers",
    "ship_acknowledgement_type",
    "signature_request_type",
    "related_orders",
};

// Taken as sent by both kinds of record: the attribute and field share the position.
constexpr int kSharedAsSent = aSignature + 1;
// Orders only, also as sent and at the same positions.
constexpr int kOrderAsSentEnd = aStatusReason + 1;

// Slots in the order of the keys in lineReader(). lOrderId to lCode (0 to 4) equal bOrderId to
// bCode, which mapLine counts on; after that the enums part, since lQuantity and lDisbursed both
// feed bQuantity.
enum LineField { lOrderId, lProductId, lName, lDescription, lCode, lQuantity, lDisbursed, lLot };

RecordReader lineReader()
{
    return RecordReader{"Orderid",
                        "ProductId",
                        "Stored_Product_Name",
                        "Stored_Product_Description",
                        "Stored_Product_Code",
                        "quantityordered",
                        "QuantityDisbursed",
                        "LotCode"};
}

// bDateCreated has no field in the record; OrderRows::insert sets it to the time of the import.
enum LineAttribute {
    bOrderId,
    bProductId,
    bName,
    bDescription,
    bCode,
    bQuantity,
    bLot,
    bDateCreated,
    lineAttributeCount
};

constexpr std::array<const char*, lineAttributeCount> kLineAttributes = {
    "orderid",
    "productid",
    "stored_product_name",
    "stored_product_description",
    "stored_product_code",
    "quantityordered",
    "productlotnumber",
    "datecreated"};

// Where a mapped value goes: a record of the context (by name), or the next row of a bulk
// writer (by the position it looked up once). put() stores a value as sent, or nothing for a
// value that has none (null, missing, an array or object).
class ObjectSink
{
public:
    // The object, the name table and the zone are held by address and must outlive the sink.
    ObjectSink(ManagedObject& object, const char* const* names, const QTimeZone& zone)
        : m_object(object)
        , m_names(names)
        , m_zone(zone)
    {}
    void set(int attribute, const QVariant& value)
    {
        m_object.setValue(QLatin1String(m_names[attribute]), value);
    }
    // Without a value the attribute is left untouched, so an object that already holds one keeps
    // it.
    void put(int attribute, const RecordValue& value)
    {
        const QVariant sent = value.asSent();
        if (sent.isValid())
            set(attribute, sent);
    }
    void putDate(int attribute, const RecordValue& value)
    {
        const QDateTime date = value.orderDate(m_zone);
        if (date.isValid())
            set(attribute, date);
    }

private:
    ManagedObject& m_object;
    const char* const* m_names;
    const QTimeZone& m_zone;
};

// Offers the same set, put and putDate as ObjectSink, so the mapping templates accept either.
// Attribute numbers go through m_columns to the writer's own positions.
class RowSink
{
public:
    RowSink(BulkRowWriter& writer, const int* columns, OrderDates& dates)
        : m_writer(writer)
        , m_columns(columns)
        , m_dates(dates)
    {}
    void set(int attribute, const QVariant& value)
    {
        m_writer.setValue(m_columns[attribute], value);
    }
    void put(int attribute, const RecordValue& value)
    {
        // A text read from the file's text is stored from its bytes, not converted twice.
        if (value.isUtf8Text()) {
            m_writer.setUtf8(m_columns[attribute], value.utf8());
            return;
        }
        const QVariant sent = value.asSent();
        if (sent.isValid())
            set(attribute, sent);
    }
    void putDate(int attribute, const RecordValue& value)
    {
        // Stored as the store keeps every date: milliseconds since 1970 UTC.
        if (value.isUtf8Text()) {
            // A text that is no order date writes nothing and does not go on to the way below,
            // which would only read it by the same format again.
            if (const std::optional<qint64> msecs = m_dates.msecs(value.utf8()))
                m_writer.setValue(m_columns[attribute], *msecs);
            return;
        }
        const QDateTime date = value.orderDate(m_dates.zone());
        if (date.isValid())
            set(attribute, date);
    }

private:
    BulkRowWriter& m_writer;
    const int* m_columns;
    OrderDates& m_dates;
};

// The part common to orders and disbursements. The loop covers slots 0 to 14, fOrderId to
// fSignature.
template<typename Sink> void mapShared(Sink& order, const RecordReader& record)
{
    for (int key = 0; key < kSharedAsSent; ++key)
        order.put(key, record[key]);
    // A reference sent as a number is stored as text: 4711 becomes "4711".
    const QVariant reference = record[fReference].asText();
    if (reference.isValid())
        order.set(aReference, reference);
    order.putDate(aDateCreated, record[fDateCreated]);
    order.putDate(aDateSigned, record[fDateSigned]);
}

// The text of one related-order number as "%@" writes it.
QString numberText(const QJsonValue& value)
{
    return ValueText::jsonText(value).value_or(QString());
}

// The two parts are independent of each other. With untranslated words, parent 12 and children 13
// and 14 give "PARENT: 12 CHILDS: 13, 14". An empty children array adds no heading, and with
// neither part the text is empty.
QString relatedOrdersText(const RecordValue& parent, const RecordValue& children,
                          const OrderImporter::Shared& shared)
{
    QString text;
    if (!parent.isNullOrMissing())
        text += shared.parent + numberText(parent.toJson()) + shared.blank;
    if (children.isNonEmptyArray())
        text += shared.children + children.elementTexts();
    return text;
}

// Adds to mapShared what only orders carry. The loop takes slots 15 to 20, fInstructions to
// fStatusReason; the attributes after it each need a rule of their own.
template<typename Sink>
void mapOrder(Sink& order, const RecordReader& record, const OrderImporter::Shared& shared)
{
    mapShared(order, record);
    for (int key = kSharedAsSent; key < kOrderAsSentEnd; ++key)
        order.put(key, record[key]);
    // Air shipments carry no tracking numbers here; the comparison is exact.
    if (!record[fCarrierType].isText("Air"))
        order.put(aTrackingNumbers, record[fTrackingNumber]);
    // Unlike the attributes above, these two get an empty text when the record has no value for
    // them.
    for (const auto& [attribute, field] : {std::pair{aAcknowledgement, fAcknowledgement},
                                           std::pair{aSignatureRequest, fSignatureRequest}}) {
        const RecordValue& value = record[field];
        if (value.asSent().isValid())
            order.put(attribute, value);
        else
            order.set(attribute, QString(u""_s));
    }
    order.putDate(aDateShipped, record[fDateShipped]);
    order.set(aRelatedOrders, relatedOrdersText(record[fParent], record[fChildren], shared));
}

// The record's own status is ignored in favour of the fixed one, by which importDisbursements
// finds these rows again. Instructions, carrier, email, fax, shipping date, tracking number and
// parent are not taken over.
template<typename Sink> void mapDisbursement(Sink& order, const RecordReader& record)
{
    mapShared(order, record);
    order.set(aStatus, OrderVocabulary::statusDisbursement());
    const RecordValue& children = record[fChildren];
    // The bare list, without the heading that orders have; anything but an array gives an empty
    // text.
    order.set(aRelatedOrders, children.isArray() ? children.elementTexts() : QString(u""_s));
}

// QuantityDisbursed or quantityordered lands in the same attribute, depending on the kind of
// record. A lot number is set for disbursements only.
template<typename Sink> void mapLine(Sink& line, const RecordReader& item, bool disbursement)
{
    for (int key = lOrderId; key <= lCode; ++key)
        line.put(key, item[key]);
    line.put(bQuantity, item[disbursement ? lDisbursed : lQuantity]);
    if (disbursement) {
        // Missing or null: one blank.
        const RecordValue& lot = item[lLot];
        if (lot.asSent().isValid())
            line.put(bLot, lot);
        else
            line.set(bLot, kBlank);
    }
}

// Every order that is neither a draft nor waiting for upload (containment ignoring case and
// diacritics; a row without a projectcode contains none of them).
Predicate serverCopies()
{
    // The mapping gives imported rows no projectcode, so earlier disbursement copies are matched
    // here along with the orders. A longer code that merely contains one of the three marks also
    // keeps its row.
    const TextFolding::Options folding =
        TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive;
    const QString key = u"projectcode"_s;
    return !(Predicate::contains(key, OrderVocabulary::projectCodeDraft(), folding) ||
             Predicate::contains(key, OrderVocabulary::projectCodeOffline(), folding) ||
             Predicate::contains(key, OrderVocabulary::projectCodeError(), folding));
}

// The rows of one import: orders and their lines written straight into the store, with the
// attribute positions looked up once.
class OrderRows
{
public:
    // m_lines must stay declared before m_header, which is looked up through it: members are
    // initialised in the order of their declaration, not of this list.
    OrderRows(ManagedObjectContext& context, const OrderImporter::Shared& shared)
        : m_orders(context, Order::entityName())
        , m_lines(context, OrderLineItem::entityName())
        , m_header(m_lines.toOneIndex(u"toOrderHeader"_s))
        , m_dates(shared.zone)
        // The store keeps a date as its milliseconds since 1970 UTC; reckoned once an import
        // (placing a local time reads the zone's rules each time).
        , m_now(shared.now.toMSecsSinceEpoch())
    {
        // Afterwards an attribute number leads to the writer's position by one array access
        // instead of a name lookup for each value.
        for (int a = 0; a < orderAttributeCount; ++a)
            m_orderColumns[size_t(a)] =
                m_orders.attributeIndex(QLatin1String(kOrderAttributes[size_t(a)]));
        for (int a = 0; a < lineAttributeCount; ++a)
            m_lineColumns[size_t(a)] =
                m_lines.attributeIndex(QLatin1String(kLineAttributes[size_t(a)]));
    }

    // False once the store refused a row (the rest of the import would be lost with it).
    bool insert(const DataSetRecords& records, qsizetype index, const OrderImporter::Shared& shared,
                bool disbursement, bool& isObject)
    {
        // A record that is not an object is passed over and is no failure: the result is true with
        // isObject false, and the caller goes on to the next index.
        isObject = records.read(index, m_record);
        if (!isObject)
            return true;
        RowSink order(m_orders, m_orderColumns.data(), m_dates);
        if (disbursement)
            mapDisbursement(order, m_record);
        else
            mapOrder(order, m_record, shared);
        // The order goes in first because its row number links the lines to it. 0 means the store
        // refused it, and then no line is tried.
        const qint64 orderRow = m_orders.insertRow();
        if (orderRow == 0)
            return false;
        bool written = true;
        // m_record has to stay unchanged during this walk, since its lines are being read; the
        // items therefore go into a reader of their own.
        m_item.forEachObject(m_record[fLines], [&] {
            // After a refused line the remaining items pass by without a write.
            if (!written)
                return;
            RowSink line(m_lines, m_lineColumns.data(), m_dates);
            mapLine(line, m_item, disbursement);
            line.set(bDateCreated, m_now);
            // The link is part of the line's row, so it is set before insertRow() and again for
            // each line.
            m_lines.setRelatedRow(m_header, orderRow);
            written = m_lines.insertRow() != 0;
        });
        return written;
    }

private:
    BulkRowWriter m_orders;
    BulkRowWriter m_lines;
    int m_header;
    std::array<int, orderAttributeCount> m_orderColumns{};
    std::array<int, lineAttributeCount> m_lineColumns{};
    // One for the whole import, so that the offset found for a day serves the later rows of that
    // day too.
    OrderDates m_dates;
    QVariant m_now;
    RecordReader m_record = orderReader();
    RecordReader m_item = lineReader();
};

void insertRecords(ManagedObjectContext& context, const DataSetRecords& records, bool disbursement,
                   const char* kind)
{
    // Taken once before the first row: all lines get the same creation time, and the zone cannot
    // change halfway.
    const OrderImporter::Shared shared = OrderImporter::Shared::current();
    const QString kindName = QLatin1String(kind);
    OrderRows rows(context, shared);
    for (qsizetype i = 0; i < records.size(); ++i) {
        bool isObject = false;
        if (!rows.insert(records, i, shared, disbursement, isObject))
            break;
        // The index is that of the record in the data set, so skipped entries leave gaps: with a
        // non-object at 1, the calls carry 0 and 2.
        if (isObject)
            ImportFrame::checkpoint(kindName, i);
    }
}
} // namespace

// Follows the rules of the bulk import but sets neither datecreated nor the link to the order;
// both are left to the caller.
void OrderImporter::fillLine(ManagedObject& line, const QJsonObject& item, bool disbursement)
{
    RecordReader fields = lineReader();
    fields.read(item);
    // A named local, because the sink keeps only a reference to the zone.
    const QTimeZone zone = Clock::timeZone();
    ObjectSink sink(line, kLineAttributes.data(), zone);
    mapLine(sink, fields, disbursement);
}

// Anything but an array gives an empty text, as toArray() is then empty. A child without a text
// keeps its place as an empty entry between the commas.
QString OrderImporter::childrenText(const QJsonValue& children)
{
    QStringList texts;
    for (const QJsonValue& child : children.toArray())
        texts.append(numberText(child));
    return texts.join(u", "_s);
}

OrderImporter::Shared OrderImporter::Shared::current()
{
    // In the order of the struct's members. Three of them are QStrings, so a swap would compile
    // unnoticed.
    return {Clock::now(), Clock::timeZone(), localized(u"PARENT: "_s), localized(u" "_s),
            localized(u"CHILDS: "_s)};
}

// A key the record lacks reads as undefined, which drops its part of the text.
QString OrderImporter::relatedOrders(const QJsonObject& record, const Shared& shared)
{
    return relatedOrdersText(RecordValue::json(record.value("ParentOrderNumber"_L1)),
                             RecordValue::json(record.value("ChildrenOrders"_L1)), shared);
}

// Most attributes are written only when the record has a value, so an object that was filled
// before can keep older entries.
void OrderImporter::fillOrder(ManagedObject& order, const QJsonObject& record, const Shared& shared)
{
    RecordReader fields = orderReader();
    fields.read(record);
    ObjectSink sink(order, kOrderAttributes.data(), shared.zone);
    mapOrder(sink, fields, shared);
}

void OrderImporter::fillDisbursement(ManagedObject& order, const QJsonObject& record,
                                     const Shared& shared)
{
    RecordReader fields = orderReader();
    fields.read(record);
    ObjectSink sink(order, kOrderAttributes.data(), shared.zone);
    mapDisbursement(sink, fields);
}

void OrderImporter::importOrders(ManagedObjectContext& context, const QJsonArray& records,
                                 LoadReport& report)
{
    importOrders(context, DataSetRecords(records), report);
}

void OrderImporter::importOrders(ManagedObjectContext& context, const DataSetRecords& records,
                                 LoadReport& report)
{
    // The deletion has to come before the insertion, or the new rows, which get no projectcode
    // from the mapping, would match the predicate as well.
    ImportFrame::replace(context, [&] {
        FetchRequest request(Order::entityName());
        request.setPredicate(serverCopies());
        // One statement per table, not per order: the lines go with their orders.
        report.ordersReplaced = context.deleteMatchingObjects(request);
        // Counts the records of the data set, including entries that are not objects and give no
        // row.
        report.tot_orders = records.size();
        insertRecords(context, records, false, orderKind);
        context.save();
    });
}

void OrderImporter::importDisbursements(ManagedObjectContext& context, const QJsonArray& records,
                                        LoadReport& report)
{
    importDisbursements(context, DataSetRecords(records), report);
}

void OrderImporter::importDisbursements(ManagedObjectContext& context,
                                        const DataSetRecords& records, LoadReport& report)
{
    ImportFrame::replace(context, [&] {
        if (!report.ordersReplaced) {
            // Without this load's order import the earlier disbursement copies are still
            // there: remove them, or every such load would add them again.
            FetchRequest request(Order::entityName());
            // The status picks the disbursement copies, and the missing projectcode spares a row
            // of that status that carries a draft or upload mark.
            request.setPredicate(
                Predicate::equal(u"status"_s, OrderVocabulary::statusDisbursement()) &&
                Predicate::equal(u"projectcode"_s, QVariant()));
            context.deleteMatchingObjects(request);
        }
        report.tot_disb = records.size();
        insertRecords(context, records, true, disbursementKind);
        context.save();
    });
}

// When readRecords gives nothing, nothing is deleted either: the rows of the earlier load stay and
// the counter is not set.
void OrderImporter::popOrderData(ManagedObjectContext& context, const QString& passPhrase,
                                 LoadReport& report)
{
    const std::optional<DataSetRecords> records =
        ImportFrame::readRecords(QLatin1String(orderKind), passPhrase, report);
    if (records)
        importOrders(context, *records, report);
}

// Needs the report that popOrderData filled in the same load; with a fresh one,
// importDisbursements removes the earlier copies itself.
void OrderImporter::popDisbData(ManagedObjectContext& context, const QString& passPhrase,
                                LoadReport& report)
{
    const std::optional<DataSetRecords> records =
        ImportFrame::readRecords(QLatin1String(disbursementKind), passPhrase, report);
    if (records)
        importDisbursements(context, *records, report);
}
