#pragma once

#include "platform/store/SortDescriptor.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

class EntityDescription;
class ManagedObjectContext;
class ManagedObjectData;

// A handle to one record of the context. Handles of the same record share its state, so a
// change made through one is seen through all; a deleted record reads absent values. Values are
// QVariant; an absent value is an invalid QVariant.
class ManagedObject
{
public:
    ManagedObject() = default;

    bool isNull() const { return !m_data; }
    bool isDeleted() const;
    QString entityName() const;
    const EntityDescription* entity() const;
    ManagedObjectContext* managedObjectContext() const;
    // The record's row id once written to the store; 0 before.
    qint64 objectId() const;

    // Attribute values by name; also values the entity derives in code (a section title).
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);

    // To-one relationships.
    ManagedObject relatedObject(const QString& relationship) const;
    void setRelatedObject(const QString& relationship, const ManagedObject& object);
    // To-many relationships: the records whose inverse points here, in insertion order unless
    // sorted.
    QList<ManagedObject> relatedObjects(const QString& relationship,
                                        const QList<SortDescriptor>& sortDescriptors = {}) const;
    void addRelatedObject(const QString& relationship, const ManagedObject& object);
    void removeRelatedObject(const QString& relationship, const ManagedObject& object);

    friend bool operator==(const ManagedObject& a, const ManagedObject& b)
    {
        return a.m_data == b.m_data;
    }
    friend bool operator!=(const ManagedObject& a, const ManagedObject& b) { return !(a == b); }
    friend size_t qHash(const ManagedObject& object, size_t seed = 0)
    {
        return qHash(static_cast<const void*>(object.m_data.get()), seed);
    }

    template<typename T> static QList<T> listAs(const QList<ManagedObject>& objects)
    {
        QList<T> result;
        result.reserve(objects.size());
        for (const ManagedObject& object : objects)
            result.append(T(object));
        return result;
    }

protected:
    // Typed views for entity classes: the text form of a value (a number as its digits, absent
    // as a null QString), and dates, bytes.
    QString textValue(const QString& key) const;
    void setTextValue(const QString& key, const QString& text);
    QDateTime dateValue(const QString& key) const;
    void setDateValue(const QString& key, const QDateTime& date);
    QByteArray bytesValue(const QString& key) const;
    void setBytesValue(const QString& key, const QByteArray& bytes);

private:
    friend class ManagedObjectContext;
    explicit ManagedObject(std::shared_ptr<ManagedObjectData> data);
    // setValue past its text of a new record: any value of any record.
    static void setValueAt(ManagedObjectData& data, int index, int type, const QVariant& value);

    std::shared_ptr<ManagedObjectData> m_data;
};

Q_DECLARE_METATYPE(ManagedObject)
