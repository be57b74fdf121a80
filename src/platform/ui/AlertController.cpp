/*
 * Holds the data of one alert while it is built up; AlertView reads it in its constructor. An
 * action is known by its place in the list, so the order of the addAction calls gives the order of
 * the buttons and the index the setters take. Check marks and title colours have to be set before
 * the view is built, since only a change of the anchor is passed on to a view on screen.
 */
#include "platform/ui/AlertController.h"

std::shared_ptr<AlertController> AlertController::create(const QString& title,
                                                         const QString& message, Style style)
{
    auto alert = std::make_shared<AlertController>();
    alert->m_title = title;
    alert->m_message = message;
    alert->m_style = style;
    return alert;
}

void AlertController::addAction(const QString& title, Action::Style style,
                                std::function<void()> handler)
{
    m_actions.append(Action{title, style, std::move(handler), false, QColor()});
}

QStringList AlertController::actionTitles() const
{
    QStringList titles;
    for (const Action& action : m_actions)
        titles.append(action.title);
    return titles;
}

void AlertController::addTextField(const QString& placeholder, bool secure)
{
    m_textFields.append(TextField{placeholder, QString(), secure});
}

void AlertController::setPopoverSource(QWidget* sourceView, const QRectF& sourceRect)
{
    m_sourceView = sourceView;
    m_sourceRect = sourceRect;
    // AlertView's constructor sets the observer; before that the anchor is only stored.
    if (m_anchorObserver)
        m_anchorObserver();
}

void AlertController::setActionChecked(qsizetype index, bool checked)
{
    // An index outside the list changes nothing: with two actions, 0 and 1 count, -1 and 2 do not.
    if (index >= 0 && index < m_actions.size())
        m_actions[index].checked = checked;
}

void AlertController::setActionTitleColour(qsizetype index, const QColor& colour)
{
    if (index >= 0 && index < m_actions.size())
        m_actions[index].titleColour = colour;
}
