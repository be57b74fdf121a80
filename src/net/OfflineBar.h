#pragma once

#include <QFrame>

class ViewController;

// The bar a screen shows while the server cannot be used: a cloud struck through, in the
// offline colours, view tag 889. Screens keep it current with reachabilityChanged and
// updateUIWithReachability. A plain frame: a tool bar would load its overflow icon from disk for
// every screen that makes one.
class OfflineBar : public QFrame
{
    Q_OBJECT
public:
    static constexpr int viewTag = 889;

    explicit OfflineBar(QWidget* parent = nullptr);

    // Shown exactly when status is 0.
    void applyStatus(int status);

    // Any change of reachability ends working offline, then the bar is updated with a deep check.
    static void reachabilityChanged(ViewController* screen);
    // Asks the gate now; the bar of the screen follows on a later turn of the main loop.
    static int updateUIWithReachability(ViewController* screen, bool deepCheck);
};
