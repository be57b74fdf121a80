#pragma once

#include <QMetaType>
#include <QVariant>

#include <type_traits>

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

    // For the store's own small types, made and read only by the store: whether the value
    // holds a T, and an absent value made to hold one, as QVariant's constructor would make it
    // but without its call.
    template<typename T> static bool holds(const QVariant& value)
    {
        return value.data_ptr().typeInterface() == QMetaType::fromType<T>().iface();
    }
    template<typename T> static void emplace(QVariant& absent, const T& payload)
    {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T> &&
                      QVariant::Private::CanUseInternalSpace<T>);
        Q_ASSERT(!isValid(absent));
        QVariant::Private& data = absent.data_ptr();
        data = QVariant::Private(QMetaType::fromType<T>());
        data.set(payload);
    }
};
