#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Images by name from the application's resources (":/images/"). A name may carry its
// extension or not; a missing image is an empty image, never an error.
class ImageLibrary
{
public:
    static QPixmap image(const QString& name);
    static QIcon icon(const QString& name);
    static bool exists(const QString& name);
    // image scaled to cover size without distortion, the overflow cut evenly on both sides (a
    // background that fills its screen); empty when image or size is.
    static QPixmap scaledToFill(const QPixmap& image, const QSize& size);
    // The resource path of the image (for style sheets), or an empty text when there is none.
    static QString path(const QString& name) { return resolve(name); }

private:
    static QString resolve(const QString& name);
};
