#include "platform/foundation/MainQueue.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

// Background work with its result on the main thread: where each part runs, that the main
// thread keeps its event loop meanwhile, and that a screen gone by then gets nothing.
class tst_MainQueue : public QObject
{
    Q_OBJECT
private slots:
    void resultArrivesOnTheMainThread();
    void mainThreadKeepsRunningWhileTheWorkWaits();
    void goneContextGetsNothing();
    void workWithoutResult();
    void severalAtOnceEachDeliveredOnce();
};

void tst_MainQueue::resultArrivesOnTheMainThread()
{
    QObject context;
    QThread* workThread = nullptr;
    QThread* deliveryThread = nullptr;
    int delivered = 0;
    MainQueue::runInBackground(
        [&workThread] {
            workThread = QThread::currentThread();
            return 42;
        },
        &context,
        [&](int result) {
            deliveryThread = QThread::currentThread();
            delivered = result;
        });
    QTRY_COMPARE(delivered, 42);
    QVERIFY(workThread != nullptr);
    QVERIFY(workThread != QThread::currentThread());
    QCOMPARE(deliveryThread, QThread::currentThread());
}

void tst_MainQueue::mainThreadKeepsRunningWhileTheWorkWaits()
{
    // The work waits for something only the main thread's event loop can give: if the main
    // thread waited for the work, neither would ever go on.
    QObject context;
    auto gate = std::make_shared<QSemaphore>();
    bool delivered = false;
    bool deliveredDirectly = true;
    MainQueue::runInBackground(
        [gate] {
            gate->acquire();
            return QStringLiteral("done");
        },
        &context, [&](const QString& result) { delivered = result == QLatin1String("done"); });
    deliveredDirectly = delivered; // nothing is delivered inside the call itself
    QTimer::singleShot(50, [gate] { gate->release(); });
    QTRY_VERIFY(delivered);
    QVERIFY(!deliveredDirectly);
}

void tst_MainQueue::goneContextGetsNothing()
{
    auto context = std::make_unique<QObject>();
    auto gate = std::make_shared<QSemaphore>();
    std::atomic<bool> workDone{false};
    bool delivered = false;
    MainQueue::runInBackground(
        [gate, &workDone] {
            gate->acquire();
            workDone = true;
            return 1;
        },
        context.get(), [&delivered](int) { delivered = true; });
    context.reset();
    gate->release();
    QTRY_VERIFY(workDone.load());
    // Give the delivery every chance to arrive.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    QVERIFY(!delivered);
}

void tst_MainQueue::workWithoutResult()
{
    QObject context;
    std::atomic<bool> ran{false};
    bool delivered = false;
    MainQueue::runInBackground([&ran] { ran = true; }, &context, [&] { delivered = ran.load(); });
    QTRY_VERIFY(delivered);
}

void tst_MainQueue::severalAtOnceEachDeliveredOnce()
{
    QObject context;
    constexpr int count = 20;
    QList<int> results;
    for (int i = 0; i < count; ++i)
        MainQueue::runInBackground([i] { return i; }, &context,
                                   [&results](int value) { results.append(value); });
    QTRY_COMPARE(results.size(), count);
    std::sort(results.begin(), results.end());
    for (int i = 0; i < count; ++i)
        QCOMPARE(results.at(i), i);
}

QTEST_GUILESS_MAIN(tst_MainQueue)
#include "tst_MainQueue.moc"
