/*
 * Keeps its label at the cell's full height and 4 points in from each side, when made and on every
 * resize: a width of 100 gives 92.
 */
#include "reports/ContentCollectionViewCell.h"

#include <QResizeEvent>

ContentCollectionViewCell::ContentCollectionViewCell(QWidget* parent)
    : CollectionViewCell(reuseIdentifier, parent)
    , m_label(this)
{
    m_label.setFrame(rect().adjusted(4, 0, -4, 0));
}

void ContentCollectionViewCell::resizeEvent(QResizeEvent* event)
{
    CollectionViewCell::resizeEvent(event);
    m_label.setFrame(rect().adjusted(4, 0, -4, 0));
}

void ContentCollectionViewCell::paintContent(QPainter& painter)
{
    m_label.paint(painter);
}
