#pragma once

#include "platform/foundation/TextFolding.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// A fetch condition built as an expression tree. Values stay values: they are bound as
// parameters when the tree is turned into SQL, never written into the query text. A null
// predicate (default-constructed) means "every row".
class Predicate
{
public:
    enum class Operator {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        In,
        Contains,
        BeginsWith,
        TextLengthGreaterThan,
        And,
        Or,
        Not,
        True,
        False
    };

    Predicate() = default;

    // An invalid value is nil: equal(key, {}) holds for an absent value, notEqual for a present
    // one. A key may name an attribute, or a to-one relationship compared with a ManagedObject.
    static Predicate equal(const QString& key, const QVariant& value);
    static Predicate notEqual(const QString& key, const QVariant& value);
    static Predicate less(const QString& key, const QVariant& value);
    static Predicate lessOrEqual(const QString& key, const QVariant& value);
    static Predicate greater(const QString& key, const QVariant& value);
    static Predicate greaterOrEqual(const QString& key, const QVariant& value);
    static Predicate in(const QString& key, const QVariantList& values);
    static Predicate contains(const QString& key, const QString& text,
                              TextFolding::Options options = {});
    static Predicate beginsWith(const QString& key, const QString& text,
                                TextFolding::Options options = {});
    // The value's text form is longer than length characters ("key.length > n").
    static Predicate textLengthGreaterThan(const QString& key, qint64 length);
    static Predicate all(const QList<Predicate>& predicates);
    static Predicate any(const QList<Predicate>& predicates);
    static Predicate negation(const Predicate& predicate);
    static Predicate alwaysTrue();
    static Predicate alwaysFalse();

    bool isNull() const { return !m_node; }
    Operator op() const;
    QString key() const;
    QVariant value() const;
    QVariantList values() const;
    TextFolding::Options options() const;
    QList<Predicate> subpredicates() const;

    friend Predicate operator&&(const Predicate& a, const Predicate& b) { return all({a, b}); }
    friend Predicate operator||(const Predicate& a, const Predicate& b) { return any({a, b}); }
    friend Predicate operator!(const Predicate& a) { return negation(a); }

private:
    struct Node;
    static Predicate make(Operator op, const QString& key, const QVariant& value);
    std::shared_ptr<const Node> m_node;
};
