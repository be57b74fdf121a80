#pragma once

#include <QFlags>
#include <QObject>
#include <QPointer>

class QEvent;
class ViewController;

// Follows a screen through turns of the device. A desktop has no sensor, so a turn shows as a
// resize of the window that changes InterfaceOrientation::current: the follower watches the
// screen's window, keeps the orientation last followed and tells of each change. A screen whose
// own size may turn without the window calls follow() from its resizeEvent as well.
class OrientationFollower : public QObject
{
    Q_OBJECT
public:
    enum Option {
        NoOption = 0x0,
        // Turns are followed only while the screen is loaded and in view. One made while it is
        // hidden is seen by the next follow() once it is in view again, unless the screen takes
        // the orientation it finds as it appears.
        WhileAppeared = 0x1,
        // A resize of the window is compared on the next turn of the event loop, once the
        // window's screens have taken its new size.
        WindowResizeLater = 0x2,
    };
    Q_DECLARE_FLAGS(Options, Option)

    // A child of screen; watches no window until watchWindow().
    explicit OrientationFollower(ViewController* screen, Options options = WhileAppeared);

    // Watches the window the screen is in now instead of the one watched so far; keeps the
    // one watched when the screen is in no window.
    void watchWindow();

    // The orientation last followed (InterfaceOrientation::Unknown before any).
    int orientation() const { return m_orientation; }
    // Takes orientation as followed, without telling of a turn.
    void setOrientation(int orientation) { m_orientation = orientation; }
    // Takes the orientation the screen is shown in now as followed.
    void takeCurrentOrientation();

    // Compares the screen's orientation now with the last one followed; when they differ, takes
    // the new one and emits turned. True when it did.
    bool follow();

signals:
    // The orientation followed is already to when this is emitted. Connected queued, the
    // screen's hooks run on the next turn of the event loop, after the screen's own resize.
    void turned(int from, int to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewController* m_screen;
    Options m_options;
    QPointer<QWidget> m_window;
    int m_orientation = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(OrientationFollower::Options)
