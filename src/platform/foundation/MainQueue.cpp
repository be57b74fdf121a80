#include "platform/foundation/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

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
    if (isMainThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), fn, Qt::BlockingQueuedConnection);
}

void MainQueue::startInBackground(std::function<void()> job)
{
    backgroundPool().start(std::move(job));
}

void MainQueue::deliver(const QPointer<QObject>& context, std::function<void()> fn)
{
    // Posted to the application, which outlives every screen; whether the context still exists
    // is asked on the main thread, where it would be deleted.
    async([context, fn = std::move(fn)] {
        if (context)
            fn();
    });
}
