#pragma once

#include "platform/ui/ImagePicker.h"

#include <QImage>
#include <QList>

#include <memory>
#include <optional>

// Stands in for the image picker while it lives: no camera unless told, and each presentation
// answers at once with the photo it was given (or a cancel when it was given none). Records the
// sources asked for. The desktop's picker is back when it is destroyed.
class FakeImagePicker
{
public:
    FakeImagePicker();
    ~FakeImagePicker();
    FakeImagePicker(const FakeImagePicker&) = delete;
    FakeImagePicker& operator=(const FakeImagePicker&) = delete;

    void setCameraAvailable(bool available);
    // What the next presentations answer: a photo, or nothing (the user cancels).
    void setPhoto(const std::optional<QImage>& photo);
    QList<ImagePicker::Source> presented() const;
    // Whether editing (cropping) was asked for at the last presentation.
    bool lastAllowedEditing() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
