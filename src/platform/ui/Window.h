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
    // hidden now and deleted on a later turn of the event loop.
    void setRootViewController(ViewController* controller);

    // Presented screens (used by ViewController).
    void presentOverlay(ViewController* controller, bool animated);
    void dismissOverlay(ViewController* controller, bool animated);
    QList<ViewController*> presentedControllers() const;

    // Adds a widget that covers the window above everything else (alerts, status overlays).
    void addOverlayWidget(QWidget* widget);

signals:
    void rootViewControllerChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void layoutChildren();
    void raiseOverlays();

    QPointer<ViewController> m_root;
    QList<QPointer<QWidget>> m_presented; // wrappers of presented screens, bottom first
    QList<QPointer<QWidget>> m_overlays;
};
