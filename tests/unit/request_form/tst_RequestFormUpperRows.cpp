/*
 * Checks the texts RequestFormUpperRows works out for a request form by calling its static
 * functions and comparing the returned strings, tag maps and URL with tables of expected values.
 * Each test pairs a _data slot, which fills the table, with a slot of the same name that Qt Test
 * runs once per row. init and cleanup surround each such run, so a row never sees the orders or
 * settings of the row before. Tests that need an order insert it through order() into the managed
 * object context of the AppDelegate, which init must have created first.
 */
#include "app/AppDelegate.h"
#include "app/CarrierSite.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/RequestFormUpperRows.h"
#include "store/Order.h"
#include "support/TestSandbox.h"

#include <QTest>
#include <QTimeZone>
#include <QUrlQuery>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using Mode = RequestFormMode::Mode;
using Rows = RequestFormUpperRows;
using Fields = QMap<QString, QVariant>;
using Hcp = QMap<QString, QString>;
using Texts = QMap<int, QString>;

Q_DECLARE_METATYPE(RequestFormMode::Mode)

// The upper rows' texts: the header by mode and status, the tracking page, the HCP's name and
// address in both compositions with the viewed order's notes, and the instructions.
class TestRequestFormUpperRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void header_data();
    void header();
    void trackingUrl_data();
    void trackingUrl();
    void hcpAddress_data();
    void hcpAddress();
    void orderAddress_data();
    void orderAddress();
    void names_data();
    void names();
    void instructions_data();
    void instructions();

private:
    Order order(const Fields& fields);

    // Declared before m_app: members are destroyed in reverse order, so even without cleanup the
    // delegate would go before the sandbox it was started in.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

namespace {
// Three different days, so a row that picks the wrong one of an order's dates fails instead of
// passing by chance.
const QDateTime kCreated(QDate(2025, 3, 5), QTime(10, 30), QTimeZone::utc());
const QDateTime kSigned(QDate(2025, 3, 7), QTime(9, 0), QTimeZone::utc());
const QDateTime kShipped(QDate(2025, 3, 9), QTime(16, 0), QTimeZone::utc());
// Passed to header() in place of the system clock, and in another year than the order dates, so a
// text taken from today cannot be mistaken for one taken from the order.
const QDate kToday(2026, 12, 19);
} // namespace

// The order matters: the sandbox comes first, then the settings, languages and time zone, and the
// delegate last, so that all of them are in place when the application launches.
void TestRequestFormUpperRows::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    Localization::setPreferredLanguages({u"en"_s});
    // The expected dates are UTC days; pinning the zone keeps a machine's local offset from moving
    // one of them to a neighbouring day.
    qputenv("TZ", "UTC");
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
}

// The delegate is released while its sandbox still exists. The language list belongs to the
// process and not to the sandbox, so it has to be reset by hand.
void TestRequestFormUpperRows::cleanup()
{
    m_app.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// Inserts an order and copies each field into it by key. It is not saved, so it lives only in the
// context of the current m_app and must not be kept beyond the test.
Order TestRequestFormUpperRows::order(const Fields& fields)
{
    Order o(m_app->managedObjectContext()->insertNewObject(Order::entityName()));
    for (auto it = fields.begin(); it != fields.end(); ++it)
        o.setValue(it.key(), it.value());
    return o;
}

// The texts column lists only the tags a row cares about, while hidden has to name the complete
// set of hidden tags.
void TestRequestFormUpperRows::header_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<Texts>("texts"); // tags checked
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QString>("tracking");

    // Without an order the created date falls back to the day passed in, 19 December 2026, and the
    // reference stays empty.
    QTest::newRow("new request") << Mode::NewRequest << Fields()
                                 << Texts{{Rows::referenceTag, QString()},
                                          {Rows::statusTag, u"New"_s},
                                          {Rows::createdTag, u"19-12-2026"_s},
                                          {Rows::createdCaptionTag, u"Date Created"_s}}
                                 << QList<int>{Rows::secondCaptionTag, Rows::trackingButtonTag}
                                 << QString();
    QTest::newRow("disbursement: no released or shipped captions")
        << Mode::Disbursement << Fields() << Texts{{Rows::statusTag, u"New"_s}}
        << QList<int>{Rows::secondCaptionTag, Rows::trackingButtonTag, Rows::releasedCaptionTag,
                      Rows::shippedCaptionTag}
        << QString();
    // The braces and the -1 are taken out but the comma between them is not, so {123,-1} becomes
    // "123,". With a shipped date present, the reason is the one hidden tag.
    QTest::newRow("shipped: tracking without braces and -1")
        << Mode::View
        << Fields{{u"status"_s, u"Shipped"_s},
                  {u"reference"_s, u"400731"_s},
                  {u"datecreated"_s, kCreated},
                  {u"dateshipped"_s, kShipped},
                  {u"trackingnumbers"_s, u"{123,-1}"_s}}
        << Texts{{Rows::referenceTag, u"400731"_s},
                 {Rows::statusTag, u"Shipped"_s},
                 {Rows::createdTag, u"05-03-2025"_s},
                 {Rows::shippedTag, u"09-03-2025"_s},
                 {Rows::secondCaptionTag, u"Tracking #:"_s}}
        << QList<int>{Rows::reasonTag} << u"123,"_s;
    // The -1 is removed as plain text, not as a list entry: {9-17} loses its braces, then the "-1"
    // in the middle, and leaves 97. No shipped date is set, so that caption is hidden as well.
    QTest::newRow("shipped, -1 inside a number goes too")
        << Mode::View
        << Fields{{u"status"_s, u"Shipped"_s},
                  {u"datecreated"_s, kCreated},
                  {u"trackingnumbers"_s, u"{9-17}"_s}}
        << Texts{} << QList<int>{Rows::reasonTag, Rows::shippedCaptionTag} << u"97"_s;
    // The second caption is shared: it reads "Tracking #:" for a shipped order and "Reason:" here,
    // where the reason text is visible and the tracking button is hidden.
    QTest::newRow("on hold: the reason")
        << Mode::View
        << Fields{{u"status"_s, u"OnHold"_s},
                  {u"datecreated"_s, kCreated},
                  {u"statusreason"_s, u"Awaiting licence"_s}}
        << Texts{{Rows::secondCaptionTag, u"Reason:"_s}, {Rows::reasonTag, u"Awaiting licence"_s}}
        << QList<int>{Rows::shippedCaptionTag, Rows::trackingButtonTag} << QString();
    // The mode is View, so it is the stored status that selects the disbursement layout. Both
    // dates are set to show that the signed one, 7 March, wins over the created one, 5 March.
    QTest::newRow("stored disbursement: the signed date")
        << Mode::View
        << Fields{{u"status"_s, u"Disbursement"_s},
                  {u"datecreated"_s, kCreated},
                  {u"datesigned"_s, kSigned}}
        << Texts{{Rows::createdTag, u"07-03-2025"_s}, {Rows::createdCaptionTag, u"Date Signed"_s}}
        << QList<int>{Rows::releasedCaptionTag, Rows::shippedCaptionTag, Rows::reasonTag,
                      Rows::secondCaptionTag, Rows::trackingButtonTag}
        << QString();
    // Unlike a new request, a viewed order with no created date gets no fallback to today: the
    // text is empty and its caption is hidden.
    QTest::newRow("absent dates hide their captions")
        << Mode::View << Fields{{u"status"_s, u"New"_s}}
        << Texts{{Rows::createdTag, QString()}, {Rows::shippedTag, QString()}}
        << QList<int>{Rows::createdCaptionTag, Rows::shippedCaptionTag, Rows::reasonTag,
                      Rows::secondCaptionTag, Rows::trackingButtonTag}
        << QString();
}

void TestRequestFormUpperRows::header()
{
    QFETCH(Mode, mode);
    QFETCH(Fields, fields);
    QFETCH(Texts, texts);
    QFETCH(QList<int>, hidden);
    QFETCH(QString, tracking);
    // Empty fields stand for a form that has no order, so a null Order is passed rather than an
    // inserted one without values.
    const Rows::HeaderRow row =
        Rows::header(mode, fields.isEmpty() ? Order() : order(fields), kToday);
    // A tag missing from the row reads as an empty string here, so an expected empty text also
    // matches a tag that was never set.
    for (auto it = texts.begin(); it != texts.end(); ++it)
        QCOMPARE(row.texts.value(it.key()), it.value());
    // Compared as whole sets: a tag hidden in addition to the expected ones fails the row just as
    // a missing one does.
    QCOMPARE(QSet<int>(hidden.begin(), hidden.end()), row.hidden);
    QCOMPARE(row.trackingText, tracking);
}

void TestRequestFormUpperRows::trackingUrl_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("tracking");
    QTest::addColumn<QString>("address");

    // The site has no trailing slash here and has one in the next row; both must give a single
    // slash before the page name.
    QTest::newRow("plain") << u"https://track.example.test"_s << u"123"_s
                           << u"https://track.example.test/quickTrackResult.aspx?ship=123"_s;
    // The characters &, =, space and # are encoded as %26, %3D, %20 and %23. Left as they are, the
    // & would start a second ship parameter and the # would cut off the rest as a fragment.
    QTest::newRow("& stays one value")
        << u"https://track.example.test/"_s << u"12&ship=99 #x"_s
        << u"https://track.example.test/quickTrackResult.aspx?ship=12%26ship%3D99%20%23x"_s;
    // A site with the file scheme gives an empty URL, which the test compares as an empty string.
    QTest::newRow("not a web address: nothing") << u"file:///etc"_s << u"1"_s << QString();
}

void TestRequestFormUpperRows::trackingUrl()
{
    QFETCH(QString, site);
    QFETCH(QString, tracking);
    QFETCH(QString, address);
    // trackingUrl takes only the tracking text and finds the site in the installation settings, so
    // the setting has to be written before the call.
    InstallationSettings::instance().setValue(QLatin1String(CarrierSite::settingKey), site);
    const QUrl url = Rows::trackingUrl(tracking);
    QCOMPARE(url.toString(QUrl::FullyEncoded), address);
    // Reads the parameter back to prove that the encoding loses nothing: the decoded value must
    // equal the text passed in. An empty URL has no parameter to read.
    if (!url.isEmpty())
        QCOMPARE(QUrlQuery(url).queryItemValue(u"ship"_s, QUrl::FullyDecoded), tracking);
}

void TestRequestFormUpperRows::hcpAddress_data()
{
    QTest::addColumn<Hcp>("hcp");
    QTest::addColumn<QString>("text");

    // Every part is long enough to be shown, which makes this the reference for the order of the
    // lines.
    const Hcp full{{u"facility"_s, u"Clinique Laval"_s},
                   {u"suite"_s, u"2B"_s},
                   {u"address1"_s, u"12 rue Principale"_s},
                   {u"address2"_s, u"Aile C"_s},
                   {u"address3"_s, u"Porte 4"_s},
                   {u"city"_s, u"Laval"_s},
                   {u"province"_s, u"QC"_s},
                   {u"postal"_s, u"H7N 1A1"_s},
                   {u"phone"_s, u"450-555-0101"_s},
                   {u"fax"_s, u"450-555-0102"_s},
                   {u"email"_s, u"clinique@example.test"_s}};
    // Each line down to the last address line ends in a space before its break, and the city line
    // starts with one. The comparison is exact, so these blanks are part of the expected text.
    QTest::newRow("everything")
        << full
        << u"Clinique Laval \n2B \n12 rue Principale \nAile C \nPorte 4 \n Laval,QC,H7N 1A1"
           "\nPhone: 450-555-0101\nFax: 450-555-0102\nEmail: clinique@example.test"_s;
    // The two-letter facility, the one-character suite and the two-digit phone are dropped with
    // their lines. The limit is not the same for every part: the suite 2B, also two characters, is
    // kept in the row above.
    QTest::newRow("short parts left out")
        << Hcp{{u"facility"_s, u"CL"_s}, {u"suite"_s, u"2"_s},     {u"address1"_s, u"12 rue"_s},
               {u"city"_s, u"Laval"_s},  {u"province"_s, u"QC"_s}, {u"postal"_s, u"H7N"_s},
               {u"phone"_s, u"55"_s}}
        << u"12 rue \n Laval,QC,H7N"_s;
    // The city line keeps both commas when province and postal code are absent, giving "
    // Ottawa,,". Markup in an address passes through unescaped.
    QTest::newRow("a draft without suite reads it empty")
        << Hcp{{u"address1"_s, u"<b>1 Main</b>"_s}, {u"city"_s, u"Ottawa"_s}}
        << u"<b>1 Main</b> \n Ottawa,,"_s;
}

void TestRequestFormUpperRows::hcpAddress()
{
    QFETCH(Hcp, hcp);
    QFETCH(QString, text);
    QCOMPARE(Rows::hcpAddress(hcp), text);
}

void TestRequestFormUpperRows::orderAddress_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("text");

    const Fields place{{u"shipping_facilityname"_s, u"Clinique Laval"_s},
                       {u"shipping_addressline1"_s, u"12 rue Principale"_s},
                       {u"shipping_city"_s, u"Laval"_s},
                       {u"shipping_province"_s, u"QC"_s},
                       {u"shipping_postalcode"_s, u"H7N 1A1"_s}};
    // The part shared by the rows below; each appends what its own contact fields and request
    // types add.
    const QString address = u"Clinique Laval \n12 rue Principale \n Laval,QC,H7N 1A1"_s;
    // Copies of place are extended, so place itself stays without contact fields for the "no
    // notes" row.
    Fields both = place;
    both.insert(u"shipping_email"_s, u"dr@example.test"_s);
    both.insert(u"shipping_phone"_s, u"5145550100"_s);
    both.insert(u"shipping_fax"_s, u"5145550199"_s);
    both.insert(u"ship_acknowledgement_type"_s, u"both"_s);
    both.insert(u"signature_request_type"_s, u"fax"_s);
    // The acknowledgement type "both" gives one confirmation line for e-mail and one for SMS. The
    // signature type "fax" adds a single line with the fax number, although e-mail and phone are
    // set too.
    QTest::newRow("both confirmations and a fax request")
        << both
        << address + u" \ndr@example.test  \n\nEMAIL SHIPPING CONFIRMATION SENT TO:dr@example.test"
                     " \nSMS SHIPPING CONFIRMATION SENT TO:5145550100 \nSIGNATURE REQUESTED TO "
                     "FAX: 5145550199 \n"_s;
    Fields email = place;
    email.insert(u"shipping_email"_s, u"dr@example.test"_s);
    email.insert(u"shipping_phone"_s, u"5145550100"_s);
    email.insert(u"signature_request_type"_s, u"both"_s);
    // For a signature request "both" means e-mail and phone. No acknowledgement type is set, so no
    // shipping confirmation line appears.
    QTest::newRow("signature requested by e-mail and phone")
        << email
        << address + u" \ndr@example.test  \n\nSIGNATURE REQUESTED TO EMAIL: dr@example.test \n"
                     "SIGNATURE REQUESTED TO PHONE: 5145550100 \n"_s;
    Fields sms = place;
    sms.insert(u"shipping_phone"_s, u"5145550100"_s);
    sms.insert(u"ship_acknowledgement_type"_s, u"sms"_s);
    // Without an e-mail its line is left out, but the two blanks and the empty line that separate
    // the address from the notes remain.
    QTest::newRow("no e-mail: address and notes")
        << sms << address + u"  \n\nSMS SHIPPING CONFIRMATION SENT TO:5145550100 \n"_s;
    QTest::newRow("no notes") << place << address + u"  \n\n"_s;
    // Nothing of the order can be read, so only the fixed pieces are left: the blank, the two
    // commas of the city line and the separator.
    QTest::newRow("deleted order reads empty") << Fields() << u" ,,  \n\n"_s;
}

void TestRequestFormUpperRows::orderAddress()
{
    QFETCH(Fields, fields);
    QFETCH(QString, text);
    // Empty fields mean something else here than in header(): the order is really inserted and
    // then deleted, so orderAddress receives an object that has gone and not a null one.
    Order o = order(fields);
    if (fields.isEmpty())
        m_app->managedObjectContext()->deleteObject(o);
    QCOMPARE(Rows::orderAddress(o), text);
}

void TestRequestFormUpperRows::names_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("addressEmpty");

    // View and Draft have a name without a marker, one from the order and the other from the
    // dictionary; a new request needs the marker.
    QTest::newRow("view: the order's") << Mode::View << false << u"Bélanger, Élise"_s << false;
    QTest::newRow("draft: the dictionary's") << Mode::Draft << false << u"Roy, Hélène"_s << false;
    QTest::newRow("new, a marker") << Mode::NewRequest << true << u"Roy, Hélène"_s << false;
    // The missing name is a single blank, not an empty string, while the address is truly empty.
    QTest::newRow("new, no marker: a blank") << Mode::NewRequest << false << u" "_s << true;
    QTest::newRow("disbursement, no marker") << Mode::Disbursement << false << u" "_s << true;
    // The marker is set, yet nothing is shown: the mode is looked at before the marker counts.
    QTest::newRow("no mode") << Mode::Other << true << u" "_s << true;
}

void TestRequestFormUpperRows::names()
{
    QFETCH(Mode, mode);
    QFETCH(bool, marker);
    QFETCH(QString, name);
    QFETCH(bool, addressEmpty);
    // The order and the dictionary hold different people, so the expected name also tells which
    // source was used.
    const Order o = order({{u"shipping_lastname"_s, u"Bélanger"_s},
                           {u"shipping_firstname"_s, u"Élise"_s},
                           {u"shipping_city"_s, u"Laval"_s}});
    const Hcp hcp{{u"lastname"_s, u"Roy"_s}, {u"firstname"_s, u"Hélène"_s}, {u"city"_s, u"Hull"_s}};
    // The name and address depend on the first marker; the instructions test sets the second.
    const Rows::Markers markers{marker, false};
    QCOMPARE(Rows::nameText(mode, markers, hcp, o), name);
    QCOMPARE(Rows::addressText(mode, markers, hcp, o).isEmpty(), addressEmpty);
}

void TestRequestFormUpperRows::instructions_data()
{
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("withOrder");
    QTest::addColumn<OptionalText>("shipInfo");
    QTest::addColumn<QString>("text");

    // The order has instructions of its own here, and the kept text still wins because of the
    // marker.
    QTest::newRow("a marker: the kept text")
        << true << true << OptionalText(u"Back door"_s) << u"Back door"_s;
    QTest::newRow("an order: its instructions")
        << false << true << OptionalText(u"Back door"_s) << u"Leave at reception"_s;
    // Without a marker or an order the kept text is used again, so the order's instructions apply
    // only when there is an order and no marker.
    QTest::newRow("neither: the kept text")
        << false << false << OptionalText(u"Back door"_s) << u"Back door"_s;
    // Absent kept text becomes an empty string.
    QTest::newRow("nothing kept") << false << false << OptionalText() << QString();
}

void TestRequestFormUpperRows::instructions()
{
    QFETCH(bool, marker);
    QFETCH(bool, withOrder);
    QFETCH(OptionalText, shipInfo);
    QFETCH(QString, text);
    const Order o =
        withOrder ? order({{u"shipping_instructions"_s, u"Leave at reception"_s}}) : Order();
    QCOMPARE(Rows::instructionsText({false, marker}, o, shipInfo), text);
}

// Runs with a core application only, so a case added here must not create widgets.
QTEST_GUILESS_MAIN(TestRequestFormUpperRows)
#include "tst_RequestFormUpperRows.moc"
