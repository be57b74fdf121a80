/*
 * Checks what choosing ground or air shipping does: the type, label and delivery days left in
 * AppDelegate, the labels returned to the caller, and the warning shown for air. The days come
 * from the stored ship days for the carrier plus an extra that depends on whether the clock is
 * past the cut-off hour. Clock, time zone, language and alerts are shared by the whole process, so
 * init sets up what the choices read and cleanup puts it back.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "request_form/CarrierChoice.h"
#include "support/TestSandbox.h"

#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The carrier row's actions on a fixed clock and zone.
class TestCarrierChoice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choice_data();
    void choice();
    void airWarnsEveryTime();
    void buttonsOnlyWithBothCarriers_data();
    void buttonsOnlyWithBothCarriers();
    void untranslatedLabel_data();
    void untranslatedLabel();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void TestCarrierChoice::init()
{
    // Made first, so that the app and the defaults written below live inside it; cleanup releases
    // the app before the sandbox.
    m_sandbox = std::make_unique<TestSandbox>();
    // The expected labels and alert texts are English, so the result must not depend on the
    // machine's language.
    Localization::setPreferredLanguages({u"en"_s});
    m_app = std::make_unique<AppDelegate>();
    // The device in the cut-off's own zone, so 14:00:00 local is the cut-off itself.
    Clock::setTimeZone(QTimeZone(-5 * 3600));
    // With these values ground takes 2 days and air 1, plus 0 up to the cut-off or 1 after it.
    UserDefaultKeys::fsaGroundShipDays.write(u"2"_s);
    UserDefaultKeys::fsaAirShipDays.write(u"1"_s);
    m_app->EstimatedDeliveryHour = u"14:00:00"_s;
    m_app->EstimatedDeliveryDaysToAddAfter = u"1"_s;
    m_app->EstimatedDeliveryDaysToAddBefore = u"0"_s;
}

void TestCarrierChoice::cleanup()
{
    // An alert left open by one test would make the next one see a warning it did not cause.
    AlertPresenter::instance().reset();
    m_app.reset();
    m_sandbox.reset();
    Clock::useSystemTime();
    Clock::useSystemTimeZone();
    Localization::setPreferredLanguages({});
}

void TestCarrierChoice::choice_data()
{
    QTest::addColumn<bool>("air");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("warned");
    // The cut-off second itself still counts as before: 2 + 0 = 2 days. One second later it is 2 +
    // 1 = 3.
    QTest::newRow("ground at the cut-off")
        << false << u"14:00:00"_s << u"ground"_s << u"Ground"_s << u" 2 day(s)"_s << false;
    QTest::newRow("ground a second later")
        << false << u"14:00:01"_s << u"ground"_s << u"Ground"_s << u" 3 day(s)"_s << false;
    QTest::newRow("air before the cut-off")
        << true << u"09:30:00"_s << u"air"_s << u"Air"_s << u" 1 day(s)"_s << true;
    // Air past the cut-off takes 1 + 1 = 2 days.
    QTest::newRow("air after the cut-off")
        << true << u"23:59:59"_s << u"air"_s << u"Air"_s << u" 2 day(s)"_s << true;
}

void TestCarrierChoice::choice()
{
    QFETCH(bool, air);
    QFETCH(QString, now);
    QFETCH(QString, type);
    QFETCH(QString, label);
    QFETCH(QString, days);
    QFETCH(bool, warned);
    // The clock has to be set before the choice is made, since the days are worked out from it at
    // that point.
    Clock::setNow(
        QDateTime(QDate(2026, 3, 2), QTime::fromString(now, u"HH:mm:ss"_s), QTimeZone(-5 * 3600)));
    const CarrierChoice::Labels labels =
        air ? CarrierChoice::chooseAir(nullptr) : CarrierChoice::chooseGround();
    // The same label and days must reach both the app's shared state and the returned labels, or
    // the two would disagree.
    QCOMPARE(m_app->globalShipType, type);
    QCOMPARE(m_app->globalShipTypeSelected, label);
    QCOMPARE(m_app->globalShipDays, days);
    QCOMPARE(labels.carrier, label);
    QCOMPARE(labels.shipDays, days);
    AlertController* alert = AlertPresenter::instance().current();
    // Ground must leave no alert at all, so the alert's text is looked at only when one is
    // expected.
    QCOMPARE(alert != nullptr, warned);
    if (warned) {
        QCOMPARE(alert->title(), u"Warning"_s);
        QCOMPARE(alert->message(), u"This shipment will be sent by ATS Air"_s);
        QCOMPARE(alert->actionTitles(), QStringList{u"OK"_s});
    }
}

void TestCarrierChoice::airWarnsEveryTime()
{
    Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0), QTimeZone(-5 * 3600)));
    CarrierChoice::chooseAir(nullptr);
    // Closing the first alert ensures that the one found after the second choice is new.
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    CarrierChoice::chooseAir(nullptr);
    QVERIFY(AlertPresenter::instance().current() != nullptr);
    QCOMPARE(AlertPresenter::instance().current()->message(),
             u"This shipment will be sent by ATS Air"_s);
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    CarrierChoice::chooseGround();
    QVERIFY(AlertPresenter::instance().current() == nullptr);
}

void TestCarrierChoice::buttonsOnlyWithBothCarriers_data()
{
    QTest::addColumn<OptionalText>("option");
    QTest::addColumn<bool>("offered");
    // The option must be exactly "YES"; small letters or no value at all hide the choice.
    QTest::newRow("YES") << OptionalText(u"YES"_s) << true;
    QTest::newRow("yes") << OptionalText(u"yes"_s) << false;
    QTest::newRow("NO") << OptionalText(u"NO"_s) << false;
    QTest::newRow("absent") << OptionalText() << false;
}

void TestCarrierChoice::buttonsOnlyWithBothCarriers()
{
    QFETCH(OptionalText, option);
    QFETCH(bool, offered);
    QCOMPARE(CarrierChoice::offersBothCarriers(option), offered);
}

void TestCarrierChoice::untranslatedLabel_data()
{
    QTest::addColumn<OptionalText>("type");
    QTest::addColumn<QString>("label");
    QTest::newRow("ground") << OptionalText(u"ground"_s) << u"Ground"_s;
    QTest::newRow("air") << OptionalText(u"air"_s) << u"Air"_s;
    // Unlike the option above, the type is matched ignoring case, and an absent type falls back to
    // Ground.
    QTest::newRow("AIR") << OptionalText(u"AIR"_s) << u"Air"_s;
    QTest::newRow("absent") << OptionalText() << u"Ground"_s;
}

void TestCarrierChoice::untranslatedLabel()
{
    QFETCH(OptionalText, type);
    QFETCH(QString, label);
    QCOMPARE(CarrierChoice::untranslatedLabel(type), label);
}

QTEST_MAIN(TestCarrierChoice)
#include "tst_CarrierChoice.moc"
