/*
 * Passes picker calls on to one replaceable backend, by default a file dialog followed, when
 * editing is allowed, by the crop sheet. Both dialogs are opened with open(), so present() returns
 * before the user has chosen, and the completion travels on as a copy inside the signal handlers.
 * A cancel and an unreadable file both end in an empty result.
 */
#include "platform/ui/ImagePicker.h"

#include "platform/ui/ImageCropSheet.h"

#include <QFileDialog>
#include <QImageReader>
#include <QPointer>

namespace {

// The desktop's picker: no camera; the library through a file dialog and the crop sheet.
class DesktopBackend : public ImagePicker::Backend
{
public:
    bool isSourceTypeAvailable(ImagePicker::Source source) const override
    {
        return source == ImagePicker::Source::PhotoLibrary;
    }

    void present(QWidget* parent, ImagePicker::Source source, bool allowsEditing,
                 ImagePicker::Completion completion) override
    {
        if (source != ImagePicker::Source::PhotoLibrary) {
            // Here the completion runs before present() returns, unlike the dialog's path.
            completion(std::nullopt);
            return;
        }
        auto* dialog = new QFileDialog(parent, QObject::tr("Choose a photo"), QString(),
                                       QLatin1String(ImagePicker::imageFilter));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        // The handlers capture by value, so the flag sits behind a shared pointer: both must see
        // the same bool.
        auto done = std::make_shared<bool>(false);
        // Turns null if the parent is destroyed meanwhile, so the crop sheet is never given a
        // dangling parent.
        QPointer<QWidget> owner = parent;
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [=](const QString& file) {
            *done = true;
            QImageReader reader(file);
            // Applies the orientation stored with the photo; without it a photo taken sideways
            // would be shown and cropped sideways.
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            if (image.isNull()) {
                completion(std::nullopt);
                return;
            }
            if (!allowsEditing) {
                completion(image);
                return;
            }
            auto* crop = new ImageCropSheet(image, owner);
            crop->setAttribute(Qt::WA_DeleteOnClose);
            // finished comes for accepting and rejecting alike, so this one handler covers both
            // outcomes.
            QObject::connect(crop, &QDialog::finished, crop, [=](int result) {
                if (result == QDialog::Accepted)
                    completion(crop->croppedImage());
                else
                    completion(std::nullopt);
            });
            crop->open();
        });
        QObject::connect(dialog, &QFileDialog::rejected, dialog, [=] {
            // Once a file was chosen, the handler above owes the answer, and a second one from
            // here must not follow.
            if (!*done)
                completion(std::nullopt);
        });
        dialog->open();
    }
};

std::unique_ptr<ImagePicker::Backend>& backend()
{
    static std::unique_ptr<ImagePicker::Backend> instance = std::make_unique<DesktopBackend>();
    return instance;
}

} // namespace

bool ImagePicker::isSourceTypeAvailable(Source source)
{
    return backend()->isSourceTypeAvailable(source);
}

void ImagePicker::present(QWidget* parent, Source source, bool allowsEditing, Completion completion)
{
    backend()->present(parent, source, allowsEditing, std::move(completion));
}

void ImagePicker::setBackend(std::unique_ptr<Backend> replacement)
{
    // A null replacement becomes a desktop backend, so backend() stays non-null; the calls above
    // use it unchecked.
    backend() = replacement ? std::move(replacement) : std::make_unique<DesktopBackend>();
}
