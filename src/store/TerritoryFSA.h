#pragma once

#include "platform/store/ManagedObject.h"

class Territory;

// One postal prefix (forward sortation area) of a territory with its ship days.
class TerritoryFSA : public ManagedObject
{
public:
    TerritoryFSA() = default;
    explicit TerritoryFSA(const ManagedObject& object);

    static QString entityName();

    // Texts read as their text form (absent: a null QString); numbers keep the kind they
    // were stored with.
    QString fsa() const;
    void setFsa(const QString& value);
    QString territory_id() const;
    void setTerritory_id(const QString& value);
    QString fsaGrnShipDays() const;
    void setFsaGrnShipDays(const QString& value);
    QString fsaAirShipDays() const;
    void setFsaAirShipDays(const QString& value);
    QString clientid() const;
    void setClientid(const QString& value);
    QString id() const;
    void setId(const QString& value);
    QDateTime datecreated() const;
    void setDatecreated(const QDateTime& value);
    QDateTime datemodified() const;
    void setDatemodified(const QDateTime& value);

    Territory toTerritory() const;
    void setToTerritory(const Territory& object);
};
