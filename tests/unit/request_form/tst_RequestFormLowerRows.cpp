/*
 * Checks how the form's lower rows turn stored order values into what they show. Carrier, related
 * orders and signed date are plain conversions, called with one stored value and compared with the
 * expected text. The signature test goes further: it inserts an Order into the launched app
 * delegate's object context, sets its attributes and compares the photo, the drawing data and the
 * label that viewSignature() derives from them. The time zone is passed in explicitly, so results
 * do not depend on the machine's own zone.
 */
#include "app/AppDelegate.h"
#include "orders/SignatureValue.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/RequestFormLowerRows.h"
#include "store/Order.h"
#include "support/TestSandbox.h"

#include <QImage>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using Rows = RequestFormLowerRows;

// What the lower rows read from stored values: the carrier of a stored order, related orders,
// and a viewed order's signature (photo, drawn, on file) with its signed date and zone.
class TestRequestFormLowerRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void carrier_data();
    void carrier();
    void relatedOrders_data();
    void relatedOrders();
    void signedDate_data();
    void signedDate();
    void viewSignature_data();
    void viewSignature();

private:
    // Declared first so that it is destroyed last, after the app delegate that works inside it.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

// Goes one step further than building the app delegate: it also runs the launch step, after the
// sandbox, forced status and language are in place. viewSignature() then takes its object context
// from the launched delegate.
void TestRequestFormLowerRows::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
}

// The app delegate, with its object context, is released before the sandbox is removed.
void TestRequestFormLowerRows::cleanup()
{
    m_app.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// Only two results exist. "ground" in any case stays ground, and any other text becomes air,
// including an empty one; a value that is absent altogether falls back to ground.
void TestRequestFormLowerRows::carrier_data()
{
    QTest::addColumn<OptionalText>("stored");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");

    QTest::newRow("ground") << OptionalText(u"ground"_s) << u"ground"_s << u"Ground"_s;
    QTest::newRow("GROUND in capitals") << OptionalText(u"GROUND"_s) << u"ground"_s << u"Ground"_s;
    QTest::newRow("AIR in capitals") << OptionalText(u"AIR"_s) << u"air"_s << u"Air"_s;
    QTest::newRow("anything else is air") << OptionalText(u"Courier"_s) << u"air"_s << u"Air"_s;
    QTest::newRow("empty text is air") << OptionalText(QString()) << u"air"_s << u"Air"_s;
    QTest::newRow("absent is ground") << OptionalText() << u"ground"_s << u"Ground"_s;
}

void TestRequestFormLowerRows::carrier()
{
    QFETCH(OptionalText, stored);
    QFETCH(QString, type);
    QFETCH(QString, name);
    const Rows::Carrier carrier = Rows::normalisedCarrier(stored);
    QCOMPARE(carrier.shipType, type);
    QCOMPARE(carrier.shipTypeName, name);
}

// The limit lies between one and two characters: "SR" is shown as it is, while "-" and a null text
// are replaced by "None" with the none flag set.
void TestRequestFormLowerRows::relatedOrders_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("none");

    QTest::newRow("two references") << u"SR1001, SR1002"_s << u"SR1001, SR1002"_s << false;
    QTest::newRow("two characters") << u"SR"_s << u"SR"_s << false;
    QTest::newRow("one character") << u"-"_s << u"None"_s << true;
    QTest::newRow("absent") << QString() << u"None"_s << true;
}

void TestRequestFormLowerRows::relatedOrders()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    QFETCH(bool, none);
    const Rows::RelatedOrders related = Rows::relatedOrders(stored);
    QCOMPARE(related.text, text);
    QCOMPARE(related.none, none);
}

void TestRequestFormLowerRows::signedDate_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");

    // The week-based year of these days is already the next one: the calendar year shows.
    QTest::newRow("the year's last days")
        << QDateTime(QDate(2024, 12, 30), QTime(15, 5), QTimeZone::utc()) << QByteArray("UTC")
        << u"12/30/24 3:05PM"_s;
    // 03:59 UTC on 1 January 2027 is 22:59 on 31 December 2026 in Toronto, five hours behind. Day,
    // month and year must all be taken after the conversion to the zone.
    QTest::newRow("new year's eve in Toronto")
        << QDateTime(QDate(2027, 1, 1), QTime(3, 59), QTimeZone::utc())
        << QByteArray("America/Toronto") << u"12/31/26 10:59PM"_s;
    // Month and day are padded to two digits, but the hour is not: 9:00AM, not 09:00AM.
    QTest::newRow("morning") << QDateTime(QDate(2025, 3, 7), QTime(9, 0), QTimeZone::utc())
                             << QByteArray("UTC") << u"03/07/25 9:00AM"_s;
    // An invalid date gives an empty text, which the undated row of viewSignature() builds on.
    QTest::newRow("absent") << QDateTime() << QByteArray("UTC") << QString();
}

void TestRequestFormLowerRows::signedDate()
{
    QFETCH(QDateTime, at);
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QCOMPARE(Rows::signedDateText(at, QTimeZone(zone)), text);
}

// Qt Test calls this before init(), so no app delegate exists yet; the signatures are built from
// static helpers and plain values only.
void TestRequestFormLowerRows::viewSignature_data()
{
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("formnumber");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<bool>("photo");
    QTest::addColumn<OptionalText>("globsig");
    QTest::addColumn<QString>("label");

    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString jpeg = SignatureValue::ImageConvertBase64(image);
    // Two points and a pen-up marker make the smallest drawing used here; the encoded text must
    // come back unchanged as globsig.
    const QString drawn = SignatureValue::SignatureConvertBase64(
        {u"{10, 20}"_s, u"{15.5, 22}"_s, SignatureValue::penUpMarker});
    // A 1 by 1 GIF.
    const QString gif = u"R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7"_s;
    // Asked from Qt instead of written out, so the expected labels match however the platform
    // abbreviates the zone.
    const QString zone = QTimeZone(QByteArray("UTC")).abbreviation(QDateTime::currentDateTimeUtc());
    // A photo's label carries the date without the zone, and no drawing data is handed on.
    QTest::newRow("photographed") << jpeg << QString() << true << true << OptionalText()
                                  << u"03/07/25 9:00AM"_s;
    QTest::newRow("drawn") << drawn << QString() << true << false << OptionalText(drawn)
                           << u"03/07/25 9:00AM "_s + zone;
    // A form number on a drawn signature means it is on file: the drawing is withheld and the
    // label gets a prefix. On a photo the form number changes nothing, as the row after this one
    // shows.
    QTest::newRow("drawn, on file") << drawn << u"F-1207"_s << true << false << OptionalText()
                                    << u"Signature on File 03/07/25 9:00AM "_s + zone;
    QTest::newRow("photo with a form number is still a photo")
        << jpeg << u"F-1207"_s << true << true << OptionalText() << u"03/07/25 9:00AM"_s;
    // Image data alone does not make a photo: the GIF is passed on as drawing data and gets the
    // drawn signature's label with the zone.
    QTest::newRow("a GIF is no photo: handed to the pad")
        << gif << QString() << true << false << OptionalText(gif) << u"03/07/25 9:00AM "_s + zone;
    // With no date the text before the zone is empty, so the label is a space and the zone;
    // labelHidden keeps that remainder from showing.
    QTest::newRow("undated: the label hides")
        << drawn << QString() << false << false << OptionalText(drawn) << u" "_s + zone;
}

void TestRequestFormLowerRows::viewSignature()
{
    QFETCH(QString, signature);
    QFETCH(QString, formnumber);
    QFETCH(bool, dated);
    QFETCH(bool, photo);
    QFETCH(OptionalText, globsig);
    QFETCH(QString, label);
    Order order(m_app->managedObjectContext()->insertNewObject(Order::entityName()));
    order.setValue(u"signature"_s, signature);
    // Form number and date are set only where the row has them, so the other rows test attributes
    // that were not assigned at all.
    if (!formnumber.isEmpty())
        order.setValue(u"formnumber"_s, formnumber);
    if (dated)
        order.setValue(u"datesigned"_s,
                       QDateTime(QDate(2025, 3, 7), QTime(9, 0), QTimeZone::utc()));
    const Rows::ViewSignature shown = Rows::viewSignature(order, QTimeZone(QByteArray("UTC")));
    // Compares only whether a photo was decoded, not its pixels.
    QCOMPARE(!shown.photo.isNull(), photo);
    QCOMPARE(shown.globsig, globsig);
    QCOMPARE(shown.label, label);
    QCOMPARE(shown.labelHidden, !dated);
}

// The QImage work here needs no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestRequestFormLowerRows)
#include "tst_RequestFormLowerRows.moc"
