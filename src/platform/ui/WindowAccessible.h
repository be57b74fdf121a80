#pragma once

#include <QAccessibleWidget>

class Window;

// The application's window as a screen reader meets it: a frame named after the application,
// whose children are its layers in the order they lie, bottom first. A presented screen stands
// in its own place (the layer that holds it says nothing of its own), and what a full-screen
// presentation covers is left out, as it does not show.
class WindowAccessible : public QAccessibleWidget
{
public:
    explicit WindowAccessible(Window* window);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    // The topmost layer shown there.
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    Window* frameWindow() const;
};
