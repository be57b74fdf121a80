#include "platform/foundation/MainQueue.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

// Background work with its result on the main thread: where each part runs, that the main
// thread keeps its event loop meanwhile, and that a screen gone by then gets nothing; a
// worker's wait for the main thread, which always ends.
class tst_MainQueue : public QObject
{
    Q_OBJECT
private slots:
    void resultArrivesOnTheMainThread();
    void mainThreadKeepsRunningWhileTheWorkWaits();
    void goneContextGetsNothing();
    void workWithoutResult();
    void severalAtOnceEachDeliveredOnce();
    void handOffToTheMainThread_data();
    void handOffToTheMainThread();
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

void tst_MainQueue::handOffToTheMainThread_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("ran");
    QTest::newRow("its screen there") << u"alive"_s << true;
    QTest::newRow("its screen gone before its turn") << u"gone"_s << false;
    QTest::newRow("the event loop ends without running it") << u"dropped"_s << false;
}

void tst_MainQueue::handOffToTheMainThread()
{
    QFETCH(QString, what);
    QFETCH(bool, ran);
    auto screen = std::make_unique<QObject>();
    const QPointer<QObject> guard(screen.get());
    std::atomic<int> answer{-1};
    QThread* ranOn = nullptr;
    QThread* worker = QThread::create([&] {
        const bool handed =
            MainQueue::syncOnMain(guard, [&ranOn](QObject&) { ranOn = QThread::currentThread(); });
        answer = handed ? 1 : 0;
    });
    worker->start();
    if (what == u"gone"_s) {
        screen.reset();
    } else if (what == u"dropped"_s) {
        // The main thread drops its pending calls unrun, as when the application goes away.
        for (int i = 0; i < 500 && answer.load() < 0; ++i) {
            QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
            QThread::msleep(10);
        }
    }
    QTRY_VERIFY(answer.load() >= 0);
    QVERIFY(worker->wait(5000));
    delete worker;
    QCOMPARE(answer.load() == 1, ran);
    QCOMPARE(ranOn, ran ? QThread::currentThread() : nullptr);
}

QTEST_GUILESS_MAIN(tst_MainQueue)
#include "tst_MainQueue.moc"
