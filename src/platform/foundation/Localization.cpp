#include "platform/foundation/Localization.h"

#include "platform/foundation/InstallationSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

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
        QReadLocker lock(&self.m_lock);
        if (!self.m_languages.isEmpty())
            return self.m_languages;
    }
    const QString configured =
        InstallationSettings::instance().text(QStringLiteral("ui/languages"));
    if (!configured.isEmpty())
        return configured.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty())
        languages << QStringLiteral("en");
    return languages;
}

void Localization::setPreferredLanguages(const QStringList& languages)
{
    QWriteLocker lock(&instance().m_lock);
    instance().m_languages = languages;
}

QString Localization::firstLanguageCode()
{
    const QStringList languages = preferredLanguages();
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
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/translations/") + language + QStringLiteral(".json"));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = object.begin(); it != object.end(); ++it)
            table.insert(it.key(), it.value().toString());
    }
    QWriteLocker lock(&m_lock);
    m_tables.insert(language, table);
    return table;
}

QString Localization::lookup(const QString& englishKey) const
{
    QString language = firstLanguageCode();
    // English texts are their keys, but for the few symbolic keys of the English table.
    if (language.isEmpty())
        language = QStringLiteral("en");
    return tableFor(language).value(englishKey, englishKey);
}

QString localized(const QString& englishKey)
{
    return Localization::text(englishKey);
}
