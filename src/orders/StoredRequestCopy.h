#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

class ActiveOrder;
class ManagedObject;
class ManagedObjectContext;

// What a reopened draft and a loaded template both take from a stored request: its ship-to as
// the form's HCP dictionary holds it, and the start of a working line from an allocation row.
class StoredRequestCopy
{
public:
    enum class Suite { Left, Copied };

    // The stored request's ship-to: each key the text of its attribute, the empty text for an
    // absent one; "suite" only when copied.
    static QMap<QString, QString> shipToDictionary(const ManagedObject& stored, Suite suite);

    // A new working line with the allocation's territory and product names and the stored
    // line's product id, each as text (absent stays absent).
    static ActiveOrder newWorkingLine(ManagedObjectContext& context,
                                      const ManagedObject& allocation, const QVariant& productid);

    // A value's text form; absent when it has none.
    static QVariant textOrNone(const QVariant& value);
};
