#pragma once

#include <QMetaType>
#include <QVariant>

// The type of a value, read in place. The store looks at the type of every value it keeps or
// binds, and QVariant's own typeId() and isValid() are calls into Qt each time. A built-in type
// carries its id in its type interface from the start; any other type still asks Qt, which
// registers it on first use.
class VariantType
{
public:
    static int id(const QVariant& value)
    {
        const QtPrivate::QMetaTypeInterface* type = value.data_ptr().typeInterface();
        if (!type)
            return QMetaType::UnknownType;
        if (const int known = type->typeId.loadRelaxed())
            return known;
        return value.typeId();
    }
    // As QVariant::isValid(): the value holds a type.
    static bool isValid(const QVariant& value) { return value.data_ptr().typeInterface(); }
};
