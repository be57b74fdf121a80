#pragma once

#include "platform/store/FetchRequest.h"

#include <QStringList>

class ManagedObjectContext;

// Orders waiting for upload: projectcode "OFFLINE" or "ERROR". Their count is the Sync badge;
// the synchronisation uploads these rows.
class PendingOrders
{
public:
    static QStringList projectCodes();
    static Predicate predicate();
    static FetchRequest fetchRequest();
    // 0 with *ok false when the store cannot answer.
    static qint64 count(ManagedObjectContext& context, bool* ok = nullptr);
};
