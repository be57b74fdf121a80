/*
 * Stores settings in an INI file through one QSettings object, which is opened on first access and
 * guarded by a mutex. The typed getters and setters go through object and setObject, which take
 * the lock, so they hold none themselves. Changing the path drops the open object, and the next
 * access opens the new file.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() = default;

QString UserDefaults::defaultFilePath()
{
    return QDir(Paths::privateDataDirectory()).filePath(QStringLiteral("userdefaults.ini"));
}

void UserDefaults::setFilePath(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    // Writes pending changes to the old file before it is let go.
    if (m_settings)
        m_settings->sync();
    m_settings.reset();
    m_path = path;
}

QString UserDefaults::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_path.isEmpty() ? defaultFilePath() : m_path;
}

// Takes no lock: the caller must hold m_mutex, also for as long as it uses the returned reference.
QSettings& UserDefaults::settings() const
{
    if (!m_settings) {
        const QString path = m_path.isEmpty() ? defaultFilePath() : m_path;
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return *m_settings;
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return settings().contains(key);
}

QVariant UserDefaults::object(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return settings().value(key);
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    const QVariant value = object(key);
    if (!value.isValid())
        return std::nullopt;
    // QSettings reads an INI value with unquoted commas as a list, so a,b is joined back into one
    // text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString UserDefaults::stringOrEmpty(const QString& key) const
{
    return string(key).value_or(QString());
}

std::optional<QDateTime> UserDefaults::date(const QString& key) const
{
    const QVariant value = object(key);
    // Only a stored QDateTime counts; text that looks like a date gives no value.
    if (value.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return value.toDateTime();
}

void UserDefaults::setObject(const QString& key, const QVariant& value)
{
    QMutexLocker lock(&m_mutex);
    // Storing an invalid value removes the key, so string then returns nullopt.
    if (!value.isValid())
        settings().remove(key);
    else
        settings().setValue(key, value);
}

void UserDefaults::setString(const QString& key, const QString& value)
{
    // An empty text is a value of its own; QVariant of a null QString would read back as "".
    setObject(key, QVariant(value.isNull() ? QStringLiteral("") : value));
}

void UserDefaults::removeObject(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    settings().remove(key);
}

QStringList UserDefaults::allKeys() const
{
    QMutexLocker lock(&m_mutex);
    return settings().allKeys();
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    QSettings& file = settings();
    file.sync();
    if (file.status() != QSettings::NoError)
        return false;
    // Set after the sync, which may have just created the file.
    QFile::setPermissions(file.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
