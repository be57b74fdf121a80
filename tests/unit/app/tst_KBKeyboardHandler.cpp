/*
 * Posts keyboard notifications through KeyboardMonitor and records what KBKeyboardHandler passes
 * to its delegate: the change in size since the last state, not the size itself, and the animation
 * in force during the call. The tests hand the handler no notification directly, so it has to be
 * alive before the post in order to hear it.
 */
#include "app/KBKeyboardHandler.h"
#include "app/KBKeyboardHandlerDelegate.h"
#include "platform/ui/KeyboardMonitor.h"
#include "platform/ui/ViewAnimation.h"

#include <QTest>

namespace {
// Takes down each delta together with the animation current at that moment, so the two lists keep
// the same length. It is a QObject as well as a delegate, and the tests pass it as both arguments
// of setDelegate().
struct Recorder : QObject, KBKeyboardHandlerDelegate
{
    QList<QSizeF> deltas;
    QList<std::optional<ViewAnimation::Parameters>> animations;
    void keyboardSizeChanged(const QSizeF& delta) override
    {
        deltas.append(delta);
        // Read inside the call, since the parameters are no longer in force once the change is
        // over.
        animations.append(ViewAnimation::current());
    }
};
} // namespace

class tst_KBKeyboardHandler : public QObject
{
    Q_OBJECT
private slots:
    void deltas_data();
    void deltas();
    void noDelegateKeepsFrame();
    void deletedDelegateIsNotCalled();
    void changeFollowsTheKeyboardsAnimation_data();
    void changeFollowsTheKeyboardsAnimation();
};

// Each step is a show (height > 0) or a hide (height 0) of a 1024-wide keyboard.
void tst_KBKeyboardHandler::deltas_data()
{
    QTest::addColumn<QList<int>>("heights");
    QTest::addColumn<QList<QSizeF>>("expected");

    QTest::newRow("show 398") << QList<int>{398} << QList<QSizeF>{{1024, 398}};
    QTest::newRow("show then hide")
        << QList<int>{398, 0} << QList<QSizeF>{{1024, 398}, {-1024, -398}};
    // The first hide has already brought the size down to nothing, so the second has no difference
    // to report.
    QTest::newRow("second hide reports nothing")
        << QList<int>{398, 0, 0} << QList<QSizeF>{{1024, 398}, {-1024, -398}};
    // The width stays at 1024, so only the height differs: 313 - 398 = -85.
    QTest::newRow("398 to 313") << QList<int>{398, 313} << QList<QSizeF>{{1024, 398}, {0, -85}};
    QTest::newRow("same height again") << QList<int>{398, 398} << QList<QSizeF>{{1024, 398}};
    QTest::newRow("hide without show") << QList<int>{0} << QList<QSizeF>{};
}

void tst_KBKeyboardHandler::deltas()
{
    QFETCH(QList<int>, heights);
    QFETCH(QList<QSizeF>, expected);
    Recorder recorder;
    KBKeyboardHandler handler;
    handler.setDelegate(&recorder, &recorder);
    for (int height : heights) {
        // The keyboard stands on the bottom edge of a 768-high screen, so a height of 398 puts its
        // top at 370.
        if (height > 0)
            KeyboardMonitor::postWillShow(QRectF(0, 768 - height, 1024, height));
        else
            KeyboardMonitor::postWillHide(QRectF(0, 768, 1024, 398));
    }
    QCOMPARE(recorder.deltas, expected);
    if (heights.last() == 0)
        QCOMPARE(handler.frame(), QRectF());
}

void tst_KBKeyboardHandler::noDelegateKeepsFrame()
{
    KBKeyboardHandler handler;
    KeyboardMonitor::postWillShow(QRectF(0, 370, 1024, 398));
    QCOMPARE(handler.frame().height(), 398.0);
    // The hide's rectangle still measures 1024 x 398, only below the screen; the handler must end
    // with an empty frame and not with that rectangle.
    KeyboardMonitor::postWillHide(QRectF(0, 768, 1024, 398));
    QCOMPARE(handler.frame(), QRectF());
}

void tst_KBKeyboardHandler::deletedDelegateIsNotCalled()
{
    KBKeyboardHandler handler;
    auto* recorder = new Recorder;
    handler.setDelegate(recorder, recorder);
    delete recorder;
    KeyboardMonitor::postWillShow(QRectF(0, 370, 1024, 398)); // must not touch the deleted one
    QCOMPARE(handler.delegate(), nullptr);
}

void tst_KBKeyboardHandler::changeFollowsTheKeyboardsAnimation_data()
{
    QTest::addColumn<QVariant>("duration"); // seconds; invalid: not in the notification
    QTest::addColumn<QVariant>("curve");
    QTest::addColumn<int>("durationMs"); // 0: no animation
    QTest::addColumn<int>("expectedCurve");
    QTest::newRow("duration and curve") << QVariant(0.25) << QVariant(int(QEasingCurve::OutCubic))
                                        << 250 << int(QEasingCurve::OutCubic);
    QTest::newRow("duration only: the usual ease in and out")
        << QVariant(0.4) << QVariant() << 400 << int(QEasingCurve::InOutQuad);
    // A curve alone starts no animation, so the expected curve of 0 in this row is not compared.
    QTest::newRow("no duration: at once")
        << QVariant() << QVariant(int(QEasingCurve::OutCubic)) << 0 << 0;
}

void tst_KBKeyboardHandler::changeFollowsTheKeyboardsAnimation()
{
    QFETCH(QVariant, duration);
    QFETCH(QVariant, curve);
    QFETCH(int, durationMs);
    QFETCH(int, expectedCurve);
    Recorder recorder;
    KBKeyboardHandler handler;
    handler.setDelegate(&recorder, &recorder);
    QVariantMap info;
    info.insert(QLatin1String(KeyboardMonitor::frameEndKey), QRectF(0, 370, 1024, 398));
    // A missing value is left out of the map altogether, as in a notification that does not carry
    // the key.
    if (duration.isValid())
        info.insert(QLatin1String(KeyboardMonitor::animationDurationKey), duration);
    if (curve.isValid())
        info.insert(QLatin1String(KeyboardMonitor::animationCurveKey), curve);
    KeyboardMonitor::post(KeyboardMonitor::willShowNotification, info);
    // The record is read without running the event loop, so the delegate must have been called
    // before post() returned.
    QCOMPARE(recorder.animations.size(), 1);
    const std::optional<ViewAnimation::Parameters> animation = recorder.animations.first();
    QCOMPARE(animation.has_value(), durationMs > 0);
    if (animation) {
        // The notification gives seconds and the parameters hold whole milliseconds: 0.25 becomes
        // 250 and 0.4 becomes 400.
        QCOMPARE(animation->durationMs, durationMs);
        QCOMPARE(int(animation->curve), expectedCurve);
    }
    // Nothing stays in force after the change.
    QVERIFY(!ViewAnimation::current().has_value());
}

QTEST_MAIN(tst_KBKeyboardHandler)
#include "tst_KBKeyboardHandler.moc"
