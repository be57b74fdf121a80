/*
 * Implements a stock row as typed accessors over a generic ManagedObject, each pair bound to one
 * key text. The helper chosen in each accessor sets the kind, and the kinds are not uniform: the
 * ids are partly text and partly raw bytes, and the expiry date is text while the two record dates
 * are real dates.
 */
#include "store/RepInventory.h"

using namespace Qt::Literals::StringLiterals;

RepInventory::RepInventory(const ManagedObject& object)
    : ManagedObject(object)
{
    // Null is allowed; otherwise the entity must match, checked only where Q_ASSERT is active.
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString RepInventory::entityName()
{
    return u"RepInventory"_s;
}

QString RepInventory::lotcode() const
{
    return textValue(u"lotcode"_s);
}

void RepInventory::setLotcode(const QString& value)
{
    setTextValue(u"lotcode"_s, value);
}

QString RepInventory::productid() const
{
    return textValue(u"productid"_s);
}

void RepInventory::setProductid(const QString& value)
{
    setTextValue(u"productid"_s, value);
}

QString RepInventory::productname() const
{
    return textValue(u"productname"_s);
}

void RepInventory::setProductname(const QString& value)
{
    setTextValue(u"productname"_s, value);
}

QVariant RepInventory::qtyavailable() const
{
    // Keeps the stored kind, so the caller has to convert before comparing or subtracting
    // quantities.
    return value(u"qtyavailable"_s);
}

void RepInventory::setQtyavailable(const QVariant& value)
{
    setValue(u"qtyavailable"_s, value);
}

QString RepInventory::productdescription() const
{
    return textValue(u"productdescription"_s);
}

void RepInventory::setProductdescription(const QString& value)
{
    setTextValue(u"productdescription"_s, value);
}

QString RepInventory::expirydate() const
{
    // Text, unlike datecreated and datemodified. Comparing two values compares characters, so
    // "10/2025" sorts before "9/2025"; parse them to compare by time.
    return textValue(u"expirydate"_s);
}

void RepInventory::setExpirydate(const QString& value)
{
    setTextValue(u"expirydate"_s, value);
}

QString RepInventory::repid() const
{
    return textValue(u"repid"_s);
}

void RepInventory::setRepid(const QString& value)
{
    setTextValue(u"repid"_s, value);
}

QByteArray RepInventory::clientid() const
{
    // Raw bytes here, while OrderRecord::clientid() returns text. The two need an explicit
    // conversion before they can be compared.
    return bytesValue(u"clientid"_s);
}

void RepInventory::setClientid(const QByteArray& value)
{
    setBytesValue(u"clientid"_s, value);
}

QByteArray RepInventory::id() const
{
    // Also bytes, whereas order and template line ids are text, so code that handles ids
    // generically cannot treat the entities alike.
    return bytesValue(u"id"_s);
}

void RepInventory::setId(const QByteArray& value)
{
    setBytesValue(u"id"_s, value);
}

QDateTime RepInventory::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void RepInventory::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QDateTime RepInventory::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void RepInventory::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}
