#pragma once

#include <QPointer>
#include <QWidget>

class ViewController;

// The application's window: one root controller, with presented screens, alerts and overlays
// stacked above it inside the window.
class Window : public QWidget
{
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The most recently made window that still exists.
    static Window* keyWindow();

    ViewController* rootViewController() const;
    // Safe from inside the old root's own code (an alert action, a slot): the old root is
    // hidden now and deleted on a later turn of the event loop. The new root appears (and its
    // first screen loads) at once when the window is on screen, else once it is: a slow first
    // load never keeps the window from showing.
    void setRootViewController(ViewController* controller);
    // True once the window has been shown and the platform has exposed it.
    bool isOnScreen() const;

    // Lays out and paints the window now, without running the event loop: for a screen that is
    // about to block the main thread and wants what it shows seen first.
    void paintNow();

    // Presented screens (used by ViewController).
    void presentOverlay(ViewController* controller, bool animated);
    void dismissOverlay(ViewController* controller, bool animated);
    QList<ViewController*> presentedControllers() const;

    // Adds a widget that covers the window above everything else (alerts, status overlays).
    void addOverlayWidget(QWidget* widget);
    // The same for a widget that holds the input (an alert): nothing under it takes any, from
    // the pointer, the keyboard or a screen reader, while it shows.
    void addModalOverlay(QWidget* widget);
    // Enables what lies above the topmost modal layer (a presented screen, a modal overlay) and
    // disables everything under it; called whenever the layers change, also when a modal
    // overlay hides or goes.
    void refreshModality();

    // The layers as a screen reader meets them, bottom first: the root, each presented screen
    // itself (not the layer that holds it) and the overlays; what lies under a full-screen
    // presentation is left out, as it does not show.
    QList<QWidget*> accessibleLayers() const;

signals:
    void rootViewControllerChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutChildren();
    void raiseOverlays();
    // Makes the root appear once the window is on screen; on a later turn, so that the first
    // frame is painted before the first screen loads.
    void scheduleRootAppearance();
    void appearRoot();

    QPointer<ViewController> m_root;
    QList<QPointer<QWidget>> m_presented; // wrappers of presented screens, bottom first
    QList<QPointer<QWidget>> m_overlays;
    QList<QPointer<QWidget>> m_modalOverlays;
    bool m_appearanceScheduled = false;
};
