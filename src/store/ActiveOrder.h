#pragma once

#include "store/AllocationLine.h"

// One working line of the request being entered: a copy of an allocation or inventory row plus the
// typed quantity.
class ActiveOrder : public AllocationLine
{
public:
    ActiveOrder() = default;
    explicit ActiveOrder(const ManagedObject& object);

    static QString entityName();

    QString productlotnumber() const;
    void setProductlotnumber(const QString& value);
    QVariant user_input() const;
    void setUser_input(const QVariant& value);
    QString productuom() const;
    void setProductuom(const QString& value);
};
