#include "support/TestSandbox.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>

TestSandbox::TestSandbox()
    : m_dir(std::make_unique<QTemporaryDir>())
{
    Paths::setRoot(m_dir->path());
    InstallationSettings::instance().clear();
    UserDefaults::standard().setFilePath(
        QDir(m_dir->path()).filePath(QStringLiteral("defaults.ini")));
    Localization::setPreferredLanguages({QStringLiteral("en")});
    Clock::useSystemTime();
    Clock::useSystemTimeZone();
}

TestSandbox::~TestSandbox()
{
    UserDefaults::standard().setFilePath(QString());
    Paths::setRoot(QString());
    InstallationSettings::instance().clear();
    Clock::useSystemTime();
    Clock::useSystemTimeZone();
}

QString TestSandbox::root() const
{
    return m_dir->path();
}

QString TestSandbox::documents() const
{
    return Paths::documentsDirectory();
}

QString TestSandbox::dataPath(const QString& relative)
{
    QString source = qEnvironmentVariable("KESTROVA_SOURCE_DIR");
    if (source.isEmpty())
        source = QStringLiteral(KESTROVA_SOURCE_DIR_FALLBACK);
    return QDir(source).filePath(QStringLiteral("tests/data/") + relative);
}
