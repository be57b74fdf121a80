#pragma once

#include "platform/foundation/UserDefaults.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

// One user-default key: its name, the kind of value it holds (the type), and whether the
// termination clean-up and the new-user wipe keep it. Callers read and write through it, so
// a key's text is written once, in UserDefaultKeys, and a value of the wrong kind does not
// compile.
template<typename T> class UserDefaultKey
{
    static_assert(std::is_same_v<T, QString> || std::is_same_v<T, QDateTime> ||
                      std::is_same_v<T, QStringList>,
                  "a user default holds a text, a date or a list of texts");

public:
    enum Keep : unsigned { KeptByNeither = 0, KeptAtTermination = 1, KeptForNewUser = 2 };

    constexpr UserDefaultKey(const char* name, unsigned keep)
        : m_name(name)
        , m_keep(keep)
    {}

    const char* rawName() const { return m_name; }
    QString name() const { return QLatin1String(m_name); }
    bool keptAtTermination() const { return (m_keep & KeptAtTermination) != 0; }
    bool keptForNewUser() const { return (m_keep & KeptForNewUser) != 0; }

    bool exists() const { return UserDefaults::standard().contains(name()); }

    // Absent when the key is missing, or (dates and lists) holds something else.
    std::optional<T> read() const
    {
        UserDefaults& defaults = UserDefaults::standard();
        if constexpr (std::is_same_v<T, QString>) {
            return defaults.string(name());
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            return defaults.date(name());
        } else {
            const QVariant value = defaults.object(name());
            if (!value.isValid() || !value.canConvert<QStringList>())
                return std::nullopt;
            return value.toStringList();
        }
    }

    void write(const T& value) const
    {
        if constexpr (std::is_same_v<T, QString>)
            UserDefaults::standard().setString(name(), value);
        else
            UserDefaults::standard().setObject(name(), QVariant::fromValue(value));
    }

    // Writes the value, or removes the key when there is none.
    void write(const std::optional<T>& value) const
    {
        if (value)
            write(*value);
        else
            remove();
    }

    void remove() const { UserDefaults::standard().removeObject(name()); }

private:
    const char* m_name;
    unsigned m_keep;
};
