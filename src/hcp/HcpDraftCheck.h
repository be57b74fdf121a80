#pragma once

#include "platform/store/ManagedObject.h"

#include <QList>
#include <QString>

class ViewController;

// The rule the HCP screens share before a request starts for an HCP: a draft order whose
// shipping address id contains (ignoring case) the HCP's ship-to address id is in progress,
// and the HCP cannot be chosen. An HCP without a ship-to address id matches no draft.
class HcpDraftCheck
{
public:
    // The drafts in progress for the address; none when the store cannot answer.
    static QList<ManagedObject> draftsInProgress(const QString& shipToAddressId);
    // "HCP Cannot Be Selected" / "A Current Draft Is In Progress for this HCP." / "OK".
    static void showRefusal(ViewController* screen);
};
