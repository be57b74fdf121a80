/*
 * Builds the texts of the synchronisation screen and records a finished load. settingsText reads
 * the app's globals, profileText and recordsText read the store, and message words a LoadReport.
 * record writes the figures into the credentials row as ready-made phrases, which recordsText
 * later shows as they stand, so their wording is settled when a load is recorded and not when it
 * is displayed. Only record changes the store.
 */
#include "sync/DataLoadReport.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/SharedFetches.h"
#include "sync/LoadReport.h"

#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace {
// A null row or a value without text gives the empty string, so the report keeps its layout when
// there is nothing to show.
QString text(const ManagedObject& row, const QString& key)
{
    return row.isNull() ? QString() : ValueText::variantText(row.value(key)).value_or(QString());
}
} // namespace

QString DataLoadReport::settingsText(const AppDelegate& app, const QString& baseUrl)
{
    // All five values go into one arg call, which fills the markers in a single pass, so a client
    // name containing "%2" is not taken for a marker. Backorder is active only at exactly "1" and
    // disbursement only at exactly "YES"; anything else, an absent value included, shows as NO.
    return u"SETTINGS\n\nCLIENT NAME:  %1\nENVIRONMENT:  %2\nBACKORDER ACTIVE:  %3\n"
           "DISBURSEMENT ACTIVE:%4 \nWEB-SUPPORT ACTIVE:%5\n\n"_s.arg(
               textOrEmpty(app.globalClientName).toUpper(), baseUrl,
               app.globalClientOptionBO == u"1"_s ? u"YES"_s : u"NO"_s,
               app.globalClientOptionCanDisburse == u"YES"_s ? u"YES"_s : u"NO"_s,
               textOrEmpty(app.globalSupport));
}

QString DataLoadReport::profileText(ManagedObjectContext& context)
{
    QString territories;
    // The request sets no sort here, so the order of the names is not fixed by this method.
    for (const ManagedObject& row : context.executeFetchRequest(FetchRequest(u"Territory"_s)))
        territories += text(row, u"name"_s) + u" \n"_s;
    return u"PROFILE INFORMATION\n\nREP-TERRITORY(S):  %1\n\n"_s.arg(territories);
}

QString DataLoadReport::recordsText(ManagedObjectContext& context)
{
    const QList<ManagedObject> rows =
        context.executeFetchRequest(FetchRequest(u"Tokenized_Credentials"_s));
    const ManagedObject row = rows.isEmpty() ? ManagedObject() : rows.first();
    QString date;
    // Without a row or a readable date this is invalid, and the report shows an empty time.
    // Otherwise 12:00 UTC appears as 07:00:00, in January and in July alike.
    const QDateTime synced =
        row.isNull() ? QDateTime() : row.value(u"last_data_sync_date"_s).toDateTime();
    if (synced.isValid()) {
        // Eastern Standard Time all year: a fixed UTC-05:00, no daylight saving.
        date = synced.toTimeZone(QTimeZone(-5 * 3600)).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    }
    return u"RECORDS RECIEVED\n\n LAST SYNC:  Time: %1\n %2\n %3\n %4\n %5\n %6\n %7\n"_s.arg(
        date, text(row, u"received_hcp"_s), text(row, u"received_prod"_s),
        text(row, u"received_territory"_s), text(row, u"received_alloc"_s),
        text(row, u"received_orders"_s), text(row, u"received_disb"_s));
}

QString DataLoadReport::message(const LoadReport& report)
{
    // The order of the tests matters: with both flags set, only the allocation warning appears.
    // Either warning takes the place of the totals.
    if (report.noAllocationFound == 1)
        return localized(u"Warning! No Allocation Records Recieved."_s);
    if (report.noHcpFound == 1)
        return localized(u"Warning! No HCP Records Recieved"_s);
    // Each arg fills the lowest marker still open, so the calls must follow the order of %1 to %6.
    return u"Total Time:%1(s)\nHcp(s):%2\nProduct(s):%3\nTerritory(s):%4\nAllocated Product(s):%5\n"
           "Order(s):%6"_s.arg(report.tot_time)
               .arg(report.tot_hcp)
               .arg(report.tot_prod)
               .arg(report.tot_terr)
               .arg(report.tot_alloc)
               .arg(report.tot_orders);
}

bool DataLoadReport::record(ManagedObjectContext& context, const LoadReport& report,
                            const QDateTime& now)
{
    // The count covers the whole entity, while the row to write comes from a request of its own
    // that may still find nothing, hence the second test below.
    if (context.countForFetchRequest(FetchRequest(u"Tokenized_Credentials"_s)) != 1)
        return false;
    const QList<ManagedObject> rows =
        context.executeFetchRequest(SharedFetches::currentCredentialsRequest());
    if (rows.isEmpty())
        return false;
    ManagedObject row = rows.last();
    row.setValue(u"last_data_sync_date"_s, now);
    row.setValue(
        u"sync_data_report"_s,
        QStringList{u"total time %1"_s.arg(report.tot_time), u"hcp(s) %1"_s.arg(report.tot_hcp),
                    u"prod(s) %1"_s.arg(report.tot_prod), u"territory(s) %1"_s.arg(report.tot_terr),
                    u"allocated product(s) %1"_s.arg(report.tot_alloc),
                    u"order(s) %1"_s.arg(report.tot_orders)});
    // These texts carry their label with them, since recordsText adds none: 250 HCPs are stored as
    // "hcps: 250".
    row.setValue(u"received_hcp"_s, u"hcps: %1"_s.arg(report.tot_hcp));
    row.setValue(u"received_prod"_s, u"products: %1"_s.arg(report.tot_prod));
    row.setValue(u"received_territory"_s, u"territory(s): %1"_s.arg(report.tot_terr));
    row.setValue(u"received_alloc"_s, u"allocated product: %1"_s.arg(report.tot_alloc));
    row.setValue(u"received_orders"_s, u"orders: %1"_s.arg(report.tot_orders));
    row.setValue(u"received_disb"_s, u"disbursement: %1"_s.arg(report.tot_disb));
    row.setValue(u"received_repinv"_s, u"rep inventory: %1"_s.arg(report.tot_repinv));
    context.save();
    return true;
}
