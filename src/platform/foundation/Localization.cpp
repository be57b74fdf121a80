/*
 * Turns an English key into text for the first preferred language, trying that language's table,
 * then the English one, then the key itself. The preference list comes from the first source that
 * has one: setPreferredLanguages, the setting, the system. Tables are read from the resources on
 * first use and kept for the life of the process, while the language is worked out again at each
 * lookup, so a change of language shows in the next text.
 */
#include "platform/foundation/Localization.h"

#include "platform/foundation/InstallationSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {
// The C and POSIX locales (LANG=C, C.UTF-8, POSIX: a machine with no language set up) say
// nothing of the user's language.
bool isPreference(const QString& language)
{
    // Only the part before the first separator counts: C.UTF-8 gives C and is refused, fr-CA gives
    // fr and is kept.
    const QStringView trimmed = QStringView(language).trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && !QStringView(u"-_.@").contains(trimmed.at(end)))
        ++end;
    const QStringView code = trimmed.left(end);
    return !code.isEmpty() && code != u"C" && code != u"POSIX";
}

QStringList preferencesAmong(const QStringList& languages)
{
    QStringList preferences;
    for (const QString& language : languages) {
        if (isPreference(language))
            preferences.append(language.trimmed());
    }
    // No preference at all: English, the language of the keys.
    if (preferences.isEmpty())
        preferences.append(QStringLiteral("en"));
    return preferences;
}
} // namespace

Localization& Localization::instance()
{
    static Localization localization;
    return localization;
}

QString Localization::text(const QString& englishKey)
{
    return instance().lookup(englishKey);
}

QStringList Localization::preferredLanguages()
{
    Localization& self = instance();
    {
        // The lock covers only this block; the settings have a lock of their own and are asked
        // after this one is released.
        QReadLocker lock(&self.m_lock);
        if (!self.m_languages.isEmpty())
            return preferencesAmong(self.m_languages);
    }
    const QString configured =
        InstallationSettings::instance().text(QStringLiteral("ui/languages"));
    if (!configured.isEmpty())
        return preferencesAmong(configured.split(QLatin1Char(','), Qt::SkipEmptyParts));
    return preferencesAmong(QLocale::system().uiLanguages());
}

void Localization::setPreferredLanguages(const QStringList& languages)
{
    QWriteLocker lock(&instance().m_lock);
    instance().m_languages = languages;
}

QString Localization::firstLanguageCode()
{
    const QStringList languages = preferredLanguages();
    // fr-CA becomes fr, which names the table, so regional variants share one.
    return languages.isEmpty() ? QString() : languages.first().trimmed().left(2);
}

QHash<QString, QString> Localization::tableFor(const QString& language) const
{
    {
        QReadLocker lock(&m_lock);
        const auto it = m_tables.constFind(language);
        if (it != m_tables.constEnd())
            return it.value();
    }
    // No lock is held while the file is read, so two threads may both load the same table; the
    // second insert then replaces it with equal contents.
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/translations/") + language + QStringLiteral(".json"));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            table.insert(it.key(), it.value().toString());
    }
    QWriteLocker lock(&m_lock);
    // An empty table is stored too, so a language without a file is not looked for again.
    m_tables.insert(language, table);
    return table;
}

QString Localization::lookup(const QString& englishKey) const
{
    const QString language = firstLanguageCode();
    const QHash<QString, QString> table = tableFor(language);
    const auto found = table.constFind(englishKey);
    if (found != table.constEnd())
        return found.value();
    // English texts are their keys, but for the few symbolic keys of the English table, which
    // is also the fallback of every other language.
    if (language == QLatin1String("en"))
        return englishKey;
    return tableFor(QStringLiteral("en")).value(englishKey, englishKey);
}

QString localized(const QString& englishKey)
{
    return Localization::text(englishKey);
}
