/*
 * Replaces the stored allocation data with what one ALLOC object holds. The two pop methods read
 * that document with the pass phrase and, if they get one, give its object to importHeader or
 * importDetail; otherwise they import nothing. Both imports delete the old rows and insert the new
 * ones inside ImportFrame::replace. The header import also carries the allocation id to the
 * credentials row, the user defaults and AppDelegate.
 */
#include "sync/AllocationImporter.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/MessageBar.h"
#include "security/PXRCrypter.h"
#include "store/Allocation.h"
#include "store/AllocationHeader.h"
#include "store/SharedFetches.h"
#include "sync/AllocationKeyTable.h"
#include "sync/ImportFrame.h"
#include "sync/JsonValues.h"
#include "sync/LoadReport.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

void AllocationImporter::importHeader(ManagedObjectContext& context, const QJsonObject& object)
{
    const QJsonValue id = object.value("Id"_L1);
    const bool replaced = ImportFrame::replace(context, [&] {
        context.deleteAllObjects(AllocationHeader::entityName());
        context.save();
        ManagedObject header = context.insertNewObject(AllocationHeader::entityName());
        // Pairs of stored attribute and JSON key. The row is new, so an attribute without a valid
        // value stays unset, with nothing left over from the old header.
        for (const auto& [attribute, json] :
             {std::pair{"id", "Id"}, std::pair{"name", "Name"},
              std::pair{"allocdescription", "Description"}, std::pair{"inactive", "Inactive"},
              std::pair{"year", "Year"}}) {
            const QVariant value = JsonValues::asSent(object.value(QLatin1String(json)));
            if (value.isValid())
                header.setValue(QLatin1String(attribute), value);
        }
        const QJsonValue client = object.value("ClientId"_L1);
        if (!JsonValues::isNullOrMissing(client)) {
            const QString plain = JsonValues::asText(client).toString();
            // The client id is stored in enciphered form only; when enciphraData returns no value,
            // clientid stays unset and the plain text is not used instead.
            if (const std::optional<QString> enciphered = PXRCrypter::enciphraData(plain))
                header.setValue(u"clientid"_s, *enciphered);
        }
        for (const auto& [attribute, json] :
             {std::pair{"datestart", "DateStart"}, std::pair{"dateend", "DateEnd"}}) {
            const QDateTime date = JsonValues::allocationDate(object.value(QLatin1String(json)));
            if (date.isValid())
                header.setValue(QLatin1String(attribute), date);
        }
        context.save();
        const QList<ManagedObject> credentials =
            context.executeFetchRequest(SharedFetches::currentCredentialsRequest());
        // The last fetched credentials row receives the id; without such a row the header is still
        // replaced.
        if (!credentials.isEmpty()) {
            ManagedObject current = credentials.last();
            current.setValue(u"allocationid"_s, JsonValues::asSent(id));
        }
    });
    if (!replaced)
        return; // the store keeps the earlier header, and the id that goes with it

    // A non-empty allocation id marks that reference data has been loaded once.
    const QVariant idText = JsonValues::asText(id);
    // The user default and, if there is a delegate, globalAllocationId change together: an id
    // without a text form clears both, so neither keeps the id of the replaced header.
    if (idText.isValid())
        UserDefaultKeys::allocationId.write(idText.toString());
    else
        UserDefaultKeys::allocationId.remove();
    if (AppDelegate* app = AppDelegate::shared())
        app->globalAllocationId =
            idText.isValid() ? OptionalText(idText.toString()) : OptionalText();
}

bool AllocationImporter::importDetail(ManagedObjectContext& context, const QJsonObject& object,
                                      LoadReport& report)
{
    const QJsonValue territories = object.value("Territories"_L1);
    // A missing key, a value that is not an array and an empty array all count as no territories.
    const bool none = !territories.isArray() || territories.toArray().isEmpty();
    ImportFrame::replace(context, [&] {
        context.deleteAllObjects(Allocation::entityName());
        context.save();
        // This leaves only the lambda: the deletion has already gone through save, the report's
        // counts stay untouched, and the message follows after replace.
        if (none)
            return;
        // The key table inserts the rows; one commit at the end stands for the save per row.
        const AllocationKeyTable::Outcome outcome =
            AllocationKeyTable::insertRows(context, territories);
        // With 12 entries tot_alloc is 12 and noAllocationFound 0; with no entries they are 0 and
        // 1, even though the territory list itself was not empty.
        report.tot_alloc = outcome.entries;
        report.noAllocationFound = outcome.entries == 0 ? 1 : 0;
        context.save();
        ImportFrame::checkpoint(QLatin1String(kind), 0);
    });
    if (none) {
        MessageBar::show(localized(u"Attention"_s), localized(u"No Territories defined"_s),
                         MessageBar::Type::Error);
        return false;
    }
    return true;
}

void AllocationImporter::popAllocHdrData(ManagedObjectContext& context, const QString& passPhrase,
                                         LoadReport& report)
{
    const std::optional<QJsonDocument> document =
        ImportFrame::read(QLatin1String(kind), ImportFrame::TopLevel::Object, passPhrase, report);
    if (document)
        importHeader(context, document->object());
}

void AllocationImporter::popAllocDetailData(ManagedObjectContext& context,
                                            const QString& passPhrase, LoadReport& report)
{
    const std::optional<QJsonDocument> document =
        ImportFrame::read(QLatin1String(kind), ImportFrame::TopLevel::Object, passPhrase, report);
    if (document)
        importDetail(context, document->object(), report);
}
