/*
 * Builds condition trees from small nodes held behind shared pointers to const. A factory fills a
 * fresh Node, then moves it into the Predicate it returns, and nothing changes the node after
 * that, so copies share it and one subtree can sit in several trees. The accessors read through
 * the pointer and fall back to default values when there is no node.
 */
#include "platform/store/Predicate.h"

// Which fields carry meaning depends on op: In reads values, And, Or and Not read subpredicates,
// Contains and BeginsWith read value with options, and the other comparisons read value alone.
// Fields an operator does not use keep their defaults.
struct Predicate::Node
{
    Operator op = Operator::True;
    QString key;
    QVariant value;
    QVariantList values;
    TextFolding::Options options;
    QList<Predicate> subpredicates;
};

// Covers the operators that need no more than a key and one value. The node has to be filled
// before the move, because m_node points to const.
Predicate Predicate::make(Operator op, const QString& key, const QVariant& value)
{
    auto node = std::make_shared<Node>();
    node->op = op;
    node->key = key;
    node->value = value;
    Predicate predicate;
    predicate.m_node = std::move(node);
    return predicate;
}

Predicate Predicate::equal(const QString& key, const QVariant& value)
{
    return make(Operator::Equal, key, value);
}

Predicate Predicate::notEqual(const QString& key, const QVariant& value)
{
    return make(Operator::NotEqual, key, value);
}

Predicate Predicate::less(const QString& key, const QVariant& value)
{
    return make(Operator::Less, key, value);
}

Predicate Predicate::lessOrEqual(const QString& key, const QVariant& value)
{
    return make(Operator::LessOrEqual, key, value);
}

Predicate Predicate::greater(const QString& key, const QVariant& value)
{
    return make(Operator::Greater, key, value);
}

Predicate Predicate::greaterOrEqual(const QString& key, const QVariant& value)
{
    return make(Operator::GreaterOrEqual, key, value);
}

Predicate Predicate::in(const QString& key, const QVariantList& values)
{
    auto node = std::make_shared<Node>();
    node->op = Operator::In;
    node->key = key;
    // Nil entries and duplicates are kept; the query builder splits off the nils.
    node->values = values;
    Predicate predicate;
    predicate.m_node = std::move(node);
    return predicate;
}

Predicate Predicate::contains(const QString& key, const QString& text, TextFolding::Options options)
{
    auto node = std::make_shared<Node>();
    node->op = Operator::Contains;
    node->key = key;
    node->value = text;
    node->options = options;
    Predicate predicate;
    predicate.m_node = std::move(node);
    return predicate;
}

Predicate Predicate::beginsWith(const QString& key, const QString& text,
                                TextFolding::Options options)
{
    auto node = std::make_shared<Node>();
    node->op = Operator::BeginsWith;
    node->key = key;
    node->value = text;
    node->options = options;
    Predicate predicate;
    predicate.m_node = std::move(node);
    return predicate;
}

Predicate Predicate::textLengthGreaterThan(const QString& key, qint64 length)
{
    return make(Operator::TextLengthGreaterThan, key, length);
}

// An empty list is accepted and holds for every row, since the query builder writes it as 1.
Predicate Predicate::all(const QList<Predicate>& predicates)
{
    auto node = std::make_shared<Node>();
    node->op = Operator::And;
    node->subpredicates = predicates;
    Predicate predicate;
    predicate.m_node = std::move(node);
    return predicate;
}

// An empty list is accepted and holds for no row, since the query builder writes it as 0.
Predicate Predicate::any(const QList<Predicate>& predicates)
{
    auto node = std::make_shared<Node>();
    node->op = Operator::Or;
    node->subpredicates = predicates;
    Predicate predicate;
    predicate.m_node = std::move(node);
    return predicate;
}

Predicate Predicate::negation(const Predicate& inner)
{
    auto node = std::make_shared<Node>();
    node->op = Operator::Not;
    node->subpredicates = {inner};
    Predicate predicate;
    predicate.m_node = std::move(node);
    return predicate;
}

Predicate Predicate::alwaysTrue()
{
    return make(Operator::True, {}, {});
}

Predicate Predicate::alwaysFalse()
{
    return make(Operator::False, {}, {});
}

// A null predicate also reports True, so code that must tell it from alwaysTrue() has to ask
// isNull().
Predicate::Operator Predicate::op() const
{
    return m_node ? m_node->op : Operator::True;
}

QString Predicate::key() const
{
    return m_node ? m_node->key : QString();
}

QVariant Predicate::value() const
{
    return m_node ? m_node->value : QVariant();
}

QVariantList Predicate::values() const
{
    return m_node ? m_node->values : QVariantList();
}

TextFolding::Options Predicate::options() const
{
    return m_node ? m_node->options : TextFolding::Options();
}

QList<Predicate> Predicate::subpredicates() const
{
    return m_node ? m_node->subpredicates : QList<Predicate>();
}
