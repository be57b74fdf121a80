/*
 * Queues alerts and shows them one after another, with m_current marking that one is on show. It
 * is set even when there is no key window to put a view in, so tap and tapIndex work without a
 * view. Both ways of ending an alert clear m_current and drop the view before the next alert is
 * taken from the queue.
 */
#include "platform/ui/AlertPresenter.h"

#include "platform/foundation/MainQueue.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"

AlertPresenter& AlertPresenter::instance()
{
    static AlertPresenter* presenter = new AlertPresenter();
    return *presenter;
}

void AlertPresenter::present(std::shared_ptr<AlertController> alert)
{
    // The lambda's copy of the shared pointer keeps the alert alive until the main thread runs it.
    if (!MainQueue::isMainThread()) {
        MainQueue::async([alert] { AlertPresenter::instance().present(alert); });
        return;
    }
    m_queue.enqueue(std::move(alert));
    if (!m_current)
        showNext();
}

void AlertPresenter::showNext()
{
    if (m_queue.isEmpty())
        return;
    m_current = m_queue.dequeue();
    if (Window* window = Window::keyWindow()) {
        auto* view = new AlertView(m_current.get(), window);
        connect(view, &AlertView::actionChosen, this, [this](int index) { tapIndex(index); });
        connect(view, &AlertView::touchedOutside, this, [this] { dismissCurrent(); });
        window->addModalOverlay(view);
        m_view = view;
    }
    emit alertShown(m_current.get());
}

bool AlertPresenter::tap(const QString& actionTitle)
{
    if (!m_current)
        return false;
    const QList<AlertController::Action>& actions = m_current->actions();
    for (int i = 0; i < actions.size(); ++i) {
        if (actions.at(i).title == actionTitle)
            return tapIndex(i);
    }
    return false;
}

bool AlertPresenter::tapIndex(int index)
{
    if (!m_current || index < 0 || index >= m_current->actions().size())
        return false;
    // Keep the alert alive while its handler runs; the handler may present the next alert.
    const std::shared_ptr<AlertController> alert = m_current;
    // m_current is cleared before the handler runs, so an alert presented from it does not wait
    // behind the one just ended. With B queued and a handler that presents C, present() appends C
    // and shows B at once; the check after the handler then finds B current and leaves C waiting.
    const std::function<void()> handler = alert->actions().at(index).handler;
    m_current.reset();
    dropView();
    emit alertDismissed();
    if (handler)
        handler();
    if (!m_current)
        showNext();
    return true;
}

void AlertPresenter::dismissCurrent()
{
    if (!m_current)
        return;
    m_current.reset();
    dropView();
    emit alertDismissed();
    showNext();
}

void AlertPresenter::reset()
{
    m_queue.clear();
    m_current.reset();
    dropView();
}

void AlertPresenter::dropView()
{
    if (!m_view)
        return;
    m_view->hide();
    // The call may come from a click inside this very view, so its deletion waits for the event
    // loop.
    m_view->deleteLater();
    // What lay under the alert takes input again at once (the next alert may take it back).
    if (auto* window = qobject_cast<Window*>(m_view->parentWidget()))
        window->refreshModality();
    m_view = nullptr;
}
