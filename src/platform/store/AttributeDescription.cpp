/*
 * Holds an attribute's name and kind and gives each kind a fixed lower-case name.
 */
#include "platform/store/AttributeDescription.h"

AttributeDescription::AttributeDescription(QString name, Kind kind)
    : m_name(std::move(name))
    , m_kind(kind)
{}

QString AttributeDescription::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::Integer:
        return QStringLiteral("integer");
    case Kind::Decimal:
        return QStringLiteral("decimal");
    case Kind::Boolean:
        return QStringLiteral("boolean");
    case Kind::Date:
        return QStringLiteral("date");
    case Kind::Bytes:
        return QStringLiteral("bytes");
    case Kind::Transformable:
        return QStringLiteral("transformable");
    }
    // Reached only by a value outside the enumeration; with no default case, a compiler can warn
    // about a kind left without a name.
    return QString();
}
