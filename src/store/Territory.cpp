/*
 * Gives typed access to a stored Territory row without keeping any state of its own: the accessors
 * pass a fixed attribute key to the text and date helpers of ManagedObject, which do the reading
 * and writing. The related prefixes are reached through the relationship key toFSA and come back
 * wrapped as TerritoryFSA objects, whose toTerritory leads the other way.
 */
#include "store/Territory.h"

#include "store/TerritoryFSA.h"

using namespace Qt::Literals::StringLiterals;

Territory::Territory(const ManagedObject& object)
    : ManagedObject(object)
{
    // A null object may be wrapped; any other must be a row of this entity, since the keys below
    // belong to it.
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString Territory::entityName()
{
    return u"Territory"_s;
}

QString Territory::territory_id() const
{
    return textValue(u"territory_id"_s);
}

void Territory::setTerritory_id(const QString& value)
{
    setTextValue(u"territory_id"_s, value);
}

QString Territory::name() const
{
    return textValue(u"name"_s);
}

void Territory::setName(const QString& value)
{
    setTextValue(u"name"_s, value);
}

QString Territory::clientid() const
{
    return textValue(u"clientid"_s);
}

void Territory::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

QString Territory::id() const
{
    return textValue(u"id"_s);
}

void Territory::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QString Territory::province() const
{
    return textValue(u"province"_s);
}

void Territory::setProvince(const QString& value)
{
    setTextValue(u"province"_s, value);
}

QString Territory::territorynumber() const
{
    return textValue(u"territorynumber"_s);
}

void Territory::setTerritorynumber(const QString& value)
{
    setTextValue(u"territorynumber"_s, value);
}

QDateTime Territory::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void Territory::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QDateTime Territory::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void Territory::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

QList<TerritoryFSA> Territory::toFSA(const QList<SortDescriptor>& sortDescriptors) const
{
    // relatedObjects yields generic rows and listAs turns them into TerritoryFSA; this needs the
    // complete type, which the header only forward-declares.
    return listAs<TerritoryFSA>(relatedObjects(u"toFSA"_s, sortDescriptors));
}

void Territory::addToFSAObject(const TerritoryFSA& object)
{
    addRelatedObject(u"toFSA"_s, object);
}

void Territory::removeToFSAObject(const TerritoryFSA& object)
{
    removeRelatedObject(u"toFSA"_s, object);
}
