#pragma once

#include "store/OrderRecord.h"

class OrderTemplateLine;

// A saved, reusable request template with its lines.
class OrderTemplate : public OrderRecord
{
public:
    OrderTemplate() = default;
    explicit OrderTemplate(const ManagedObject& object);

    static QString entityName();

    // Texts read as their text form (absent: a null QString); numbers keep the kind they
    // were stored with.
    QString templatename() const;
    void setTemplatename(const QString& value);
    QByteArray signature() const;
    void setSignature(const QByteArray& value);

    QList<OrderTemplateLine>
    toOrdTempDetails(const QList<SortDescriptor>& sortDescriptors = {}) const;
    void addToOrdTempDetailsObject(const OrderTemplateLine& object);
    void removeToOrdTempDetailsObject(const OrderTemplateLine& object);
};
