#pragma once

#include <QHash>
#include <QReadWriteLock>
#include <QStringList>

// The localisation table: the English text is the key and the fallback; other languages come
// from tables in the resources (":/translations/<language>.json", an object of key → text).
class Localization
{
public:
    static Localization& instance();

    // The text for englishKey in the device's language, else in English (the English table's
    // text of a symbolic key, else the key itself).
    static QString text(const QString& englishKey);

    // The device's preferred languages, most preferred first (e.g. "fr-CA", "en"). The setting
    // "ui/languages" (comma-separated) or setPreferredLanguages overrides the system's list.
    // The C and POSIX locales are no preference; with none left, English.
    static QStringList preferredLanguages();
    static void setPreferredLanguages(const QStringList& languages);
    // The first two characters of the first preferred language ("en", "fr").
    static QString firstLanguageCode();

    QString lookup(const QString& englishKey) const;

private:
    Localization() = default;
    QHash<QString, QString> tableFor(const QString& language) const;

    mutable QReadWriteLock m_lock;
    QStringList m_languages; // empty: ask the system
    mutable QHash<QString, QHash<QString, QString>> m_tables;
};

// Shorthand for Localization::text.
QString localized(const QString& englishKey);
