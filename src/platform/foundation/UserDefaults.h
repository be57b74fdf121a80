#pragma once

#include <QDateTime>
#include <QMutex>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// Small persistent key/value store of the user's working values. An absent key and an empty
// text are different things. Safe to use from any thread.
class UserDefaults
{
public:
    static UserDefaults& standard();

    // The file backing the defaults; tests point it at a fresh folder.
    static QString defaultFilePath();
    void setFilePath(const QString& path);
    QString filePath() const;

    bool contains(const QString& key) const;
    QVariant object(const QString& key) const;               // invalid when absent
    std::optional<QString> string(const QString& key) const; // absent when missing
    QString stringOrEmpty(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;

    void setObject(const QString& key, const QVariant& value);
    void setString(const QString& key, const QString& value);
    void removeObject(const QString& key);
    QStringList allKeys() const;

    // Writes pending changes to disk; false when the file cannot be written.
    bool synchronize();

private:
    UserDefaults();
    QSettings& settings() const;

    mutable QMutex m_mutex;
    QString m_path;
    mutable std::unique_ptr<QSettings> m_settings;
};
