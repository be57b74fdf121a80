#pragma once

#include <QAccessibleWidget>

class QAbstractScrollArea;

// A scroll area (a QScrollArea or a plain QAbstractScrollArea: the detail tables, the request
// form, Home's scroll view) as a screen reader meets it: its viewport, then the containers of
// its scroll bars that show, then its corner widget, as Qt's own reader lists them. A screen
// reader asks for a child by its place in a list it counted before, and the list changes as
// scroll bars come and go and screens are rebuilt: a place that no longer holds a child is
// none, where Qt's own would read past the end of its list.
class ScrollAreaAccessible : public QAccessibleWidget
{
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea* area);

    // Whether the factory gives the class of that name this interface (Qt's own reader's two
    // scroll area classes; item views, text views and the rest keep theirs).
    static bool covers(const QString& className);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QAbstractScrollArea* area() const;
    QWidgetList children() const;
};
