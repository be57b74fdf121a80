#include "platform/store/ManagedObject.h"

#include "platform/foundation/ValueText.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/KeptTexts.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectData.h"
#include "platform/store/VariantType.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStoreObject, "kestrova.store")

namespace {
// A name the entity does not know is a misspelling in the code that asked: a build with
// assertions stops at it, so a test fails instead of the value vanishing; a release build
// warns and goes on with an absent value.
void unknownName(const EntityDescription& entity, const char* what, const QString& name)
{
    qCWarning(lcStoreObject) << entity.name() << "has no" << what << name;
    Q_ASSERT_X(false, "ManagedObject",
               qPrintable(entity.name() + QStringLiteral(" has no ") + QLatin1String(what) +
                          QLatin1Char(' ') + name));
}
} // namespace

ManagedObject::ManagedObject(std::shared_ptr<ManagedObjectData> data)
    : m_data(std::move(data))
{}

bool ManagedObject::isDeleted() const
{
    return m_data && m_data->m_deleted;
}

QString ManagedObject::entityName() const
{
    return m_data ? m_data->m_entity->name() : QString();
}

const EntityDescription* ManagedObject::entity() const
{
    return m_data ? m_data->m_entity : nullptr;
}

ManagedObjectContext* ManagedObject::managedObjectContext() const
{
    return m_data ? m_data->context() : nullptr;
}

qint64 ManagedObject::objectId() const
{
    return m_data ? m_data->m_rowId : 0;
}

QVariant ManagedObject::value(const QString& key) const
{
    if (!m_data || m_data->m_deleted)
        return {};
    const int index = m_data->m_entity->attributeIndex(key);
    if (index >= 0)
        return m_data->valueAt(index);
    if (const EntityDescription::DerivedValue* derived = m_data->m_entity->derivedValue(key))
        return (*derived)(*this);
    const int relationship = m_data->m_entity->relationshipIndex(key);
    if (relationship >= 0 && !m_data->m_entity->relationships().at(relationship).isToMany()) {
        const ManagedObject related = relatedObject(key);
        return related.isNull() ? QVariant() : QVariant::fromValue(related);
    }
    if (relationship < 0)
        unknownName(*m_data->m_entity, "attribute", key);
    return {};
}

void ManagedObject::setValue(const QString& key, const QVariant& value)
{
    ManagedObjectData* data = m_data.get();
    if (!data || data->m_deleted)
        return;
    const int index = data->m_entity->attributeIndex(key);
    if (index < 0) {
        unknownName(*data->m_entity, "attribute", key);
        return;
    }
    Q_ASSERT(index < data->m_values.size());
    const int type = VariantType::id(value);
    // A text set on a new record waiting for its insert (most values an import sets) is kept
    // as the insert will bind it: neither the record nor its write holds a copy of the caller's
    // string, and the record needs nothing more.
    if (type == QMetaType::QString && data->m_needsInsert && data->m_queued) {
        ManagedObjectContext* context = data->context();
        KeptTexts::Text kept;
        if (context &&
            context->m_keptTexts->keep(*static_cast<const QString*>(value.constData()), kept)) {
            QVariant& stored = data->m_values.data()[index];
            if (stored.isValid())
                stored = QVariant();
            VariantType::emplace(stored, kept);
            data->m_keepsTexts = true;
            return;
        }
    }
    setValueAt(*data, index, type, value);
}

void ManagedObject::setValueAt(ManagedObjectData& data, int index, int type, const QVariant& value)
{
    // One detach: the values may be shared with the replay log of their last write.
    QVariant& stored = data.m_values.data()[index];
    if (type == QMetaType::Nullptr)
        // A JSON null is stored as no value.
        stored = QVariant();
    else if (stored.isValid())
        stored = value;
    else if (type == QMetaType::QString)
        // An absent QVariant holds nothing to release, so the copy is made in its place; a text
        // without going through its type's copy function.
        new (&stored) QVariant(*static_cast<const QString*>(value.constData()));
    else
        new (&stored) QVariant(value);
    if (!data.m_needsInsert) {
        std::vector<bool>& changed = data.m_changedValues;
        if (changed.empty())
            changed.resize(size_t(data.m_values.size()));
        changed[size_t(index)] = true;
    }
    // A record already waiting to be written needs nothing more from the context.
    if (data.m_queued && (data.m_needsInsert || data.m_needsUpdate))
        return;
    if (ManagedObjectContext* context = data.context())
        context->markChanged(data);
}

ManagedObject ManagedObject::relatedObject(const QString& relationship) const
{
    if (!m_data || m_data->m_deleted || !m_data->context())
        return {};
    return m_data->context()->relatedObject(*m_data, relationship);
}

void ManagedObject::setRelatedObject(const QString& relationship, const ManagedObject& object)
{
    if (!m_data || m_data->m_deleted || !m_data->context())
        return;
    m_data->context()->setRelatedObject(*m_data, relationship, object);
}

QList<ManagedObject>
ManagedObject::relatedObjects(const QString& relationship,
                              const QList<SortDescriptor>& sortDescriptors) const
{
    if (!m_data || m_data->m_deleted || !m_data->context())
        return {};
    return m_data->context()->relatedObjects(*m_data, relationship, sortDescriptors);
}

void ManagedObject::addRelatedObject(const QString& relationship, const ManagedObject& object)
{
    if (!m_data || m_data->m_deleted || object.isNull())
        return;
    const int index = m_data->m_entity->relationshipIndex(relationship);
    if (index < 0 || !m_data->m_entity->relationships().at(index).isToMany()) {
        qCWarning(lcStoreObject) << m_data->m_entity->name() << "has no to-many" << relationship;
        return;
    }
    ManagedObject target = object;
    target.setRelatedObject(m_data->m_entity->relationships().at(index).inverseName(), *this);
}

void ManagedObject::removeRelatedObject(const QString& relationship, const ManagedObject& object)
{
    if (!m_data || m_data->m_deleted || object.isNull())
        return;
    const int index = m_data->m_entity->relationshipIndex(relationship);
    if (index < 0 || !m_data->m_entity->relationships().at(index).isToMany()) {
        qCWarning(lcStoreObject) << m_data->m_entity->name() << "has no to-many" << relationship;
        return;
    }
    const QString inverse = m_data->m_entity->relationships().at(index).inverseName();
    ManagedObject target = object;
    if (target.relatedObject(inverse) == *this)
        target.setRelatedObject(inverse, ManagedObject());
}

QString ManagedObject::textValue(const QString& key) const
{
    return ValueText::variantText(value(key)).value_or(QString());
}

void ManagedObject::setTextValue(const QString& key, const QString& text)
{
    setValue(key, text.isNull() ? QVariant() : QVariant(text));
}

QDateTime ManagedObject::dateValue(const QString& key) const
{
    return value(key).toDateTime();
}

void ManagedObject::setDateValue(const QString& key, const QDateTime& date)
{
    setValue(key, date.isValid() ? QVariant(date) : QVariant());
}

QByteArray ManagedObject::bytesValue(const QString& key) const
{
    return value(key).toByteArray();
}

void ManagedObject::setBytesValue(const QString& key, const QByteArray& bytes)
{
    setValue(key, bytes.isNull() ? QVariant() : QVariant(bytes));
}
