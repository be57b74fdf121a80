#include "platform/foundation/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace {
// Background work mostly waits for a web call, so the pool is generous. It is never destroyed:
// quitting must not wait for a call still running out its time-out.
QThreadPool& backgroundPool()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool();
        made->setObjectName(QStringLiteral("background"));
        made->setMaxThreadCount(32);
        made->setExpiryTimeout(30000);
        return made;
    }();
    return *pool;
}
} // namespace

bool MainQueue::isMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void MainQueue::async(std::function<void()> fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void MainQueue::syncOnMain(const std::function<void()>& fn)
{
    waitForMain([&fn] {
        fn();
        return true;
    });
}

namespace {
// One worker's wait for the main thread.
struct HandOff
{
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<bool> answer;

    void settle(bool value)
    {
        {
            const std::lock_guard lock(mutex);
            if (!answer)
                answer = value;
        }
        answered.notify_all();
    }
};

// Travels with the call posted to the main thread. Destroyed unrun (the event loop ended and
// its pending calls were dropped), it ends the wait as cancelled.
struct HandOffTicket
{
    explicit HandOffTicket(std::shared_ptr<HandOff> waiting)
        : handOff(std::move(waiting))
    {}
    ~HandOffTicket() { handOff->settle(false); }
    HandOffTicket(const HandOffTicket&) = delete;
    HandOffTicket& operator=(const HandOffTicket&) = delete;

    std::shared_ptr<HandOff> handOff;
};
} // namespace

bool MainQueue::waitForMain(const std::function<bool()>& step)
{
    if (isMainThread())
        return step();
    auto handOff = std::make_shared<HandOff>();
    {
        auto ticket = std::make_shared<HandOffTicket>(handOff);
        // step lives in the caller's frame, which waits until the call has run or is dropped.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [ticket, &step] { ticket->handOff->settle(step()); },
            Qt::QueuedConnection);
    }
    std::unique_lock lock(handOff->mutex);
    handOff->answered.wait(lock, [&handOff] { return handOff->answer.has_value(); });
    return *handOff->answer;
}

void MainQueue::startInBackground(std::function<void()> job)
{
    backgroundPool().start(std::move(job));
}
