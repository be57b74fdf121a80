#include "sync/OrderImporter.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TextFolding.h"
#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/OrderVocabulary.h"
#include "sync/ImportFrame.h"
#include "sync/JsonValues.h"
#include "sync/LoadReport.h"

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kBlank = u" "_s;
const QString kLines = u"orderLineItems"_s;

struct Key
{
    const char* attribute;
    const char* json;
};

// Taken as sent by both kinds of record.
constexpr Key kSharedKeys[] = {
    {"orderid", "orderId"},
    {"refprefix", "refprefix"},
    {"shipping_facilityname", "shipping_facilityname"},
    {"shipping_firstname", "shipping_firstname"},
    {"shipping_lastname", "shipping_lastname"},
    {"shipping_addressline1", "shipping_line1"},
    {"shipping_addressline2", "shipping_line2"},
    {"shipping_addressline3", "shipping_line3"},
    {"shipping_postalcode", "shipping_postalcode"},
    {"shipping_city", "shipping_city"},
    {"shipping_province", "shipping_provinces"},
    {"shipping_phone", "shipping_phone"},
    {"shipping_phoneextension", "shipping_phoneextension"},
    {"formnumber", "FormNumber"},
    {"signature", "shipping_signature64"},
};

// Orders only.
constexpr Key kOrderKeys[] = {
    {"shipping_instructions", "shipping_instructions"},
    {"shipping_type", "shipping_carrierType"},
    {"shipping_email", "shipping_email"},
    {"shipping_fax", "shipping_fax"},
    {"status", "status"},
    {"statusreason", "statusReason"},
};

void setAsSent(ManagedObject& row, const QJsonObject& record, const Key& key)
{
    const QVariant value = JsonValues::asSent(record.value(QLatin1String(key.json)));
    if (value.isValid())
        row.setValue(QLatin1String(key.attribute), value);
}

void setDate(ManagedObject& row, const char* attribute, const QJsonValue& value,
             const QTimeZone& zone)
{
    const QDateTime date = JsonValues::orderDate(value, zone);
    if (date.isValid())
        row.setValue(QLatin1String(attribute), date);
}

void fillShared(ManagedObject& order, const QJsonObject& record, const QTimeZone& zone)
{
    for (const Key& key : kSharedKeys)
        setAsSent(order, record, key);
    const QVariant reference = JsonValues::asText(record.value("reference"_L1));
    if (reference.isValid())
        order.setValue(u"reference"_s, reference);
    setDate(order, "datecreated", record.value("datecreated"_L1), zone);
    setDate(order, "datesigned", record.value("datesigned"_L1), zone);
}

// The text of one related-order number as "%@" writes it.
QString numberText(const QJsonValue& value)
{
    return ValueText::jsonText(value).value_or(QString());
}

void insertLines(ManagedObjectContext& context, ManagedObject& order, const QJsonObject& record,
                 bool disbursement, const QDateTime& now)
{
    const QJsonValue items = record.value(kLines);
    if (!items.isArray())
        return;
    for (const QJsonValue& item : items.toArray()) {
        if (!item.isObject())
            continue;
        ManagedObject line = context.insertNewObject(OrderLineItem::entityName());
        OrderImporter::fillLine(line, item.toObject(), disbursement);
        line.setValue(u"datecreated"_s, now);
        line.setRelatedObject(u"toOrderHeader"_s, order);
    }
}

// Every order that is neither a draft nor waiting for upload (containment ignoring case and
// diacritics; a row without a projectcode contains none of them).
Predicate serverCopies()
{
    const TextFolding::Options folding =
        TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive;
    const QString key = u"projectcode"_s;
    return !(Predicate::contains(key, OrderVocabulary::projectCodeDraft(), folding) ||
             Predicate::contains(key, OrderVocabulary::projectCodeOffline(), folding) ||
             Predicate::contains(key, OrderVocabulary::projectCodeError(), folding));
}
} // namespace

void OrderImporter::fillLine(ManagedObject& line, const QJsonObject& item, bool disbursement)
{
    static constexpr Key keys[] = {
        {"orderid", "Orderid"},
        {"productid", "ProductId"},
        {"stored_product_name", "Stored_Product_Name"},
        {"stored_product_description", "Stored_Product_Description"},
        {"stored_product_code", "Stored_Product_Code"},
    };
    for (const Key& key : keys)
        setAsSent(line, item, key);
    const QVariant quantity = JsonValues::asSent(
        item.value(disbursement ? "QuantityDisbursed"_L1 : "quantityordered"_L1));
    if (quantity.isValid())
        line.setValue(u"quantityordered"_s, quantity);
    if (disbursement) {
        // Missing or null: one blank.
        const QVariant lot = JsonValues::asSent(item.value("LotCode"_L1));
        line.setValue(u"productlotnumber"_s, lot.isValid() ? lot : QVariant(kBlank));
    }
}

QString OrderImporter::childrenText(const QJsonValue& children)
{
    QStringList texts;
    for (const QJsonValue& child : children.toArray())
        texts.append(numberText(child));
    return texts.join(u", "_s);
}

OrderImporter::Shared OrderImporter::Shared::current()
{
    return {Clock::now(), Clock::timeZone(), localized(u"PARENT: "_s), localized(u" "_s),
            localized(u"CHILDS: "_s)};
}

QString OrderImporter::relatedOrders(const QJsonObject& record, const Shared& shared)
{
    QString text;
    const QJsonValue parent = record.value("ParentOrderNumber"_L1);
    if (!JsonValues::isNullOrMissing(parent))
        text += shared.parent + numberText(parent) + shared.blank;
    const QJsonValue children = record.value("ChildrenOrders"_L1);
    if (children.isArray() && !children.toArray().isEmpty())
        text += shared.children + childrenText(children);
    return text;
}

void OrderImporter::fillOrder(ManagedObject& order, const QJsonObject& record, const Shared& shared)
{
    fillShared(order, record, shared.zone);
    for (const Key& key : kOrderKeys)
        setAsSent(order, record, key);
    // Air shipments carry no tracking numbers here; the comparison is exact.
    if (record.value("shipping_carrierType"_L1) != QJsonValue(u"Air"_s)) {
        const QVariant tracking = JsonValues::asSent(record.value("shipping_trackingnumber"_L1));
        if (tracking.isValid())
            order.setValue(u"trackingnumbers"_s, tracking);
    }
    for (const auto& [attribute, json] :
         {std::pair{"ship_acknowledgement_type", "ShipAcknowledgementType"},
          std::pair{"signature_request_type", "SignatureRequestType"}}) {
        const QVariant value = JsonValues::asSent(record.value(QLatin1String(json)));
        order.setValue(QLatin1String(attribute),
                       value.isValid() ? value : QVariant(QString(u""_s)));
    }
    setDate(order, "dateshipped", record.value("dateshipped"_L1), shared.zone);
    order.setValue(u"related_orders"_s, relatedOrders(record, shared));
}

void OrderImporter::fillDisbursement(ManagedObject& order, const QJsonObject& record,
                                     const Shared& shared)
{
    fillShared(order, record, shared.zone);
    order.setValue(u"status"_s, OrderVocabulary::statusDisbursement());
    const QJsonValue children = record.value("ChildrenOrders"_L1);
    order.setValue(u"related_orders"_s,
                   children.isArray() ? childrenText(children) : QString(u""_s));
}

void OrderImporter::importOrders(ManagedObjectContext& context, const QJsonArray& records,
                                 LoadReport& report)
{
    ImportFrame::replace(context, [&] {
        FetchRequest request(Order::entityName());
        request.setPredicate(serverCopies());
        bool ok = false;
        const QList<ManagedObject> old = context.executeFetchRequest(request, &ok);
        if (ok)
            context.deleteObjects(old);
        context.save();
        report.ordersReplaced = ok;
        report.tot_orders = records.size();
        const Shared shared = Shared::current();
        const QString kindName = QLatin1String(orderKind);
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QJsonValue element = records.at(i);
            if (!element.isObject())
                continue;
            const QJsonObject record = element.toObject();
            ManagedObject order = context.insertNewObject(Order::entityName());
            fillOrder(order, record, shared);
            insertLines(context, order, record, false, shared.now);
            // Written through in batches, so the records' handles do not pile up.
            if (i % 1000 == 999)
                context.save();
            ImportFrame::checkpoint(kindName, i);
        }
        context.save();
    });
}

void OrderImporter::importDisbursements(ManagedObjectContext& context, const QJsonArray& records,
                                        LoadReport& report)
{
    ImportFrame::replace(context, [&] {
        if (!report.ordersReplaced) {
            // Without this load's order import the earlier disbursement copies are still
            // there: remove them, or every such load would add them again.
            FetchRequest request(Order::entityName());
            request.setPredicate(
                Predicate::equal(u"status"_s, OrderVocabulary::statusDisbursement()) &&
                Predicate::equal(u"projectcode"_s, QVariant()));
            bool ok = false;
            const QList<ManagedObject> old = context.executeFetchRequest(request, &ok);
            if (ok)
                context.deleteObjects(old);
        }
        report.tot_disb = records.size();
        const Shared shared = Shared::current();
        const QString kindName = QLatin1String(disbursementKind);
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QJsonValue element = records.at(i);
            if (!element.isObject())
                continue;
            const QJsonObject record = element.toObject();
            ManagedObject order = context.insertNewObject(Order::entityName());
            fillDisbursement(order, record, shared);
            insertLines(context, order, record, true, shared.now);
            // Written through in batches, so the records' handles do not pile up.
            if (i % 1000 == 999)
                context.save();
            ImportFrame::checkpoint(kindName, i);
        }
        context.save();
    });
}

void OrderImporter::popOrderData(ManagedObjectContext& context, const QString& passPhrase,
                                 LoadReport& report)
{
    const std::optional<QJsonDocument> document = ImportFrame::read(
        QLatin1String(orderKind), ImportFrame::TopLevel::Array, passPhrase, report);
    if (document)
        importOrders(context, document->array(), report);
}

void OrderImporter::popDisbData(ManagedObjectContext& context, const QString& passPhrase,
                                LoadReport& report)
{
    const std::optional<QJsonDocument> document = ImportFrame::read(
        QLatin1String(disbursementKind), ImportFrame::TopLevel::Array, passPhrase, report);
    if (document)
        importDisbursements(context, document->array(), report);
}
