/*
 * Draws a table row's background and separator and keeps its children in place. A resize places
 * the text label first, then runs layoutContents(), then the layout function, so a later step can
 * override an earlier one. relayout() repeats the last two steps without waiting for a resize, and
 * setLayoutFunction() runs the new function at once.
 */
#include "request_form/RequestFormCell.h"

#include <QLabel>
#include <QPainter>

RequestFormCell::RequestFormCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(parent)
    , m_reuseIdentifier(reuseIdentifier)
{
    setObjectName(reuseIdentifier);
}

QLabel* RequestFormCell::textLabel()
{
    if (m_textLabel == nullptr) {
        m_textLabel = new QLabel(this);
        // Names and addresses come from the server: plain text only.
        m_textLabel->setTextFormat(Qt::PlainText);
        m_textLabel->setWordWrap(true);
        m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_textLabel->setGeometry(rect().adjusted(15, 4, -15, -4));
        // A child made after its parent is already on screen stays hidden until it is shown.
        m_textLabel->show();
    }
    return m_textLabel;
}

void RequestFormCell::setBackgroundColour(const QColor& colour)
{
    if (m_background == colour)
        return;
    m_background = colour;
    update();
}

void RequestFormCell::setUserInteractionEnabled(bool enabled)
{
    m_interaction = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    // Reaches nested children too, but just those that exist at this moment: one added later keeps
    // its own setting.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void RequestFormCell::setLayoutFunction(std::function<void(RequestFormCell*)> layout)
{
    m_layout = std::move(layout);
    if (m_layout)
        m_layout(this);
}

void RequestFormCell::relayout()
{
    layoutContents();
    if (m_layout)
        m_layout(this);
}

void RequestFormCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // The separator under the row.
    painter.setPen(QColor(200, 199, 204));
    painter.drawLine(15, height() - 1, width(), height() - 1);
}

void RequestFormCell::resizeEvent(QResizeEvent* event)
{
    TableViewCell::resizeEvent(event);
    if (m_textLabel != nullptr)
        m_textLabel->setGeometry(rect().adjusted(15, 4, -15, -4));
    layoutContents();
    if (m_layout)
        m_layout(this);
}
