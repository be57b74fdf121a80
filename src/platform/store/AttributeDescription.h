#pragma once

#include <QString>

// One attribute of an entity: its name and the kind of value it is meant to hold. Every
// attribute is optional; the kind only decides how dates, flags and archived values read back.
class AttributeDescription
{
public:
    enum class Kind { Text, Integer, Decimal, Boolean, Date, Bytes, Transformable };

    AttributeDescription() = default;
    AttributeDescription(QString name, Kind kind);

    const QString& name() const { return m_name; }
    Kind kind() const { return m_kind; }

    static QString kindName(Kind kind);

private:
    QString m_name;
    Kind m_kind = Kind::Text;
};
