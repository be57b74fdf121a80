/*
 * Builds the application's folder paths and creates each folder when it is asked for. Every lookup
 * first settles the root: the one set in code, then the environment variable, else the platform's
 * standard location. The root is read afresh each time, so a change takes effect on the next call.
 */
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

namespace {
QMutex g_mutex;
QString g_root; // guarded by g_mutex

QString rootOrEnvironment()
{
    QMutexLocker lock(&g_mutex);
    if (!g_root.isEmpty())
        return g_root;
    return qEnvironmentVariable("KESTROVA_HOME");
}

QString folder(const QString& sub, QStandardPaths::StandardLocation location)
{
    const QString root = rootOrEnvironment();
    // With root /tmp/k, "documents" gives /tmp/k/documents and location is ignored.
    QString base =
        root.isEmpty()
            ? QDir(QStandardPaths::writableLocation(location)).filePath(QStringLiteral("kestrova"))
            : root;
    const QString path = sub.isEmpty() ? base : QDir(base).filePath(sub);
    Paths::ensurePrivateDirectory(path);
    return path;
}
} // namespace

QString Paths::documentsDirectory()
{
    return folder(QStringLiteral("documents"), QStandardPaths::GenericDataLocation);
}

QString Paths::privateDataDirectory()
{
    return folder(QStringLiteral("private"), QStandardPaths::GenericDataLocation);
}

QString Paths::configDirectory()
{
    // Without a root the configuration folder has a location of its own; under a shared root it
    // needs a subfolder to stay apart from the others.
    return rootOrEnvironment().isEmpty()
               ? folder(QString(), QStandardPaths::GenericConfigLocation)
               : folder(QStringLiteral("config"), QStandardPaths::GenericConfigLocation);
}

void Paths::setRoot(const QString& root)
{
    QMutexLocker lock(&g_mutex);
    g_root = root;
}

QString Paths::root()
{
    return rootOrEnvironment();
}

bool Paths::ensurePrivateDirectory(const QString& path)
{
    if (!QDir(path).exists() && !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}
