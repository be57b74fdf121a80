#include "app/controllScrollView.h"

controllScrollView::controllScrollView(QWidget* parent)
    : QScrollArea(parent)
{}

void controllScrollView::scrollRectToVisible(const QRect& rect, bool animated)
{
    Q_UNUSED(rect)
    Q_UNUSED(animated)
}

bool controllScrollView::focusNextPrevChild(bool next)
{
    // QScrollArea's version would scroll the newly focused child into view.
    return QWidget::focusNextPrevChild(next);
}
