/*
 * Works out the ship days shown for an order from a postal code and a carrier. lookUpFsaShipDays
 * finds the postal area, writes its territory and both ship-day figures to the user defaults and
 * picks the carrier. updateShipDaysForShipType then reads the carrier's figure back, adjusts it by
 * the cut-off hour and puts the result into the app's globals, so the figures must be stored
 * before it runs. The LookupOption presets hold what differs between the screens.
 */
#include "sync/DeliveryEstimate.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/SharedFetches.h"
#include "store/TerritoryFSA.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTimePattern = u"HH:mm:ss"_s;

// Puts a time of day on one fixed date, so that times from different zones can be compared as
// instants. The date also fixes the zone's offset: the one in force on 1 January 2000 applies,
// whatever today's date is. A text that does not fit the pattern gives an invalid result, which
// the caller has to test.
QDateTime onReferenceDate(const QString& text, const QTimeZone& zone)
{
    const QTime time = QTime::fromString(text, kTimePattern);
    if (!time.isValid())
        return {};
    return QDateTime(QDate(2000, 1, 1), time, zone);
}

} // namespace

DeliveryEstimate::LookupOption DeliveryEstimate::LookupOption::hcpDetail()
{
    LookupOption option;
    option.alertWhenNotFound = true;
    return option;
}

DeliveryEstimate::LookupOption DeliveryEstimate::LookupOption::hcpPicker()
{
    LookupOption option;
    option.warnOnTerritoryChange = true;
    return option;
}

DeliveryEstimate::LookupOption DeliveryEstimate::LookupOption::draftReopening()
{
    LookupOption option;
    option.carrier = Carrier::KeepCurrent;
    option.shortCodeUsedWhole = true;
    return option;
}

DeliveryEstimate::LookupOption DeliveryEstimate::LookupOption::templateLoad()
{
    // A template without a ship type loads as air.
    LookupOption option = draftReopening();
    option.carrier = Carrier::GroundOnlyWhenGround;
    return option;
}

bool DeliveryEstimate::lookUpFsaShipDays(ViewController* screen, const QString& postalCode,
                                         const LookupOption& option,
                                         QList<ManagedObject>* fsaFoundList)
{
    AppDelegate* app = AppDelegate::shared();
    QList<TerritoryFSA> found;
    // A code of one or two characters is looked up only when the option allows it, and an empty
    // code never is.
    const bool longEnough = postalCode.size() >= 3 || option.shortCodeUsedWhole;
    if (app != nullptr && longEnough && !postalCode.isEmpty())
        found = SharedFetches::lookUpPostalAreas(*app->managedObjectContext(), postalCode);
    // Filled before the test for an empty result, so a lookup that finds nothing leaves the
    // caller's list empty and not with earlier rows.
    if (fsaFoundList != nullptr) {
        fsaFoundList->clear();
        for (const TerritoryFSA& row : std::as_const(found))
            fsaFoundList->append(row);
    }

    if (found.isEmpty()) {
        // The previous territory and ship days stay as they are.
        if (option.alertWhenNotFound)
            ScreenRoutines::basicMessage(screen, u"Invalid HCP Selection"_s,
                                         u"This HCP is not available in your territory."_s,
                                         u"OK"_s);
        return false;
    }

    // Rows are found only when app is not null, so app needs no further test from here on. With
    // several rows, the first alone sets the territory and the ship days.
    const TerritoryFSA& first = found.first();
    if (option.warnOnTerritoryChange) {
        // This must be read before the new territory is written below, or the two ids would always
        // be equal. On a first lookup nothing is stored, the size test fails and no warning
        // appears.
        const QString stored = UserDefaultKeys::territoryId.read().value_or(QString());
        if (stored != first.territory_id() && stored.size() >= 2) {
            app->globalProductChosen.reset();
            app->globalShipDays.reset();
            app->globalProductsScrn = QStringList();
            app->globalProductsRmv = QStringList();
            ScreenRoutines::basicMessage(screen, u"New HCP Territory Selected"_s,
                                         u"This may reset previous products/qty's"_s,
                                         localized(u"OK"_s));
            UserDefaultKeys::productAndQuantity.remove();
            UserDefaultKeys::detailProducts.remove();
        }
    }
    // Stored as the texts of the row; an absent value is stored as the empty text.
    UserDefaultKeys::territoryId.write(first.territory_id());
    UserDefaultKeys::fsaGroundShipDays.write(first.fsaGrnShipDays());
    UserDefaultKeys::fsaAirShipDays.write(first.fsaAirShipDays());

    // Ground unless the option says otherwise. With an empty ship type, KeepCurrent gives ground
    // and GroundOnlyWhenGround gives air; "Air" gives air and "GROUND" gives ground under both.
    QString carrier = u"ground"_s;
    const QString current = textOrEmpty(app->globalShipType);
    const bool ground = current.compare("ground"_L1, Qt::CaseInsensitive) == 0;
    if ((option.carrier == LookupOption::Carrier::KeepCurrent && !current.isEmpty() && !ground) ||
        (option.carrier == LookupOption::Carrier::GroundOnlyWhenGround && !ground))
        carrier = u"air"_s;
    updateShipDaysForShipType(carrier);
    return true;
}

// Only the exact text "air" selects air. Anything else, "Air" included, counts as ground, so
// callers have to pass lower case.
void DeliveryEstimate::updateShipDaysForShipType(const QString& shipType)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    const bool air = shipType == "air"_L1;
    app->globalShipType = air ? u"air"_s : u"ground"_s;
    app->globalShipTypeSelected = localized(air ? u"Air"_s : u"Ground"_s);

    const UserDefaultKeys::Text& shipDays =
        air ? UserDefaultKeys::fsaAirShipDays : UserDefaultKeys::fsaGroundShipDays;
    qint64 days = ValueText::integerValue(shipDays.read().value_or(QString()));

    const QString cutOff = textOrEmpty(app->EstimatedDeliveryHour);
    // A cut-off whose hour reads as 0 (missing, "00:30:00") adjusts nothing.
    if (ValueText::integerValue(cutOff) > 0) {
        // Example: a figure of 3, a cut-off of "14:00:00", 1 day to add after it and 0 before.
        // With the device's zone at UTC-05:00, 14:30 gives 4 days and 13:30 gives 3.
        const QString now = Clock::now().toTimeZone(Clock::timeZone()).toString(kTimePattern);
        days += ValueText::integerValue(time1IsLaterThanTime2(now, cutOff)
                                            ? textOrEmpty(app->EstimatedDeliveryDaysToAddAfter)
                                            : textOrEmpty(app->EstimatedDeliveryDaysToAddBefore));
    }
    app->globalShipDays = shipDaysText(days);
}

// Reads time1 in the device's zone and time2 in the cut-off's. 12:30 at UTC-08:00 is later than a
// cut-off of 14:00, because it is 15:30 there. Equal times, or a text that cannot be read, give
// false, so the days for before the cut-off are added.
bool DeliveryEstimate::time1IsLaterThanTime2(const QString& time1, const QString& time2)
{
    const QDateTime device = onReferenceDate(time1, Clock::timeZone());
    const QDateTime cutOff = onReferenceDate(time2, cutOffTimeZone());
    if (!device.isValid() || !cutOff.isValid())
        return false;
    return device > cutOff;
}

QTimeZone DeliveryEstimate::cutOffTimeZone()
{
    // A fixed offset of -18000 seconds, UTC-05:00, without daylight saving.
    return QTimeZone(-5 * 3600);
}

QString DeliveryEstimate::shipDaysText(qint64 days)
{
    // The text starts with a space: 4 gives " 4 day(s)" where the unit is not translated.
    return u" "_s + ValueText::longText(days) + u" "_s + localized(u"day(s)"_s);
}
