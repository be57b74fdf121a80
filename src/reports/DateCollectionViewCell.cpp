/*
 * Holds the facility label at the cell's full height, 4 in from the left and right edges,
 * re-fitted on every resize and drawn by paintContent.
 */
#include "reports/DateCollectionViewCell.h"

#include <QResizeEvent>

DateCollectionViewCell::DateCollectionViewCell(QWidget* parent)
    : CollectionViewCell(reuseIdentifier, parent)
    , m_label(this)
{
    m_label.setFrame(rect().adjusted(4, 0, -4, 0));
}

void DateCollectionViewCell::resizeEvent(QResizeEvent* event)
{
    CollectionViewCell::resizeEvent(event);
    m_label.setFrame(rect().adjusted(4, 0, -4, 0));
}

void DateCollectionViewCell::paintContent(QPainter& painter)
{
    m_label.paint(painter);
}
