/*
 * Counts unfinished replies by posting a question to the network thread and waiting here, with the
 * event loop running, for the number.
 */
#include "support/OpenWebCalls.h"

#include "platform/net/NetworkThread.h"

#include <QNetworkReply>
#include <QObject>
#include <QTest>

#include <atomic>
#include <memory>

int OpenWebCalls::to(const QString& path, int timeoutMs)
{
    QObject* context = NetworkThread::context();
    // Without a network context there are no calls to count, so the answer is 0, not the -1 of a
    // time-out.
    if (context == nullptr)
        return 0;
    // The calls' objects belong to the network thread: they are read there, not from here.
    auto open = std::make_shared<std::atomic<int>>(-1);
    // -1 marks "no answer yet", as a real count is 0 or more. The counter is shared so that a
    // question answered after the time-out still has somewhere to write.
    QMetaObject::invokeMethod(
        context,
        [context, path, open] {
            int count = 0;
            for (const QNetworkReply* reply : context->findChildren<QNetworkReply*>()) {
                // Finished replies can remain as children until they are deleted, so being there
                // is not enough. Only the path is compared, not host or query.
                if (reply->url().path() == path && !reply->isFinished())
                    ++count;
            }
            open->store(count);
        },
        Qt::QueuedConnection);
    if (!QTest::qWaitFor([&open] { return open->load() >= 0; }, timeoutMs))
        return -1;
    return open->load();
}
