/*
 * Tests how a postal code leads to a territory and its ship days, and how those days become the
 * delivery text shown for a request. init() stores three postal areas through an AppDelegate, and
 * the lookups then write to the user defaults and to that delegate's fields, where the tests read
 * the results. The estimate tests skip the lookup: they set the clock, the cut-off and the days
 * directly and ask for the text of one carrier. The last table checks the time comparison alone.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "store/TerritoryFSA.h"
#include "support/TestSandbox.h"
#include "sync/DeliveryEstimate.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Needed for the data column of lookUp_data(), where each row names the caller's behaviour.
Q_DECLARE_METATYPE(DeliveryEstimate::LookupOption)

namespace {

// Reads an absent key as empty text, so a comparison with a non-empty value fails plainly instead
// of reading an empty optional.
QString stored(const UserDefaultKeys::Text& key)
{
    return key.read().value_or(QString());
}

} // namespace

// The postal-area lookup and the estimated delivery text of the request in progress.
class TestDeliveryEstimate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lookUp_data();
    void lookUp();
    void lookUpKeepsTheCarrierOfADraft_data();
    void lookUpKeepsTheCarrierOfADraft();
    void territoryChangeWarns();
    void estimate_data();
    void estimate();
    void cutOffComparison_data();
    void cutOffComparison();

private:
    void addArea(const QString& fsa, const QString& territory, const QString& ground,
                 const QString& air);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

// The sandbox comes first, since the delegate opens its store within it. DeliveryEstimate is never
// handed m_app, yet its results appear there, so the delegate has to exist before any lookup or
// estimate.
void TestDeliveryEstimate::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
    // The areas differ on purpose: one is in lower case and one holds two codes in a single field,
    // which the lookup rows rely on.
    addArea(u"k1a"_s, u"T-ON"_s, u"3"_s, u"1"_s);
    addArea(u"H2X"_s, u"T-QC"_s, u"2"_s, u"1"_s);
    addArea(u"H2Y H2Z"_s, u"T-QC2"_s, u"4"_s, u"2"_s);
    QVERIFY(m_app->managedObjectContext()->save());
}

void TestDeliveryEstimate::cleanup()
{
    // The presenter is shared by all tests; an alert left on it would be taken for the next row's.
    AlertPresenter::instance().reset();
    m_app.reset();
    m_sandbox.reset();
}

void TestDeliveryEstimate::addArea(const QString& fsa, const QString& territory,
                                   const QString& ground, const QString& air)
{
    TerritoryFSA row(m_app->managedObjectContext()->insertNewObject(TerritoryFSA::entityName()));
    row.setFsa(fsa);
    row.setTerritory_id(territory);
    row.setFsaGrnShipDays(ground);
    row.setFsaAirShipDays(air);
}

void TestDeliveryEstimate::lookUp_data()
{
    QTest::addColumn<QString>("postalCode");
    QTest::addColumn<DeliveryEstimate::LookupOption>("option");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("territory"); // after the lookup; "T-OLD" was stored before
    QTest::addColumn<QString>("groundDays");
    QTest::addColumn<QString>("alert");
    using Option = DeliveryEstimate::LookupOption;
    const QString none;
    const QString invalid = u"Invalid HCP Selection"_s;
    // The first three characters, K1A, are compared with the stored "k1a"; the rest of the code
    // plays no part.
    QTest::newRow("prefix, case ignored")
        << u"K1A 0B1"_s << Option::hcpDetail() << true << u"T-ON"_s << u"3"_s << none;
    QTest::newRow("the whole code")
        << u"k1a"_s << Option::hcpPicker() << true << u"T-ON"_s << u"3"_s << none;
    QTest::newRow("a prefix inside a list")
        << u"H2Z 1A1"_s << Option::hcpDetail() << true << u"T-QC2"_s << u"4"_s << none;
    // Two characters are too few for the detail screen, so nothing matches and its alert appears.
    // The next row gives the same "K1" to the draft option, which uses it as a prefix and finds
    // "k1a".
    QTest::newRow("short code matches nothing")
        << u"K1"_s << Option::hcpDetail() << false << u"T-OLD"_s << u"9"_s << invalid;
    QTest::newRow("short code used whole")
        << u"K1"_s << Option::draftReopening() << true << u"T-ON"_s << u"3"_s << none;
    // "H2" fits both "H2X" and "H2Y H2Z". Ordered by fsa, H2X comes first, hence T-QC with 2
    // ground days.
    QTest::newRow("several: the first by fsa")
        << u"H2"_s << Option::draftReopening() << true << u"T-QC"_s << u"2"_s << none;
    // Without this rule an empty prefix would fit every area.
    QTest::newRow("empty code matches nothing")
        << QString() << Option::templateLoad() << false << u"T-OLD"_s << u"9"_s << none;
    QTest::newRow("no area: the detail screen says so")
        << u"Z9Z 9Z9"_s << Option::hcpDetail() << false << u"T-OLD"_s << u"9"_s << invalid;
    QTest::newRow("no area: the picker goes on")
        << u"Z9Z 9Z9"_s << Option::hcpPicker() << false << u"T-OLD"_s << u"9"_s << none;
}

void TestDeliveryEstimate::lookUp()
{
    QFETCH(QString, postalCode);
    QFETCH(DeliveryEstimate::LookupOption, option);
    QFETCH(bool, found);
    QFETCH(QString, territory);
    QFETCH(QString, groundDays);
    QFETCH(QString, alert);
    // Recognisable starting values: a lookup that finds nothing has to leave them as they are.
    UserDefaultKeys::territoryId.write(u"T-OLD"_s);
    UserDefaultKeys::fsaGroundShipDays.write(u"9"_s);
    // No territory-change warning in this table: the stored territory is too short to count.
    if (option.warnOnTerritoryChange)
        UserDefaultKeys::territoryId.write(u"T"_s);

    // The optional out parameter; it must be filled exactly when the lookup reports success.
    QList<ManagedObject> foundList;
    QCOMPARE(DeliveryEstimate::lookUpFsaShipDays(nullptr, postalCode, option, &foundList), found);
    QCOMPARE(foundList.isEmpty(), !found);
    // When a warning caller finds nothing, the stored value is the "T" written above and not the
    // table's "T-OLD", so the column does not apply.
    if (found || !option.warnOnTerritoryChange)
        QCOMPARE(stored(UserDefaultKeys::territoryId), territory);
    QCOMPARE(stored(UserDefaultKeys::fsaGroundShipDays), groundDays);
    AlertController* shown = AlertPresenter::instance().current();
    QCOMPARE(shown ? shown->title() : QString(), alert);
    if (found) {
        // No carrier was chosen before, so ground is used. The text shows the plain ground days,
        // since this test sets no cut-off that could add to them.
        QCOMPARE(m_app->globalShipType, u"ground"_s);
        QCOMPARE(m_app->globalShipTypeSelected, u"Ground"_s);
        QCOMPARE(m_app->globalShipDays, u" "_s + groundDays + u" day(s)"_s);
    } else {
        QVERIFY(!m_app->globalShipDays);
    }
}

void TestDeliveryEstimate::lookUpKeepsTheCarrierOfADraft_data()
{
    QTest::addColumn<OptionalText>("shipType");
    QTest::addColumn<QString>("carrier");
    QTest::addColumn<QString>("days");
    QTest::newRow("none") << OptionalText() << u"ground"_s << u" 3 day(s)"_s;
    QTest::newRow("Ground") << OptionalText(u"Ground"_s) << u"ground"_s << u" 3 day(s)"_s;
    QTest::newRow("air") << OptionalText(u"air"_s) << u"air"_s << u" 1 day(s)"_s;
    // Only ground, in any case of letters tried here, and no carrier at all lead to the 3 ground
    // days of K1A; any other text is replaced by air and its 1 day.
    QTest::newRow("any other carrier") << OptionalText(u"Courier"_s) << u"air"_s << u" 1 day(s)"_s;
}

void TestDeliveryEstimate::lookUpKeepsTheCarrierOfADraft()
{
    QFETCH(OptionalText, shipType);
    QFETCH(QString, carrier);
    QFETCH(QString, days);
    // Set before the lookup, as reopening a draft would, to show that the carrier survives it.
    m_app->globalShipType = shipType;
    QVERIFY(DeliveryEstimate::lookUpFsaShipDays(nullptr, u"K1A 0B1"_s,
                                                DeliveryEstimate::LookupOption::draftReopening()));
    QCOMPARE(m_app->globalShipType, carrier);
    QCOMPARE(m_app->globalShipDays, days);
}

void TestDeliveryEstimate::territoryChangeWarns()
{
    // K1A belongs to T-ON, so the lookup moves away from a stored territory long enough to count.
    // The values below stand for products already chosen under the old one.
    UserDefaultKeys::territoryId.write(u"T-QC"_s);
    UserDefaultKeys::productAndQuantity.write(QStringList{u"x"_s});
    UserDefaultKeys::detailProducts.write(QStringList{u"y"_s});
    m_app->globalProductChosen = u"NEW"_s;
    m_app->globalProductsScrn = QStringList{u"101"_s};
    QVERIFY(DeliveryEstimate::lookUpFsaShipDays(nullptr, u"K1A 0B1"_s,
                                                DeliveryEstimate::LookupOption::hcpPicker()));
    QVERIFY(AlertPresenter::instance().current());
    QCOMPARE(AlertPresenter::instance().current()->title(), u"New HCP Territory Selected"_s);
    QVERIFY(!m_app->globalProductChosen);
    QCOMPARE(m_app->globalProductsScrn, QStringList());
    // The keys must be gone, not just hold empty lists.
    QVERIFY(!UserDefaultKeys::productAndQuantity.exists());
    QVERIFY(!UserDefaultKeys::detailProducts.exists());
    QCOMPARE(stored(UserDefaultKeys::territoryId), u"T-ON"_s);
    // The estimate of the new territory is made after the reset.
    QCOMPARE(m_app->globalShipDays, u" 3 day(s)"_s);

    // The same territory again: no warning.
    AlertPresenter::instance().reset();
    // T-ON is now the stored territory, so the second lookup finds no change.
    QVERIFY(DeliveryEstimate::lookUpFsaShipDays(nullptr, u"K1A 0B1"_s,
                                                DeliveryEstimate::LookupOption::hcpPicker()));
    QVERIFY(!AlertPresenter::instance().current());
}

void TestDeliveryEstimate::estimate_data()
{
    QTest::addColumn<QString>("zone");        // the device's zone: IANA id or "UTC-08:00"
    QTest::addColumn<QDateTime>("wallClock"); // the device's clock, in that zone
    QTest::addColumn<OptionalText>("cutOff");
    QTest::addColumn<OptionalText>("groundDays");
    QTest::addColumn<QString>("shipType");
    QTest::addColumn<QString>("expected");
    const OptionalText two = u"2"_s;
    const OptionalText cutOff = u"14:00:00"_s;
    const QString est = u"UTC-05:00"_s;
    // Only carries a date and a time; estimate() reads the same digits again in the row's own
    // zone. The 14th is the day of the month, unrelated to the 14:00 cut-off.
    const auto at = [](int month, int h, int m, int s) {
        return QDateTime(QDate(2026, month, 14), QTime(h, m, s));
    };
    // Ship days 2; 1 day added before the cut-off, 3 after it.
    QTest::newRow("exactly at the cut-off")
        << est << at(3, 14, 0, 0) << cutOff << two << u"ground"_s << u" 3 day(s)"_s;
    // The comparison is strict: at 14:00:00 the sum is 2 + 1 = 3, and one second later 2 + 3 = 5.
    QTest::newRow("one second later")
        << est << at(3, 14, 0, 1) << cutOff << two << u"ground"_s << u" 5 day(s)"_s;
    // The cut-off is a time in EST, so the device's clock is converted first: 12:30 plus three
    // hours is past 14:00, giving 2 + 3. In the next row 10:59:59 becomes 13:59:59, giving 2 + 1.
    QTest::newRow("UTC-08:00 at 12:30 is 15:30 EST")
        << u"UTC-08:00"_s << at(3, 12, 30, 0) << cutOff << two << u"ground"_s << u" 5 day(s)"_s;
    QTest::newRow("UTC-08:00 at 10:59:59 is before")
        << u"UTC-08:00"_s << at(3, 10, 59, 59) << cutOff << two << u"ground"_s << u" 3 day(s)"_s;
    // In July 14:30 in Toronto is 13:30 at UTC-05:00, which would be before the cut-off and give
    // 3. The expected 5 shows that the summer offset is not applied: 14:30 is read as 14:30 EST.
    QTest::newRow("July in a daylight-saving zone reads on the reference date")
        << u"America/Toronto"_s << at(7, 14, 30, 0) << cutOff << two << u"ground"_s
        << u" 5 day(s)"_s;
    // At 23:00 the cut-off is long past, yet neither the 1 nor the 3 is added; the ship days stand
    // alone.
    QTest::newRow("cut-off before 01:00 adds nothing")
        << est << at(3, 23, 0, 0) << OptionalText(u"00:30:00"_s) << two << u"ground"_s
        << u" 2 day(s)"_s;
    QTest::newRow("no cut-off adds nothing")
        << est << at(3, 23, 0, 0) << OptionalText() << two << u"ground"_s << u" 2 day(s)"_s;
    // Missing days count as 0, so only the 1 day for "before the cut-off" remains.
    QTest::newRow("ground days missing")
        << est << at(3, 9, 0, 0) << cutOff << OptionalText() << u"ground"_s << u" 1 day(s)"_s;
    // Text that is no number counts as 0 too, and without a cut-off nothing is added to it.
    QTest::newRow("ground days not a number")
        << est << at(3, 9, 0, 0) << OptionalText() << OptionalText(u"abc"_s) << u"ground"_s
        << u" 0 day(s)"_s;
    // Uses the 5 air days that estimate() stores, plus 1 for being before the cut-off.
    QTest::newRow("air days") << est << at(3, 9, 0, 0) << cutOff << two << u"air"_s
                              << u" 6 day(s)"_s;
}

void TestDeliveryEstimate::estimate()
{
    QFETCH(QString, zone);
    QFETCH(QDateTime, wallClock);
    QFETCH(OptionalText, cutOff);
    QFETCH(OptionalText, groundDays);
    QFETCH(QString, shipType);
    QFETCH(QString, expected);
    const QTimeZone deviceZone(zone.toLatin1());
    QVERIFY2(deviceZone.isValid(), qPrintable(zone));
    Clock::setTimeZone(deviceZone);
    // Built from date and time again, so the row's digits are what the device's clock shows in
    // that zone; converting the original value would shift them.
    Clock::setNow(QDateTime(wallClock.date(), wallClock.time(), deviceZone));
    m_app->EstimatedDeliveryHour = cutOff;
    m_app->EstimatedDeliveryDaysToAddBefore = u"1"_s;
    m_app->EstimatedDeliveryDaysToAddAfter = u"3"_s;
    // An absent value is not written at all, which leaves the key missing in the fresh sandbox
    // instead of storing an empty text.
    if (groundDays)
        UserDefaultKeys::fsaGroundShipDays.write(*groundDays);
    // Always present and different from the ground days, so an estimate that took the wrong
    // carrier's days would show in the sum.
    UserDefaultKeys::fsaAirShipDays.write(u"5"_s);

    DeliveryEstimate::updateShipDaysForShipType(shipType);
    QCOMPARE(m_app->globalShipDays, expected);
    QCOMPARE(m_app->globalShipType, shipType);
    QCOMPARE(m_app->globalShipTypeSelected, shipType == "air"_L1 ? u"Air"_s : u"Ground"_s);
}

void TestDeliveryEstimate::cutOffComparison_data()
{
    QTest::addColumn<QString>("time1");
    QTest::addColumn<QString>("time2");
    QTest::addColumn<bool>("later");
    QTest::newRow("later") << u"14:00:01"_s << u"14:00:00"_s << true;
    QTest::newRow("same instant") << u"14:00:00"_s << u"14:00:00"_s << false;
    QTest::newRow("earlier") << u"09:00:00"_s << u"14:00:00"_s << false;
    // 14:30 is later than 14:00, but a time without seconds does not parse. If either side cannot
    // be read the answer is false, so bad input counts as not past the cut-off.
    QTest::newRow("no seconds") << u"14:30"_s << u"14:00:00"_s << false;
    QTest::newRow("cut-off not a time") << u"14:30:00"_s << u"14"_s << false;
    QTest::newRow("hour out of range") << u"25:00:00"_s << u"14:00:00"_s << false;
    QTest::newRow("empty") << QString() << u"14:00:00"_s << false;
}

void TestDeliveryEstimate::cutOffComparison()
{
    QFETCH(QString, time1);
    QFETCH(QString, time2);
    QFETCH(bool, later);
    // The offset is in seconds: -5 * 3600 is UTC-05:00, the zone of the cut-off, so no conversion
    // enters these rows.
    Clock::setTimeZone(QTimeZone(-5 * 3600));
    QCOMPARE(DeliveryEstimate::time1IsLaterThanTime2(time1, time2), later);
}

// Unlike the guiless main, this one creates an application object with GUI support where the GUI
// module is linked; the tests here build the AppDelegate and look at presented alerts.
QTEST_MAIN(TestDeliveryEstimate)
#include "tst_DeliveryEstimate.moc"
