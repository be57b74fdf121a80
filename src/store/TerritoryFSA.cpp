/*
 * Wraps a stored TerritoryFSA row so that callers work with typed values instead of attribute
 * keys. The accessors hold no copy: a read or write goes through ManagedObject under a fixed key.
 * The link to the territory is a relationship under toTerritory, separate from the territory_id
 * text, so a setter here writes one and leaves the other to its own setter.
 */
#include "store/TerritoryFSA.h"

#include "store/Territory.h"

using namespace Qt::Literals::StringLiterals;

TerritoryFSA::TerritoryFSA(const ManagedObject& object)
    : ManagedObject(object)
{
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString TerritoryFSA::entityName()
{
    return u"TerritoryFSA"_s;
}

QString TerritoryFSA::fsa() const
{
    return textValue(u"fsa"_s);
}

void TerritoryFSA::setFsa(const QString& value)
{
    setTextValue(u"fsa"_s, value);
}

QString TerritoryFSA::territory_id() const
{
    return textValue(u"territory_id"_s);
}

void TerritoryFSA::setTerritory_id(const QString& value)
{
    setTextValue(u"territory_id"_s, value);
}

QString TerritoryFSA::fsaGrnShipDays() const
{
    // Ship days are handled as text, so a caller that calculates with them must convert them and
    // allow for a null QString.
    return textValue(u"fsaGrnShipDays"_s);
}

void TerritoryFSA::setFsaGrnShipDays(const QString& value)
{
    setTextValue(u"fsaGrnShipDays"_s, value);
}

QString TerritoryFSA::fsaAirShipDays() const
{
    return textValue(u"fsaAirShipDays"_s);
}

void TerritoryFSA::setFsaAirShipDays(const QString& value)
{
    setTextValue(u"fsaAirShipDays"_s, value);
}

QString TerritoryFSA::clientid() const
{
    return textValue(u"clientid"_s);
}

void TerritoryFSA::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

QString TerritoryFSA::id() const
{
    return textValue(u"id"_s);
}

void TerritoryFSA::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QDateTime TerritoryFSA::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void TerritoryFSA::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QDateTime TerritoryFSA::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void TerritoryFSA::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

Territory TerritoryFSA::toTerritory() const
{
    // The related row passes through Territory's constructor, which asserts that it is null or of
    // entity Territory.
    return Territory(relatedObject(u"toTerritory"_s));
}

void TerritoryFSA::setToTerritory(const Territory& object)
{
    setRelatedObject(u"toTerritory"_s, object);
}
