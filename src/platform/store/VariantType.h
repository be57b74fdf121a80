#pragma once

#include <QMetaType>
#include <QVariant>

#include <type_traits>

// The type of a value, read in place. The store looks at the type of every value it keeps or
// binds, and QVariant::typeId() is a call into Qt each time; the id in the value's own type
// interface is read inline (a type not yet registered still asks Qt, once).
class VariantType
{
public:
    static int id(const QVariant& value) { return value.data_ptr().typeId(); }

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
        Q_ASSERT(!absent.isValid());
        QVariant::Private& data = absent.data_ptr();
        data = QVariant::Private(QMetaType::fromType<T>());
        data.set(payload);
    }
};
