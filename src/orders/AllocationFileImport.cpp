/*
 * Replaces the stored Allocation rows with those of a decoded data file. The file's outcome and
 * its Territories array are checked first, so a bad file returns before the store is touched. The
 * delete, the insert and the commit then run inside one ChangeScope.
 */
#include "orders/AllocationFileImport.h"

#include "app/AppDelegate.h"
#include "platform/store/ChangeScope.h"
#include "platform/store/ManagedObjectContext.h"
#include "security/DataFileReader.h"
#include "store/Allocation.h"
#include "sync/AllocationKeyTable.h"

#include <QJsonArray>
#include <QJsonObject>

bool AllocationFileImport::popAllocDetailData(const QString& passPhrase)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return false;
    // Read and judged before anything is deleted.
    const DataFileReader::Result file = DataFileReader::read(QLatin1String(kind), passPhrase);
    if (file.outcome != DataFileReader::Outcome::Valid || !file.document.isObject())
        return false;
    const QJsonValue territories = file.document.object().value(QLatin1String("Territories"));
    if (!territories.isArray() || territories.toArray().isEmpty())
        return false;

    ManagedObjectContext& context = *app->managedObjectContext();
    ChangeScope unit(context);
    if (!unit.isActive() || !context.deleteAllObjects(Allocation::entityName()))
        return false;
    const AllocationKeyTable::Outcome outcome =
        AllocationKeyTable::insertRows(context, territories);
    // commit() is the left operand, so it runs even when inserted is 0; the result is then false.
    return unit.commit() && outcome.inserted > 0;
}
