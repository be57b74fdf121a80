#pragma once

#include "platform/ui/AlertController.h"

#include <QObject>
#include <QPointer>
#include <QQueue>

#include <memory>

class QWidget;

// Shows alerts one at a time, in the order they were asked for, inside the window. Presenting
// never blocks the caller; an action ends the alert, runs its handler, then the next one shows.
// Tests read the current alert and tap its actions through the same calls the buttons use.
class AlertPresenter : public QObject
{
    Q_OBJECT
public:
    static AlertPresenter& instance();

    void present(std::shared_ptr<AlertController> alert);

    AlertController* current() const { return m_current.get(); }
    int queuedCount() const { return static_cast<int>(m_queue.size()); }
    // Ends the current alert with the action of that title; false when there is none.
    bool tap(const QString& actionTitle);
    bool tapIndex(int index);
    // Closes the current alert without running an action (a popover touched outside, a turn
    // of the device); the next one shows.
    void dismissCurrent();
    // Drops every alert without running a handler (tests).
    void reset();

signals:
    void alertShown(AlertController* alert);
    void alertDismissed();

private:
    AlertPresenter() = default;
    void showNext();
    void dropView();

    std::shared_ptr<AlertController> m_current;
    QQueue<std::shared_ptr<AlertController>> m_queue;
    QPointer<QWidget> m_view;
};
