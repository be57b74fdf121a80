/*
 * Loads the plain data sets into the store. Each pop method asks ImportFrame::read for the
 * document of its kind and imports nothing when it gets none. The four lists share importList,
 * which is driven by a table of entity, attributes and JSON keys, while the single USER object
 * goes through importRep. Both do their work inside ImportFrame::replace, in the order delete,
 * insert, save.
 */
#include "sync/CatalogueImporter.h"

#include "platform/store/BulkRowWriter.h"
#include "platform/store/ManagedObjectContext.h"
#include "security/PXRCrypter.h"
#include "sync/ImportFrame.h"
#include "sync/JsonValues.h"
#include "sync/LoadReport.h"

using namespace Qt::Literals::StringLiterals;

namespace {
struct Key
{
    const char* attribute;
    const char* json;
};

// The recipe for one list: kind is the name it is read and checkpointed under, entity names the
// rows it replaces, and keys pairs attributes with JSON keys.
struct ListSpec
{
    const char* kind;
    const char* entity;
    QList<Key> keys;
};

// The specs are static locals, built on the first call and kept, so the returned reference stays
// valid for callers. A new list needs its own ListKind, spec and case here: a kind without a case
// falls out of the switch and is treated as REPINV.
const ListSpec& spec(CatalogueImporter::ListKind kind)
{
    static const ListSpec product{"PRODUCT",
                                  "Product",
                                  {{"code", "Code"},
                                   {"name", "Name"},
                                   {"product_description", "Description"},
                                   {"lowlevelquantity", "LowLevelQuantity"},
                                   {"type", "Type"},
                                   {"status", "Status"},
                                   {"unitmultiplier", "UnitMultiplier"},
                                   {"id", "Id"}}};
    static const ListSpec territory{
        "TERR", "Territory", {{"name", "Name"}, {"territory_id", "Id"}}};
    static const ListSpec postalArea{"FSA",
                                     "TerritoryFSA",
                                     {{"fsa", "FSA"},
                                      {"fsaGrnShipDays", "FSAGrnShipDays"},
                                      {"fsaAirShipDays", "FSAAirShipDays"},
                                      {"territory_id", "TerritoryId"}}};
    static const ListSpec inventory{"REPINV",
                                    "RepInventory",
                                    {{"lotcode", "LotCode"},
                                     {"productid", "ProductId"},
                                     {"qtyavailable", "QtyAvailable"},
                                     {"productname", "ProductName"}}};
    switch (kind) {
    case CatalogueImporter::ListKind::Product:
        return product;
    case CatalogueImporter::ListKind::Territory:
        return territory;
    case CatalogueImporter::ListKind::PostalArea:
        return postalArea;
    case CatalogueImporter::ListKind::RepInventory:
        break;
    }
    return inventory;
}

// No document and an empty list are different results. Without a value the caller skips the import
// and the stored rows stay; an empty array goes on to importList, which clears the entity's rows.
std::optional<QJsonArray> readList(CatalogueImporter::ListKind kind, const QString& passPhrase,
                                   LoadReport& report)
{
    const std::optional<QJsonDocument> document = ImportFrame::read(
        QLatin1String(spec(kind).kind), ImportFrame::TopLevel::Array, passPhrase, report);
    if (!document)
        return std::nullopt;
    return document->array();
}
} // namespace

qint64 CatalogueImporter::importList(ManagedObjectContext& context, ListKind kind,
                                     const QJsonArray& records)
{
    const ListSpec& list = spec(kind);
    const QString entity = QLatin1String(list.entity);
    ImportFrame::replace(context, [&] {
        context.deleteAllObjects(entity);
        BulkRowWriter rows(context, entity);
        // Each attribute's index is looked up once, so the records' values can be set by index
        // instead of by name. The list runs parallel to list.keys: columns.at(k) belongs to
        // keys.at(k), and the two must keep the same order.
        QList<int> columns;
        for (const Key& key : list.keys)
            columns.append(rows.attributeIndex(QLatin1String(key.attribute)));
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QJsonValue element = records.at(i);
            if (!element.isObject())
                continue;
            const QJsonObject record = element.toObject();
            for (qsizetype k = 0; k < list.keys.size(); ++k) {
                const QVariant value =
                    JsonValues::asSent(record.value(QLatin1String(list.keys.at(k).json)));
                // An invalid value is skipped, so a record sets only the attributes it has a value
                // for.
                if (value.isValid())
                    rows.setValue(columns.at(k), value);
            }
            // A result of 0 ends the loop; the remaining records are not tried.
            if (rows.insertRow() == 0)
                break;
            // Gets the array index, not a count of rows. With a non-object at index 1, the calls
            // carry 0, 2, 3.
            ImportFrame::checkpoint(QLatin1String(list.kind), i);
        }
        context.save();
    });
    // Counts the elements of the array, including those skipped for not being objects: five
    // elements with one null among them give 5, though at most four rows were written.
    return records.size();
}

// A Rep row is inserted even when the object has neither Id nor Name; those attributes are then
// simply not set.
void CatalogueImporter::importRep(ManagedObjectContext& context, const QJsonObject& object)
{
    ImportFrame::replace(context, [&] {
        context.deleteAllObjects(u"Rep"_s);
        context.save();
        ManagedObject rep = context.insertNewObject(u"Rep"_s);
        const QJsonValue id = object.value("Id"_L1);
        // The id is written only in enciphered form. A numeric id is made a text first, since the
        // cipher is handed a string. When enciphering yields nothing, clientid is left unset and
        // the plain id is not written in its place.
        if (!JsonValues::isNullOrMissing(id)) {
            if (const std::optional<QString> enciphered =
                    PXRCrypter::enciphraData(JsonValues::asText(id).toString()))
                rep.setValue(u"clientid"_s, *enciphered);
        }
        const QVariant name = JsonValues::asSent(object.value("Name"_L1));
        if (name.isValid())
            rep.setValue(u"firstname"_s, name);
        context.save();
    });
}

void CatalogueImporter::popProductData(ManagedObjectContext& context, const QString& passPhrase,
                                       LoadReport& report)
{
    if (const auto records = readList(ListKind::Product, passPhrase, report))
        report.tot_prod = importList(context, ListKind::Product, *records);
}

void CatalogueImporter::popRepData(ManagedObjectContext& context, const QString& passPhrase,
                                   LoadReport& report)
{
    // USER is asked for as a single object, so it bypasses readList, which demands an array.
    const std::optional<QJsonDocument> document =
        ImportFrame::read(u"USER"_s, ImportFrame::TopLevel::Object, passPhrase, report);
    if (document)
        importRep(context, document->object());
}

void CatalogueImporter::popTerrData(ManagedObjectContext& context, const QString& passPhrase,
                                    LoadReport& report)
{
    if (const auto records = readList(ListKind::Territory, passPhrase, report))
        report.tot_terr = importList(context, ListKind::Territory, *records);
}

void CatalogueImporter::popFsaData(ManagedObjectContext& context, const QString& passPhrase,
                                   LoadReport& report)
{
    // The returned count is dropped; this method sets no counter in the report.
    if (const auto records = readList(ListKind::PostalArea, passPhrase, report))
        importList(context, ListKind::PostalArea, *records);
}

void CatalogueImporter::popRepInv(ManagedObjectContext& context, const QString& passPhrase,
                                  LoadReport& report)
{
    if (const auto records = readList(ListKind::RepInventory, passPhrase, report))
        report.tot_repinv = importList(context, ListKind::RepInventory, *records);
}
