/*
 * Holds the settings as a map in memory, filled from an INI file by load and then read or changed
 * under one read-write lock. Callers get copies, so nothing they hold depends on the lock after
 * the call. Changes made through setValue, remove and clear stay in memory, and the next load
 * discards them.
 */
#include "platform/foundation/InstallationSettings.h"

#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

InstallationSettings& InstallationSettings::instance()
{
    static InstallationSettings settings;
    return settings;
}

QString InstallationSettings::pathFromArguments(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // The first match wins; a --config that ends the list has no value and is passed over, so
        // the environment or the default decides.
        if (argument == QLatin1String("--config") && i + 1 < arguments.size())
            return arguments.at(i + 1);
        // The prefix is 9 characters long, so --config=/a.conf gives /a.conf.
        if (argument.startsWith(QLatin1String("--config=")))
            return argument.mid(9);
    }
    const QString fromEnvironment = qEnvironmentVariable("KESTROVA_CONFIG");
    return fromEnvironment.isEmpty() ? defaultPath() : fromEnvironment;
}

QString InstallationSettings::defaultPath()
{
    return QDir(Paths::configDirectory()).filePath(QStringLiteral("kestrova.conf"));
}

void InstallationSettings::load(const QString& path)
{
    QVariantMap values;
    if (QFileInfo::exists(path)) {
        QSettings file(path, QSettings::IniFormat);
        const QStringList keys = file.allKeys();
        for (const QString& key : keys)
            values.insert(key, file.value(key));
    }
    // The file has been read before the lock is taken, so readers wait only for the swap, and a
    // single read sees either the old set or the new one.
    QWriteLocker lock(&m_lock);
    m_path = path;
    m_values = values;
}

QString InstallationSettings::path() const
{
    QReadLocker lock(&m_lock);
    return m_path;
}

bool InstallationSettings::contains(const QString& key) const
{
    QReadLocker lock(&m_lock);
    return m_values.contains(key);
}

QVariant InstallationSettings::value(const QString& key, const QVariant& fallback) const
{
    QReadLocker lock(&m_lock);
    return m_values.value(key, fallback);
}

QString InstallationSettings::text(const QString& key, const QString& fallback) const
{
    QReadLocker lock(&m_lock);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return fallback;
    // A list arrives when an INI value holds commas; the text is what was written.
    if (it->typeId() == QMetaType::QStringList)
        return it->toStringList().join(QLatin1Char(','));
    return it->toString();
}

void InstallationSettings::setValue(const QString& key, const QVariant& value)
{
    QWriteLocker lock(&m_lock);
    m_values.insert(key, value);
}

void InstallationSettings::remove(const QString& key)
{
    QWriteLocker lock(&m_lock);
    m_values.remove(key);
}

void InstallationSettings::clear()
{
    QWriteLocker lock(&m_lock);
    m_values.clear();
}
