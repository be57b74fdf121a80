#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <vector>

class EntityDescription;
class ManagedObjectContext;
class SqlStatement;

// Writes new rows of one entity straight into the store inside a bulk change of the context,
// for an import of thousands of rows: each row is bound to one statement prepared for the
// writer and written when it is complete, with no record kept in memory and no copy kept for a
// replay. Positions of attributes and to-one relationships are looked up once, before the rows;
// values keep their kind as ManagedObject::setValue stores them. The rows are seen by the
// context's fetches and counts at once and committed with the bulk change; a row the store
// refuses loses the whole bulk change (its end returns false, the store keeps the rows from
// before). The context must outlive the writer.
class BulkRowWriter
{
public:
    BulkRowWriter(ManagedObjectContext& context, const QString& entityName);
    ~BulkRowWriter();
    BulkRowWriter(const BulkRowWriter&) = delete;
    BulkRowWriter& operator=(const BulkRowWriter&) = delete;

    // False for an unknown entity or a closed store; every row then fails.
    bool isValid() const { return m_statement != nullptr; }

    // The position of an attribute, or of a to-one relationship; -1 for a name the entity does
    // not know (which stops a build with assertions, as ManagedObject does).
    int attributeIndex(const QString& name) const;
    int toOneIndex(const QString& relationship) const;

    // The next row's values; what is not set stays absent. An invalid or null value is absent.
    void setValue(int attribute, const QVariant& value);
    void setText(int attribute, const QString& text);
    // A text given as UTF-8 bytes, bound without a copy: they must stay valid until the row is
    // written.
    void setUtf8(int attribute, QByteArrayView utf8);
    // The row id of the related row (0: none).
    void setRelatedRow(int toOne, qint64 rowId);

    // Writes the row and starts the next one empty. The new row's id; 0 when the store refused
    // (the context's lastError() says why).
    qint64 insertRow();

private:
    int column(int attribute) const;

    ManagedObjectContext* m_context;
    const EntityDescription* m_entity = nullptr;
    std::unique_ptr<SqlStatement> m_statement;
    // Byte values are bound without copying: kept until the row is written.
    std::vector<QByteArray> m_bytes;
};
