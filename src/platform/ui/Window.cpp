/*
 * Stacks a root screen, the screens presented over it and overlay widgets in one window, and
 * decides which of them take input. ViewController's present and dismiss calls arrive at
 * presentOverlay and dismissOverlay, which put a screen into a PresentationLayer and remove it
 * again. After the stack changes, refreshModality disables what lies under the topmost modal layer
 * and raiseOverlays puts the overlays back above the screens. The root waits until the window is
 * on screen: show and expose events queue appearRoot. The lists hold QPointers, so loops over them
 * must expect null entries.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewController.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {
QPointer<Window> g_keyWindow;

// Holds one presented screen: full window, or a centred sheet over a dimmed backdrop.
class PresentationLayer : public QWidget
{
public:
    // Takes the screen as its child, so deleting the layer deletes the screen too. The
    // presentation style is read once here; changing it later does not alter a layer already made.
    PresentationLayer(ViewController* controller, QWidget* parent)
        : QWidget(parent)
        , m_controller(controller)
    {
        setAttribute(Qt::WA_NoSystemBackground, false);
        controller->setParent(this);
        m_sheet =
            controller->modalPresentationStyle() == ViewController::PresentationStyle::FormSheet;
    }

    ViewController* controller() const { return m_controller; }
    // Whether it covers the whole window, and so everything under it.
    bool coversWindow() const { return !m_sheet; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (!m_controller)
            return;
        if (m_sheet) {
            // At least 40 pixels stay free on each side, up to a sheet of 620 by 640. A 1024 by
            // 768 window gives the full 620 by 640 at (202, 64); a 600 by 500 window gives 520 by
            // 420 at (40, 40).
            const QSize size(qMin(width() - 80, 620), qMin(height() - 80, 640));
            m_controller->setGeometry(
                QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
        } else {
            m_controller->setGeometry(rect());
        }
    }
    void paintEvent(QPaintEvent*) override
    {
        if (m_sheet) {
            QPainter painter(this);
            painter.fillRect(rect(), QColor(0, 0, 0, 100));
        }
    }

private:
    QPointer<ViewController> m_controller;
    bool m_sheet = false;
};
} // namespace

Window::Window(QWidget* parent)
    : QWidget(parent)
{
    // Before the first widget inside it is asked for its interface.
    Accessibility::install();
    g_keyWindow = this;
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::appearance().background);
    setPalette(palette);
    resize(1024, 768);
}

Window::~Window()
{
    // A window made later has taken the place by its constructor; its pointer must survive this
    // one's end.
    if (g_keyWindow == this)
        g_keyWindow = nullptr;
}

ViewController* Window::rootViewController() const
{
    return m_root;
}

Window* Window::keyWindow()
{
    return g_keyWindow;
}

void Window::setRootViewController(ViewController* controller)
{
    ViewController* old = m_root;
    if (old == controller)
        return;
    // Presented screens belong to the old root and go with it.
    for (const QPointer<QWidget>& layer : std::as_const(m_presented)) {
        if (layer) {
            layer->hide();
            layer->deleteLater();
        }
    }
    // Emptied at once, though the layers are deleted later, so refreshModality below no longer
    // counts them and leaves the new root enabled.
    m_presented.clear();
    if (old != nullptr) {
        old->disappear(false);
        old->hide();
        old->deleteLater();
    }
    m_root = controller;
    if (controller != nullptr) {
        controller->setParent(this);
        controller->setGeometry(rect());
        controller->lower();
        refreshModality();
        // Without the explicit hide Qt would show the new root together with the window, and its
        // showEvent would load the view before appear() is called.
        if (isOnScreen())
            controller->appear(false);
        else
            controller->hide(); // shown, and loaded, once the window is on screen
    }
    raiseOverlays();
    emit rootViewControllerChanged();
}

// A visible widget may still have no exposed surface, so the native window is asked as well; where
// there is no handle yet, being visible is enough.
bool Window::isOnScreen() const
{
    if (!isVisible())
        return false;
    const QWindow* handle = window()->windowHandle();
    return handle == nullptr || handle->isExposed();
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Expose events go to the QWindow, not to this widget, hence the filter. Installing it again
    // on a later show does not make it run twice.
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    scheduleRootAppearance();
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle())
        scheduleRootAppearance();
    if ((event->type() == QEvent::Hide || event->type() == QEvent::Show) &&
        m_modalOverlays.contains(qobject_cast<QWidget*>(watched)))
        refreshModality();
    return QWidget::eventFilter(watched, event);
}

void Window::scheduleRootAppearance()
{
    if (m_appearanceScheduled || !m_root || m_root->isAppeared())
        return;
    // Show and expose often come together; the flag folds them into one queued call. With this as
    // context, the call is dropped if the window is destroyed first.
    m_appearanceScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { appearRoot(); }, Qt::QueuedConnection);
}

void Window::appearRoot()
{
    // Cleared before the early returns, or a call that came too soon would block later scheduling.
    // The root is checked again because it may have been replaced or have appeared since the call
    // was queued.
    m_appearanceScheduled = false;
    if (!m_root || m_root->isAppeared())
        return;
    if (!isOnScreen())
        return; // the next expose schedules it again
    m_root->appear(false);
    raiseOverlays();
}

void Window::paintNow()
{
    // Screens made in this turn have layouts not yet run: run them (only those posted events),
    // then paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Paints before returning, where update() would wait for the event loop.
    repaint();
}

void Window::presentOverlay(ViewController* controller, bool animated)
{
    // A presented screen, sheet or full screen, is a modal dialog to a screen reader, named
    // after its title unless it has a name of its own.
    Accessibility::setRole(controller, QAccessible::Dialog, true);
    auto* layer = new PresentationLayer(controller, this);
    // Listed, stacked and counted as modal before appear() runs the screen's hooks. Raising the
    // layer also lifts it over the overlays, so they are raised again at the end.
    m_presented.append(layer);
    layer->setGeometry(rect());
    layer->show();
    layer->raise();
    refreshModality();
    controller->appear(animated);
    raiseOverlays();
}

void Window::dismissOverlay(ViewController* controller, bool animated)
{
    for (qsizetype i = 0; i < m_presented.size(); ++i) {
        auto* layer = static_cast<PresentationLayer*>(m_presented.at(i).data());
        if (layer != nullptr && layer->controller() == controller) {
            // Runs while the layer still shows, so viewWillDisappear finds the screen visible. The
            // deferred deletion of the layer takes the screen with it and lets a caller inside
            // that screen finish.
            controller->disappear(animated);
            layer->hide();
            layer->deleteLater();
            m_presented.removeAt(i);
            refreshModality();
            return;
        }
    }
    // No layer holds this screen, so nothing else here would delete it.
    controller->deleteLater();
}

QList<ViewController*> Window::presentedControllers() const
{
    QList<ViewController*> controllers;
    for (const QPointer<QWidget>& layer : m_presented) {
        if (layer)
            controllers.append(static_cast<PresentationLayer*>(layer.data())->controller());
    }
    return controllers;
}

void Window::addOverlayWidget(QWidget* widget)
{
    widget->setParent(this);
    m_overlays.append(widget);
    widget->setGeometry(rect());
    widget->show();
    widget->raise();
}

void Window::addModalOverlay(QWidget* widget)
{
    m_modalOverlays.append(widget);
    // Whoever hides it (its own close button), what lies under it takes input again.
    widget->installEventFilter(this);
    addOverlayWidget(widget);
    // Needed besides the event filter: in a window not yet visible, show() sends the widget no
    // Show event.
    refreshModality();
}

void Window::refreshModality()
{
    // The layers from the bottom: the root, the presented screens (each modal), the overlays
    // (modal when they hold the input).
    QList<std::pair<QWidget*, bool>> layers;
    if (m_root)
        layers.append({m_root.data(), false});
    for (const QPointer<QWidget>& layer : std::as_const(m_presented)) {
        if (layer)
            layers.append({layer.data(), true});
    }
    for (const QPointer<QWidget>& overlay : std::as_const(m_overlays)) {
        if (overlay)
            layers.append({overlay.data(), m_modalOverlays.contains(overlay)});
    }
    // Index of the highest modal layer not hidden; 0 leaves everything enabled. With root, sheet,
    // second sheet and a plain overlay at 0 to 3, it becomes 2: the root and first sheet are
    // disabled, the second sheet and the overlay stay live.
    qsizetype topModal = 0;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        // isHidden() rather than isVisible(): a modal layer keeps its hold while only the window
        // around it is hidden.
        if (layers.at(i).second && !layers.at(i).first->isHidden())
            topModal = i;
    }
    for (qsizetype i = 0; i < layers.size(); ++i)
        layers.at(i).first->setEnabled(i >= topModal);
}

QList<QWidget*> Window::accessibleLayers() const
{
    // The children lie in the order they are stacked (raising one moves it to the end).
    QList<QWidget*> layers;
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow())
            continue;
        const bool presented = std::any_of(
            m_presented.cbegin(), m_presented.cend(),
            [widget](const QPointer<QWidget>& layer) { return layer.data() == widget; });
        if (!presented) {
            layers.append(widget);
            continue;
        }
        auto* layer = static_cast<PresentationLayer*>(widget);
        // A full-screen layer drops everything gathered beneath it: root, full screen A, sheet B
        // gives A and B. A dismissed layer remains a hidden child until its deletion and must not
        // drop the screens below.
        if (layer->coversWindow() && !layer->isHidden())
            layers.clear();
        if (ViewController* controller = layer->controller())
            layers.append(controller);
    }
    return layers;
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void Window::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    if (event->removed()) {
        // A destroyed child's QPointers are already null when it leaves its parent, so its entries
        // can be found here. If a modal overlay went without being hidden first, the layers under
        // it get their input back.
        const qsizetype modal = m_modalOverlays.size();
        m_overlays.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
        m_modalOverlays.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
        m_presented.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
        if (m_modalOverlays.size() != modal)
            refreshModality();
    }
}

void Window::layoutChildren()
{
    if (m_root)
        m_root->setGeometry(rect());
    // Resizing a layer makes its own resizeEvent centre or stretch the screen inside.
    for (const QPointer<QWidget>& layer : std::as_const(m_presented)) {
        if (layer)
            layer->setGeometry(rect());
    }
    for (const QPointer<QWidget>& overlay : std::as_const(m_overlays)) {
        if (overlay)
            overlay->setGeometry(rect());
    }
}

void Window::raiseOverlays()
{
    // Going from first to last leaves the overlay added last on top.
    for (const QPointer<QWidget>& overlay : std::as_const(m_overlays)) {
        if (overlay)
            overlay->raise();
    }
}
