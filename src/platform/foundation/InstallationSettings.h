#pragma once

#include <QReadWriteLock>
#include <QStringList>
#include <QVariantMap>

// The installation settings file: values an installer or an administrator sets for a device
// (server addresses, trusted certificates, built-in secrets). Read once at start; readable from
// any thread. Tests set values in memory.
class InstallationSettings
{
public:
    static InstallationSettings& instance();

    // The file named by --config (or --config=FILE), else KESTROVA_CONFIG, else the default.
    static QString pathFromArguments(const QStringList& arguments);
    static QString defaultPath();

    // Replaces every value with the contents of the INI file at path (a missing file is empty).
    void load(const QString& path);
    QString path() const;

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    QString text(const QString& key, const QString& fallback = {}) const;

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void clear();

private:
    InstallationSettings() = default;

    mutable QReadWriteLock m_lock;
    QString m_path;
    QVariantMap m_values;
};
