/*
 * Turns a fetch request into SQL text and the list of values to bind to it. The public queries
 * start sql afresh, then appendCondition() walks the predicate tree and adds to both outputs; each
 * "?" must be matched by a value appended in the same order. Keys are checked against the entity
 * before they are quoted into the text. Conditions are shaped to give 0 or 1 for an absent column
 * instead of NULL, so that NOT selects exactly the remaining rows. After a failure the outputs may
 * hold half a query.
 */
#include "platform/store/SqlQueryBuilder.h"

#include "platform/store/ManagedObject.h"

namespace {

// Returns false so that a caller can report and leave in one statement; without an error pointer
// the message is dropped.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// A null QString is a valid variant of another type, so it does not count as nil and goes on to be
// bound as a value.
bool isNil(const QVariant& value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

// The column a predicate key names and the value to bind for it: a record stands for its row id.
bool resolveKey(const EntityDescription& entity, const QString& key, QString& column,
                bool& isRelationship, QString* error)
{
    if (entity.attributeIndex(key) >= 0) {
        column = SqlQueryBuilder::quoted(key);
        isRelationship = false;
        return true;
    }
    const int relationship = entity.relationshipIndex(key);
    // Only a to-one relationship has a column in this table; a to-many key ends in the same error
    // as an unknown one.
    if (relationship >= 0 && !entity.relationships().at(relationship).isToMany()) {
        column = SqlQueryBuilder::quoted(key);
        isRelationship = true;
        return true;
    }
    return fail(error, QStringLiteral("%1 has no attribute %2").arg(entity.name(), key));
}

// A record value becomes its row id; a record not yet written (or deleted) matches nothing.
bool bindableValue(const QVariant& value, bool isRelationship, QVariant& bound)
{
    if (value.typeId() == qMetaTypeId<ManagedObject>()) {
        const ManagedObject object = value.value<ManagedObject>();
        if (object.isNull() || object.isDeleted() || object.objectId() == 0)
            return false;
        bound = object.objectId();
        return true;
    }
    // A relationship column is compared with records only; a bare number is refused even if it
    // equals a row id.
    if (isRelationship)
        return false;
    bound = value;
    return true;
}

// appendCondition() calls this for the four ordering operators, so the default is not reached from
// there.
const char* comparisonOperator(Predicate::Operator op)
{
    switch (op) {
    case Predicate::Operator::Less:
        return "<";
    case Predicate::Operator::LessOrEqual:
        return "<=";
    case Predicate::Operator::Greater:
        return ">";
    case Predicate::Operator::GreaterOrEqual:
        return ">=";
    default:
        return "=";
    }
}

} // namespace

// Doubles the quotes inside the name, so that a"b becomes "a""b" and cannot end the identifier
// early.
QString SqlQueryBuilder::quoted(const QString& identifier)
{
    QString result = identifier;
    result.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + result + QLatin1Char('"');
}

// The order is fixed: row id, then attributes, then to-one relationships, each in the entity's
// order. Code that reads such a row by position depends on it.
QString SqlQueryBuilder::columnList(const EntityDescription& entity)
{
    QString columns = QStringLiteral("\"Z_PK\"");
    for (const AttributeDescription& attribute : entity.attributes())
        columns += QLatin1Char(',') + quoted(attribute.name());
    for (const int r : entity.toOneRelationships())
        columns += QLatin1Char(',') + quoted(entity.relationships().at(r).name());
    return columns;
}

// Appends to sql and values without clearing them, which lets it call itself for subpredicates and
// follow text already written.
bool SqlQueryBuilder::appendCondition(const EntityDescription& entity, const Predicate& predicate,
                                      QString& sql, QVariantList& values, QString* error)
{
    using Op = Predicate::Operator;
    if (predicate.isNull()) {
        sql += QLatin1Char('1');
        return true;
    }
    const Op op = predicate.op();
    switch (op) {
    case Op::True:
        sql += QLatin1Char('1');
        return true;
    case Op::False:
        sql += QLatin1Char('0');
        return true;
    case Op::And:
    case Op::Or: {
        const QList<Predicate> parts = predicate.subpredicates();
        // With no parts, And is true and Or is false, the values that would leave a larger And or
        // Or unchanged.
        if (parts.isEmpty()) {
            sql += op == Op::And ? QLatin1Char('1') : QLatin1Char('0');
            return true;
        }
        // The parentheses keep the tree's grouping whatever surrounds it: any({all({a, b}), c})
        // becomes ((a AND b) OR c).
        sql += QLatin1Char('(');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                sql += op == Op::And ? QLatin1String(" AND ") : QLatin1String(" OR ");
            if (!appendCondition(entity, parts.at(i), sql, values, error))
                return false;
        }
        sql += QLatin1Char(')');
        return true;
    }
    case Op::Not: {
        const QList<Predicate> parts = predicate.subpredicates();
        sql += QLatin1String("(NOT ");
        // value(0) gives a null predicate when the list is empty; that is written as 1, so the
        // negation matches nothing.
        if (!appendCondition(entity, parts.value(0), sql, values, error))
            return false;
        sql += QLatin1Char(')');
        return true;
    }
    default:
        break;
    }

    QString column;
    bool isRelationship = false;
    if (!resolveKey(entity, predicate.key(), column, isRelationship, error))
        return false;

    switch (op) {
    case Op::Equal:
    case Op::NotEqual: {
        const bool equal = op == Op::Equal;
        const QVariant value = predicate.value();
        // Nil is handled before bindableValue(), which would refuse it for a relationship and turn
        // the test for absence into a constant.
        if (isNil(value)) {
            sql += column + (equal ? QLatin1String(" IS NULL") : QLatin1String(" IS NOT NULL"));
            return true;
        }
        QVariant bound;
        if (!bindableValue(value, isRelationship, bound)) {
            // A record that is not in the store equals no row.
            sql += equal ? QLatin1Char('0') : QLatin1Char('1');
            return true;
        }
        // IS / IS NOT: same as = / != but 0 or 1 for an absent value, so "!= X" holds for it.
        sql += column + (equal ? QLatin1String(" IS ?") : QLatin1String(" IS NOT ?"));
        values.append(bound);
        return true;
    }
    case Op::Less:
    case Op::LessOrEqual:
    case Op::Greater:
    case Op::GreaterOrEqual: {
        QVariant bound;
        // Nothing is ordered before or after nil or a record without a row, so the condition is
        // false in all four directions, and its negation holds for every row.
        if (isNil(predicate.value()) || !bindableValue(predicate.value(), isRelationship, bound)) {
            sql += QLatin1Char('0');
            return true;
        }
        // Without the IS NOT NULL guard an absent value would give NULL, and NOT NULL is still
        // NULL, so the row would be missing from both the condition and its negation. With it, the
        // condition gives 0 and the negation 1.
        sql += QLatin1Char('(') + column + QLatin1String(" IS NOT NULL AND ") + column +
               QLatin1Char(' ') + QLatin1String(comparisonOperator(op)) + QLatin1String(" ?)");
        values.append(bound);
        return true;
    }
    case Op::In: {
        // Nil is taken out of the list because IN does not find NULL, and a NULL member would turn
        // a miss into NULL. For {1, nil, 2} on key k the result is (("k" IS NOT NULL AND "k" IN
        // (?,?)) OR "k" IS NULL) with 1 and 2 bound.
        QVariantList members;
        bool withNil = false;
        for (const QVariant& value : predicate.values()) {
            QVariant bound;
            if (isNil(value))
                withNil = true;
            else if (bindableValue(value, isRelationship, bound))
                members.append(bound);
        }
        // This covers an empty list as well as one whose members all failed to bind.
        if (members.isEmpty() && !withNil) {
            sql += QLatin1Char('0');
            return true;
        }
        sql += QLatin1Char('(');
        if (!members.isEmpty()) {
            sql += QLatin1Char('(') + column + QLatin1String(" IS NOT NULL AND ") + column +
                   QLatin1String(" IN (");
            for (qsizetype i = 0; i < members.size(); ++i)
                sql += i == 0 ? QLatin1String("?") : QLatin1String(",?");
            sql += QLatin1String("))");
            // Adds the members one by one, in step with the placeholders just written, not the
            // list as a single value.
            values.append(members);
        }
        if (withNil)
            sql += (members.isEmpty() ? QString() : QStringLiteral(" OR ")) + column +
                   QLatin1String(" IS NULL");
        sql += QLatin1Char(')');
        return true;
    }
    case Op::Contains:
    case Op::BeginsWith: {
        const QString needle = predicate.value().toString();
        // An empty search text matches no row, rather than every row.
        if (isRelationship || needle.isEmpty()) {
            sql += QLatin1Char('0');
            return true;
        }
        // Options and prefix flag go into the text as integers, so they are constant for the
        // statement, as kv_match needs for the needle it keeps; only the needle is bound.
        sql += QStringLiteral("kv_match(%1, ?, %2, %3)")
                   .arg(column)
                   .arg(predicate.options().toInt())
                   .arg(op == Op::BeginsWith ? 1 : 0);
        values.append(needle);
        return true;
    }
    case Op::TextLengthGreaterThan:
        // Unlike the text matches above, a relationship key here fails the whole query instead of
        // matching nothing.
        if (isRelationship)
            return fail(error, QStringLiteral("%1 is not an attribute").arg(predicate.key()));
        sql += QStringLiteral("(kv_textlength(%1) > ?)").arg(column);
        values.append(predicate.value());
        return true;
    default:
        return fail(error, QStringLiteral("unsupported predicate"));
    }
}

// Sorts by attributes only; a relationship key is an error. Each key can end in a comma because
// the row id always follows: name descending gives ORDER BY "name" DESC, "Z_PK" ASC.
bool SqlQueryBuilder::appendOrder(const EntityDescription& entity,
                                  const QList<SortDescriptor>& sortDescriptors, QString& sql,
                                  QString* error)
{
    sql += QLatin1String(" ORDER BY ");
    for (const SortDescriptor& sort : sortDescriptors) {
        if (entity.attributeIndex(sort.key()) < 0)
            return fail(error,
                        QStringLiteral("%1 has no attribute %2").arg(entity.name(), sort.key()));
        sql += quoted(sort.key());
        if (sort.comparison() == SortDescriptor::Comparison::LocalizedStandard)
            sql += QLatin1String(" COLLATE KV_STANDARD");
        sql += sort.ascending() ? QLatin1String(" ASC, ") : QLatin1String(" DESC, ");
    }
    // Ties, and requests without sort keys, keep insertion order.
    sql += QLatin1String("\"Z_PK\" ASC");
    return true;
}

// The columns text goes in as it is, so it must already be quoted, as columnList() returns it.
// Values are appended, so the caller passes an empty list.
bool SqlQueryBuilder::select(const EntityDescription& entity, const QString& columns,
                             const FetchRequest& request, QString& sql, QVariantList& values,
                             QString* error)
{
    sql = QLatin1String("SELECT ") + columns + QLatin1String(" FROM ") + quoted(entity.name());
    if (!request.predicate().isNull()) {
        sql += QLatin1String(" WHERE ");
        if (!appendCondition(entity, request.predicate(), sql, values, error))
            return false;
    }
    if (!appendOrder(entity, request.sortDescriptors(), sql, error))
        return false;
    // A limit of zero or less means no limit.
    if (request.fetchLimit() > 0)
        sql += QStringLiteral(" LIMIT %1").arg(request.fetchLimit());
    return true;
}

// Yields one row per distinct value with its count; absent values form one group of their own. The
// request's sort keys and limit are not applied, and the groups come in no promised order.
bool SqlQueryBuilder::countGroupedBy(const EntityDescription& entity, const FetchRequest& request,
                                     const QString& attribute, QString& sql, QVariantList& values,
                                     QString* error)
{
    if (entity.attributeIndex(attribute) < 0)
        return fail(error, QStringLiteral("%1 has no attribute %2").arg(entity.name(), attribute));
    const QString column = quoted(attribute);
    sql = QLatin1String("SELECT ") + column + QLatin1String(", count(*) FROM ") +
          quoted(entity.name());
    if (!request.predicate().isNull()) {
        sql += QLatin1String(" WHERE ");
        if (!appendCondition(entity, request.predicate(), sql, values, error))
            return false;
    }
    sql += QLatin1String(" GROUP BY ") + column;
    return true;
}

bool SqlQueryBuilder::count(const EntityDescription& entity, const FetchRequest& request,
                            QString& sql, QVariantList& values, QString* error)
{
    sql = QLatin1String("SELECT count(*) FROM ") + quoted(entity.name());
    if (!request.predicate().isNull()) {
        sql += QLatin1String(" WHERE ");
        if (!appendCondition(entity, request.predicate(), sql, values, error))
            return false;
    }
    // A LIMIT on the count itself would do nothing, as it returns a single row. The matching rows
    // become a subquery of ones, which is counted and capped: 25 matches with a limit of 10 give
    // min(25, 10) = 10. The placeholders keep their order, so values stays right.
    if (request.fetchLimit() > 0)
        sql = QStringLiteral("SELECT min(count(*), %1) FROM (%2)")
                  .arg(request.fetchLimit())
                  .arg(sql.replace(QLatin1String("SELECT count(*)"), QLatin1String("SELECT 1")));
    return true;
}
