#pragma once

#include "platform/store/ManagedObject.h"

class TerritoryFSA;

// One territory of the representative.
class Territory : public ManagedObject
{
public:
    Territory() = default;
    explicit Territory(const ManagedObject& object);

    static QString entityName();

    // Texts read as their text form (absent: a null QString); numbers keep the kind they
    // were stored with.
    QString territory_id() const;
    void setTerritory_id(const QString& value);
    QString name() const;
    void setName(const QString& value);
    QString clientid() const;
    void setClientid(const QString& value);
    QString id() const;
    void setId(const QString& value);
    QString province() const;
    void setProvince(const QString& value);
    QString territorynumber() const;
    void setTerritorynumber(const QString& value);
    QDateTime datecreated() const;
    void setDatecreated(const QDateTime& value);
    QDateTime datemodified() const;
    void setDatemodified(const QDateTime& value);

    QList<TerritoryFSA> toFSA(const QList<SortDescriptor>& sortDescriptors = {}) const;
    void addToFSAObject(const TerritoryFSA& object);
    void removeToFSAObject(const TerritoryFSA& object);
};
