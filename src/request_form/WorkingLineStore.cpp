/*
 * Writes single changes to working lines, each in a change scope of its own that ends with a
 * commit. A line that is null or already deleted fails an update but counts as success for a
 * removal, since the wanted state is already reached.
 */
#include "request_form/WorkingLineStore.h"

#include "platform/store/ChangeScope.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/ActiveOrder.h"

bool WorkingLineStore::holds(const ActiveOrder& line, qint64 value)
{
    const QVariant stored = line.user_input();
    // The second comparison rules out fractions: a stored 2.6 can round to 3 as a whole number,
    // but 2.6 is not 3.0.
    return stored.isValid() && !stored.isNull() && stored.typeId() != QMetaType::QString &&
           stored.toLongLong() == value && stored.toDouble() == double(value);
}

bool WorkingLineStore::UpdateAOValue(ManagedObjectContext& context, ActiveOrder& line, qint64 value)
{
    if (line.isNull() || line.isDeleted())
        return false;
    if (holds(line, value))
        return true;
    ChangeScope unit(context);
    if (!unit.isActive())
        return false;
    line.setUser_input(value);
    return unit.commit();
}

bool WorkingLineStore::deleteLine(ManagedObjectContext& context, const ActiveOrder& line)
{
    if (line.isNull() || line.isDeleted())
        return true;
    ChangeScope unit(context);
    if (!unit.isActive() || !context.deleteObject(line))
        return false;
    return unit.commit();
}
