/*
 * Answers a screen reader's questions about the window from Window::accessibleLayers(), asked anew
 * on each call, so an index holds only until the layers change. Hit testing walks the same child
 * list from its end.
 */
#include "platform/ui/WindowAccessible.h"

#include "platform/ui/Window.h"

#include <QGuiApplication>

WindowAccessible::WindowAccessible(Window* window)
    : QAccessibleWidget(window, QAccessible::Window)
{}

Window* WindowAccessible::frameWindow() const
{
    return static_cast<Window*>(widget());
}

QString WindowAccessible::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    // An explicitly set name wins; only an empty one falls back to the application's.
    if (t == QAccessible::Name && own.isEmpty())
        return QGuiApplication::applicationDisplayName();
    return own;
}

int WindowAccessible::childCount() const
{
    return int(frameWindow()->accessibleLayers().size());
}

QAccessibleInterface* WindowAccessible::child(int index) const
{
    // value() gives null for an index out of range, negative ones included, where at() would
    // assert.
    QWidget* layer = frameWindow()->accessibleLayers().value(index);
    return layer != nullptr ? QAccessible::queryAccessibleInterface(layer) : nullptr;
}

int WindowAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    auto* layer = child != nullptr ? qobject_cast<QWidget*>(child->object()) : nullptr;
    // An interface without a widget behind it fails the cast and gives -1, as does a widget that
    // is no layer.
    return layer != nullptr ? int(frameWindow()->accessibleLayers().indexOf(layer)) : -1;
}

QAccessibleInterface* WindowAccessible::childAt(int x, int y) const
{
    // The list runs bottom first, so counting down meets the topmost layer first: of layers 0, 1
    // and 2 over one point, 2 answers unless it is invisible.
    for (int i = childCount() - 1; i >= 0; --i) {
        QAccessibleInterface* layer = child(i);
        if (layer != nullptr && !layer->state().invisible && layer->rect().contains(x, y))
            return layer;
    }
    return nullptr;
}
