#include "platform/ui/StateButton.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageLibrary.h"

#include <QStyleOptionButton>

StateButton::StateButton(QWidget* parent)
    : StateButton(QString(), parent)
{}

StateButton::StateButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    // Checkable before any interface is made for it, so that it reads with its state.
    Accessibility::install();
    setCheckable(true);
}

void StateButton::setImages(const QString& off, const QString& on)
{
    m_offImage = off;
    m_onImage = on;
    m_imageShown = -1;
    showImage();
}

void StateButton::checkStateSet()
{
    QPushButton::checkStateSet();
    showImage();
}

void StateButton::showImage()
{
    const int on = isChecked() ? 1 : 0;
    if ((m_offImage.isEmpty() && m_onImage.isEmpty()) || m_imageShown == on)
        return;
    m_imageShown = on;
    setIcon(ImageLibrary::icon(on != 0 ? m_onImage : m_offImage));
}

void StateButton::initStyleOption(QStyleOptionButton* option) const
{
    QPushButton::initStyleOption(option);
    // The images or the screen's labels show the state; the button itself looks the same.
    option->state &= ~QStyle::State_On;
}
