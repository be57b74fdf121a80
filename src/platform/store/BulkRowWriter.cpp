/*
 * Turns values given by position into bound parameters of one prepared insert and runs it once per
 * row. The constructor resolves the entity and obtains the statement; a caller then looks up
 * positions, sets a row's values in any order and calls insertRow, which executes, reports the
 * outcome to the context and empties the bindings. Without an entity or a statement the setters do
 * nothing and insertRow returns 0.
 */
#include "platform/store/BulkRowWriter.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/SqlStatement.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBulkRows, "kestrova.store")

namespace {
// As ManagedObject does for a misspelt name: stop a build with assertions, warn in release.
int unknown(const EntityDescription& entity, const char* what, QStringView name)
{
    qCWarning(lcBulkRows) << entity.name() << "has no" << what << name;
    Q_ASSERT_X(false, "BulkRowWriter",
               qPrintable(entity.name() + QStringLiteral(" has no ") + QLatin1String(what) +
                          QLatin1Char(' ') + name));
    return -1;
}
} // namespace

BulkRowWriter::BulkRowWriter(ManagedObjectContext& context, const QString& entityName)
    : m_context(&context)
    , m_entity(context.managedObjectModel().entity(entityName))
{
    if (!m_entity) {
        qCWarning(lcBulkRows) << "no entity named" << entityName;
        return;
    }
    m_statement = context.prepareBulkInsert(m_entity->index());
}

BulkRowWriter::~BulkRowWriter() = default;

int BulkRowWriter::attributeIndex(const QString& name) const
{
    if (!m_entity)
        return -1;
    const int index = m_entity->attributeIndex(name);
    return index >= 0 ? index : unknown(*m_entity, "attribute", name);
}

int BulkRowWriter::toOneIndex(const QString& relationship) const
{
    if (!m_entity)
        return -1;
    const int index = m_entity->relationshipIndex(relationship);
    // A to-many relationship has no column in this row, so it is refused like an unknown name.
    if (index < 0 || m_entity->relationships().at(index).isToMany())
        return unknown(*m_entity, "to-one relationship", relationship);
    return m_entity->toOneSlot(index);
}

// Column 1 is the row id; the attributes follow, then the to-one row ids.
int BulkRowWriter::column(int attribute) const
{
    // Attribute 0 binds to parameter 2. With three attributes, to-one slot 0 is passed in as 3 and
    // lands on parameter 5.
    return attribute + 2;
}

void BulkRowWriter::setValue(int attribute, const QVariant& value)
{
    if (!m_statement || attribute < 0 || attribute >= m_entity->attributes().size())
        return;
    // Holding a reference to the shared buffer keeps the bound bytes alive even if the caller's
    // value is gone before insertRow.
    if (value.typeId() == QMetaType::QByteArray)
        m_bytes.push_back(value.toByteArray());
    m_statement->bindValue(column(attribute), value);
}

void BulkRowWriter::setText(int attribute, const QString& text)
{
    if (!m_statement || attribute < 0 || attribute >= m_entity->attributes().size())
        return;
    m_statement->bindText(column(attribute), text);
}

void BulkRowWriter::setUtf8(int attribute, QByteArrayView utf8)
{
    if (!m_statement || attribute < 0 || attribute >= m_entity->attributes().size())
        return;
    m_statement->bindUtf8(column(attribute), utf8);
}

void BulkRowWriter::setRelatedRow(int toOne, qint64 rowId)
{
    if (!m_statement || toOne < 0 || toOne >= m_entity->toOneRelationships().size())
        return;
    const int index = column(int(m_entity->attributes().size()) + toOne);
    if (rowId != 0)
        m_statement->bindInt64(index, rowId);
    else
        m_statement->bindNull(index);
}

qint64 BulkRowWriter::insertRow()
{
    if (!m_statement)
        return 0;
    qint64 rowId = 0;
    // When the context is not ready nothing is executed, but the reset below still runs, so a
    // refused row's values cannot show up in the next one.
    if (m_context->readyForBulkRow()) {
        const bool written = m_statement->step() == SqlStatement::Step::Done;
        // The context is told of a failed step too, and its answer is the id returned.
        rowId = m_context->finishBulkRow(*m_statement, m_entity->index(), written);
    }
    // Every value goes back to absent for the next row.
    m_statement->reset();
    // Released only after the reset, since until then the statement may still point into these
    // buffers.
    m_bytes.clear();
    return rowId;
}
