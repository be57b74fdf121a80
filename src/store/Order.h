#pragma once

#include "store/OrderRecord.h"

class OrderLineItem;

// An order, disbursement, draft or call report: a local row or a server copy, with its lines.
class Order : public OrderRecord
{
public:
    Order() = default;
    explicit Order(const ManagedObject& object);

    static QString entityName();

    // Texts read as their text form (absent: a null QString); numbers keep the kind they
    // were stored with.
    QString unique_reference() const;
    void setUnique_reference(const QString& value);
    QString iPadOrderId() const;
    void setIPadOrderId(const QString& value);
    QString formnumber() const;
    void setFormnumber(const QString& value);
    QString ship_acknowledgement_type() const;
    void setShip_acknowledgement_type(const QString& value);
    QString signature_request_type() const;
    void setSignature_request_type(const QString& value);
    QVariant scheduled_order_months() const;
    void setScheduled_order_months(const QVariant& value);
    QVariant scheduled_order_times() const;
    void setScheduled_order_times(const QVariant& value);
    QString related_orders() const;
    void setRelated_orders(const QString& value);
    QString signature() const;
    void setSignature(const QString& value);
    QByteArray stored_xml() const;
    void setStored_xml(const QByteArray& value);
    QString shipping_days() const;
    void setShipping_days(const QString& value);

    QList<OrderLineItem> toOrderDetails(const QList<SortDescriptor>& sortDescriptors = {}) const;
    void addToOrderDetailsObject(const OrderLineItem& object);
    void removeToOrderDetailsObject(const OrderLineItem& object);
};
