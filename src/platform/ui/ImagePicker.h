#pragma once

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The system image picker: a photo from the camera or the photo library, cropped by the user
// when editing is allowed. A desktop has no camera; the library is a file dialog followed by a
// crop sheet. The picker never blocks: the completion runs once, with the edited image or with
// nothing when the user cancelled. Tests put a backend of their own in place.
class ImagePicker
{
public:
    enum class Source { Camera, PhotoLibrary };
    using Completion = std::function<void(const std::optional<QImage>& image)>;

    class Backend
    {
    public:
        virtual ~Backend() = default;
        virtual bool isSourceTypeAvailable(Source source) const = 0;
        virtual void present(QWidget* parent, Source source, bool allowsEditing,
                             Completion completion) = 0;
    };

    static bool isSourceTypeAvailable(Source source);
    static void present(QWidget* parent, Source source, bool allowsEditing, Completion completion);

    // Replaces the backend (nullptr: the desktop's own again).
    static void setBackend(std::unique_ptr<Backend> backend);

    // Image files the library offers.
    static constexpr const char* imageFilter = "Images (*.jpg *.jpeg *.png *.bmp)";
};
