/*
 * Turns a bare image name into a path under ":/images/" and serves the pixmap or icon behind it.
 * The lookups go through resolve(), which refuses unusable names, searches with findInResources()
 * and remembers what it found. Pixmaps are shared through QPixmapCache and icons through a table
 * here, both keyed by the resolved path, so "Logo" and "Logo.png" can share one entry.
 */
#include "platform/ui/ImageLibrary.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPixmapCache>

namespace {
QString findInResources(const QString& name)
{
    const QString base = QStringLiteral(":/images/") + name;
    // The isFile() check matters because a resource folder exists too and must not pass for an
    // image.
    if (QFileInfo::exists(base) && QFileInfo(base).isFile())
        return base;
    // The order decides between twins: with both Logo.png and Logo.svg built in, "Logo" gives the
    // PNG.
    for (const char* extension : {".png", ".svg", ".jpg"}) {
        const QString candidate = base + QLatin1String(extension);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // "Landscape1024.png" may be drawn as Landscape1024.svg.
    const QString stem = QFileInfo(name).completeBaseName();
    // A name without an extension equals its stem, and its .svg was already tried above.
    if (stem != name) {
        const QString svg = QStringLiteral(":/images/") + stem + QStringLiteral(".svg");
        if (QFileInfo::exists(svg))
            return svg;
    }
    return QString();
}
} // namespace

QString ImageLibrary::resolve(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return QString();
    // The images are built in: a name found once stays found. Main thread only.
    static QHash<QString, QString> resolved;
    const auto it = resolved.constFind(name);
    if (it != resolved.constEnd())
        return it.value();
    const QString path = findInResources(name);
    // Misses are not remembered, so a missing name is searched for again at each call.
    if (!path.isEmpty())
        resolved.insert(name, path);
    return path;
}

QPixmap ImageLibrary::image(const QString& name)
{
    const QString path = resolve(name);
    if (path.isEmpty())
        return QPixmap();
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}

QIcon ImageLibrary::icon(const QString& name)
{
    const QString path = resolve(name);
    if (path.isEmpty())
        return QIcon();
    // Rows make the same few icons over and over; a shared copy costs nothing. The copies go
    // with the application object: icons outliving it are not safe to destroy.
    static QHash<QString, QIcon> icons;
    static bool clearedAtExit = false;
    if (!clearedAtExit && QCoreApplication::instance() != nullptr) {
        clearedAtExit = true;
        // Resetting the flag lets a later application object get a connection of its own.
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
            icons.clear();
            clearedAtExit = false;
        });
    }
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.insert(path, QIcon(path));
    return it.value();
}

bool ImageLibrary::exists(const QString& name)
{
    return !resolve(name).isEmpty();
}

QPixmap ImageLibrary::scaledToFill(const QPixmap& image, const QSize& size)
{
    if (image.isNull() || size.isEmpty())
        return QPixmap();
    const QPixmap scaled =
        image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // A 100x50 image filling 60x60 is scaled to 120x60, then cut from x = (120 - 60) / 2 = 30, y =
    // 0.
    return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                       size.width(), size.height());
}
