/*
 * Creates, hands out and stops the single thread for web calls. The first request for the context
 * object starts the thread, and work queued on that object runs in the thread's event loop.
 * Shutdown cancels the running calls, then joins the thread. A mutex guards the shared pointers
 * and the stopping flag.
 */
#include "platform/net/NetworkThread.h"

#include "platform/net/NetworkCall.h"

#include <QCoreApplication>
#include <QMutex>
#include <QObject>
#include <QThread>

namespace {

struct ThreadState
{
    QMutex mutex;
    QThread* thread = nullptr;
    QObject* context = nullptr;
    bool stopping = false;
};

ThreadState& threadState()
{
    static ThreadState state;
    return state;
}

} // namespace

QObject* NetworkThread::context()
{
    ThreadState& state = threadState();
    QMutexLocker lock(&state.mutex);
    if (state.stopping || QCoreApplication::instance() == nullptr)
        return nullptr;
    if (state.thread == nullptr) {
        state.thread = new QThread;
        state.thread->setObjectName(QStringLiteral("kestrova-network"));
        state.context = new QObject;
        // moveToThread needs an object without a parent, so the context has none and shutdown
        // deletes it by hand.
        state.context->moveToThread(state.thread);
        state.thread->start();
        qAddPostRoutine(&NetworkThread::shutdown);
    }
    return state.context;
}

bool NetworkThread::isCurrentThread()
{
    ThreadState& state = threadState();
    QMutexLocker lock(&state.mutex);
    return state.thread != nullptr && QThread::currentThread() == state.thread;
}

void NetworkThread::shutdown()
{
    ThreadState& state = threadState();
    QThread* thread = nullptr;
    QObject* context = nullptr;
    {
        // The lock covers only the taking of the pointers. Held during the blocking steps below,
        // it would deadlock with a completion that calls context() or isCurrentThread() on the
        // network thread.
        QMutexLocker lock(&state.mutex);
        state.stopping = true;
        thread = std::exchange(state.thread, nullptr);
        context = std::exchange(state.context, nullptr);
    }
    if (thread != nullptr) {
        // Running calls end now, so that no thread stays blocked on one.
        QMetaObject::invokeMethod(
            context,
            [context] {
                const QList<NetworkCall*> calls =
                    context->findChildren<NetworkCall*>(Qt::FindDirectChildrenOnly);
                for (NetworkCall* call : calls)
                    call->cancel();
            },
            Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
        // Must follow wait(): once the thread has ended, nothing there can still be handling the
        // context's events.
        delete context;
        delete thread;
    }
    QMutexLocker lock(&state.mutex);
    // Lets a later application object in the same process start a new thread.
    state.stopping = false;
}
