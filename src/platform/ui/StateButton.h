#pragma once

#include <QPushButton>
#include <QString>

// A button with a state the screen keeps: a switch or a check box drawn by its images, or one
// of an exclusive choice (autoExclusive or a button group). It is checkable, and its checked
// state is always what the screen set (setChecked): a click (a tap, Space, a screen reader's
// press or toggle) only runs the screen's handler, which may ask first or refuse, and sets the
// new state when it takes it. It shows the state by its images when it has them, and never by
// a pressed-in look, so it draws as the plain button it stands for. To a screen reader it is a
// check box with its checked state, or a radio button of its exclusive choice
// (ButtonAccessible).
class StateButton : public QPushButton
{
    Q_OBJECT
public:
    explicit StateButton(QWidget* parent = nullptr);
    explicit StateButton(const QString& title, QWidget* parent = nullptr);

    // The images of the off and on states (ImageLibrary names); the current state's shows.
    void setImages(const QString& off, const QString& on);

protected:
    // The state is the screen's: a click leaves it.
    void nextCheckState() override {}
    void checkStateSet() override;
    void initStyleOption(QStyleOptionButton* option) const override;

private:
    void showImage();

    QString m_offImage;
    QString m_onImage;
    // The state the shown image stands for (none shown yet: -1).
    int m_imageShown = -1;
};
