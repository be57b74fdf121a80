#include "login/LoginView.h"
#include "platform/ui/ViewAnimation.h"

#include <QTest>
#include <QVariantAnimation>

// The card moves with the keyboard: inside the keyboard's animation it travels over the
// keyboard's duration and curve; outside any animation it moves at once.
class tst_LoginView : public QObject
{
    Q_OBJECT
private slots:
    void cardFollowsTheAnimation_data();
    void cardFollowsTheAnimation();
};

void tst_LoginView::cardFollowsTheAnimation_data()
{
    QTest::addColumn<int>("durationMs");
    QTest::newRow("inside the keyboard's animation") << 200;
    QTest::newRow("no animation") << 0;
}

void tst_LoginView::cardFollowsTheAnimation()
{
    QFETCH(int, durationMs);
    LoginView view;
    view.resize(1024, 768);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int restingY = view.card->y();

    ViewAnimation::animate({durationMs, QEasingCurve::OutCubic},
                           [&view] { view.setCardOffset(-100, 0); });
    QCOMPARE(view.cardOffset(), -100);
    if (durationMs == 0) {
        QCOMPARE(view.card->y(), restingY - 100);
        QVERIFY(view.cardMovement() == nullptr ||
                view.cardMovement()->state() != QAbstractAnimation::Running);
        return;
    }
    // Still where it was; on its way over the keyboard's duration and curve.
    QCOMPARE(view.card->y(), restingY);
    QVERIFY(view.cardMovement() != nullptr);
    QCOMPARE(view.cardMovement()->duration(), durationMs);
    QCOMPARE(view.cardMovement()->easingCurve().type(), QEasingCurve::OutCubic);
    QTRY_COMPARE(view.card->y(), restingY - 100);
}

QTEST_MAIN(tst_LoginView)
#include "tst_LoginView.moc"
