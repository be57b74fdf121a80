/*
 * Installs its own back end in ImagePicker and shares one State with it through a shared_ptr. The
 * setters change what the back end answers from then on, and the back end writes down what it was
 * asked, for the getters to read.
 */
#include "support/FakeImagePicker.h"

struct FakeImagePicker::State
{
    bool camera = false;
    std::optional<QImage> photo;
    QList<ImagePicker::Source> presented;
    bool allowedEditing = false;
};

namespace {

class Backend : public ImagePicker::Backend
{
public:
    explicit Backend(std::shared_ptr<FakeImagePicker::State> state)
        : m_state(std::move(state))
    {}
    bool isSourceTypeAvailable(ImagePicker::Source source) const override
    {
        // The photo library is there whatever the flag says; any other source depends on it.
        return source == ImagePicker::Source::PhotoLibrary || m_state->camera;
    }
    void present(QWidget*, ImagePicker::Source source, bool allowsEditing,
                 ImagePicker::Completion completion) override
    {
        m_state->presented.append(source);
        m_state->allowedEditing = allowsEditing;
        // The completion runs before present returns, so the record is written first: a completion
        // that reads presented() already finds this presentation there.
        completion(m_state->photo);
    }

private:
    std::shared_ptr<FakeImagePicker::State> m_state;
};

} // namespace

FakeImagePicker::FakeImagePicker()
    : m_state(std::make_shared<State>())
{
    ImagePicker::setBackend(std::make_unique<Backend>(m_state));
}

FakeImagePicker::~FakeImagePicker()
{
    ImagePicker::setBackend(nullptr);
}

void FakeImagePicker::setCameraAvailable(bool available)
{
    m_state->camera = available;
}

void FakeImagePicker::setPhoto(const std::optional<QImage>& photo)
{
    m_state->photo = photo;
}

QList<ImagePicker::Source> FakeImagePicker::presented() const
{
    return m_state->presented;
}

bool FakeImagePicker::lastAllowedEditing() const
{
    return m_state->allowedEditing;
}
