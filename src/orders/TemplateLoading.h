#pragma once

#include "platform/store/ManagedObject.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class ManagedObjectContext;
class OrderTemplate;
class ViewController;

// A template loaded into a new request before the form opens: the request values reset, the
// allocations refreshed when the server can be reached, the ship-to, carrier, territory and
// one working line per template line that has an allocation in the template's territory, its
// quantity capped by what is still allocated. Main thread; the refresh blocks it for at most
// the call's time-out.
class TemplateLoading
{
public:
    // The ship-to as the form reads it: 16 keys, each the text of the template's attribute, the
    // empty text for an absent one.
    static QMap<QString, QString> shipToDictionary(const OrderTemplate& orderTemplate);

    // The HCP with the template's ship-to address, compared whole, ignoring case and
    // diacritics; none for an empty address or when no HCP has it.
    static ManagedObject findHcp(ManagedObjectContext& context, const QString& shipToAddressId);

    // A template line's quantity against the allocation still available: never above it, never
    // below 0 (a text or absent value reads as 0).
    static qint64 cappedQuantity(const QVariant& quantityordered, const QVariant& availAllocation);

    // The working lines of the template; returns how many were made (not saved).
    static int makeLines(ManagedObjectContext& context, const OrderTemplate& orderTemplate);

    // The whole loading. The reset comes first; then, unless the search is still active, the
    // refresh and the rest. False when nothing beyond the reset was loaded (the search was
    // active, or the old working lines could not be cleared: the form must not open). hcp
    // receives the HCP record for the form, fsaFoundList the postal areas found.
    static bool load(ViewController* screen, const OrderTemplate& orderTemplate, bool searchActive,
                     ManagedObject* hcp, QList<ManagedObject>* fsaFoundList);
};
