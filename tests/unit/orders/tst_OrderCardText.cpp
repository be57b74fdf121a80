/*
 * Checks the texts built from an order: the date and name of its heading, its sorted lines and its
 * summary. Each row gets its own sandbox and started application from init(), and the test body
 * inserts one order into that application's context and passes it to the OrderCardText functions.
 * Time zone and language are process-wide settings: init() gives them a fixed start, a body may
 * change them before it asks for texts, and cleanup() puts them back.
 */
#include "app/AppDelegate.h"
#include "orders/OrderCardText.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/OrderLineItem.h"
#include "support/SampleOrders.h"
#include "support/TestSandbox.h"

#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Test columns carry their values through Qt's meta-type system. Spec is a column type itself, and
// Line travels inside a QList.
Q_DECLARE_METATYPE(SampleOrders::Spec)
Q_DECLARE_METATYPE(SampleOrders::Line)

// The texts of an order's card: heading, lines and summary, for every kind of order and for
// values older versions left absent or in another kind.
class TestOrderCardText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void heading_data();
    void heading();
    void lines_data();
    void lines();
    void summary_data();
    void summary();

private:
    // Declared before m_app, so that even without cleanup() the application would be destroyed
    // first: members go in reverse order of declaration.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

namespace {
// Half past ten in the evening in UTC is already 07:30 on 6 March in Tokyo, nine hours ahead. A
// heading that ignored the time zone would therefore show the wrong day.
const QDateTime kCreated(QDate(2025, 3, 5), QTime(22, 30), QTimeZone::utc());
// Lies two days after kCreated, so the day in a heading tells which of the two dates was used.
const QDateTime kSigned(QDate(2025, 3, 7), QTime(9, 0), QTimeZone::utc());
} // namespace

// Qt Test calls this before each data row, so an order inserted for one row isn't in the context
// of the next.
void TestOrderCardText::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // Written once the sandbox exists and before the application is created, so the launch below
    // already finds the forced status.
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    Localization::setPreferredLanguages({u"en"_s});
    Clock::setTimeZone(QTimeZone::utc());
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
}

void TestOrderCardText::cleanup()
{
    // Teardown reverses init(): the application goes while its sandbox still exists. The calls
    // after that undo settings that would otherwise reach the next test.
    m_app.reset();
    m_sandbox.reset();
    Clock::useSystemTimeZone();
    Localization::setPreferredLanguages({});
}

void TestOrderCardText::heading_data()
{
    QTest::addColumn<SampleOrders::Spec>("spec");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("name");

    QTest::newRow("server copy: date and reference")
        << SampleOrders::Spec{.reference = u"400731"_s,
                              .status = u"Shipped"_s,
                              .refprefix = u"SR"_s,
                              .firstName = u"Élise"_s,
                              .lastName = u"Bélanger"_s,
                              .created = kCreated}
        << QByteArray("UTC") << u"05/03/2025 [SR400731]"_s << u"Élise, Bélanger"_s;
    QTest::newRow("the device's time zone decides the day")
        << SampleOrders::Spec{.reference = u"7"_s,
                              .status = u"New"_s,
                              .refprefix = u"SR"_s,
                              .created = kCreated}
        << QByteArray("Asia/Tokyo") << u"06/03/2025 [SR7]"_s << u", "_s;
    // The reference is set but must not show: for this project code the heading has neither the
    // number nor its brackets.
    QTest::newRow("waiting for upload: the date alone")
        << SampleOrders::Spec{.reference = u"999999999"_s,
                              .status = u"New"_s,
                              .projectcode = u"OFFLINE"_s,
                              .created = kCreated}
        << QByteArray("UTC") << u"05/03/2025"_s << u", "_s;
    // The comma and blank between the names are fixed, so a missing last name leaves "Zoé, " with
    // both at the end.
    QTest::newRow("draft: the date alone") << SampleOrders::Spec{.status = u"DRAFT"_s,
                                                                 .projectcode = u"DRAFT"_s,
                                                                 .firstName = u"Zoé"_s,
                                                                 .created = kCreated}
                                           << QByteArray("UTC") << u"05/03/2025"_s << u"Zoé, "_s;
    // Unlike an order waiting for upload, a failed one does show its reference: the prefix "ERR"
    // and the reference "ERROR" join to "ERRERROR".
    QTest::newRow("failed upload: its error reference")
        << SampleOrders::Spec{.reference = u"ERROR"_s,
                              .status = u"New"_s,
                              .projectcode = u"ERROR"_s,
                              .refprefix = u"ERR"_s,
                              .created = kCreated}
        << QByteArray("UTC") << u"05/03/2025 [ERRERROR]"_s << u", "_s;
    QTest::newRow("disbursement: the signing date")
        << SampleOrders::Spec{.reference = u"800012"_s,
                              .status = u"Disbursement"_s,
                              .refprefix = u"DB"_s,
                              .created = kCreated,
                              .signedAt = kSigned}
        << QByteArray("UTC") << u"07/03/2025 [DB800012]"_s << u", "_s;
    // The creation date is set here but is no substitute for the missing signing date. The date
    // part stays empty and the blank before the bracket remains.
    QTest::newRow("disbursement never signed") << SampleOrders::Spec{.reference = u"800013"_s,
                                                                     .status = u"Disbursement"_s,
                                                                     .refprefix = u"DB"_s,
                                                                     .created = kCreated}
                                               << QByteArray("UTC") << u" [DB800013]"_s << u", "_s;
    QTest::newRow("an older version left everything absent")
        << SampleOrders::Spec{} << QByteArray("UTC") << u" []"_s << u", "_s;
    // The texts come back unescaped and undecoded: the tags stay, and "&amp;" doesn't turn into
    // "&". Whatever displays them has to treat them as plain text.
    QTest::newRow("markup in a name stays text")
        << SampleOrders::Spec{.reference = u"<b>1</b>"_s,
                              .firstName = u"<i>Ann</i>"_s,
                              .lastName = u"&amp;"_s}
        << QByteArray("UTC") << u" [<b>1</b>]"_s << u"<i>Ann</i>, &amp;"_s;
}

void TestOrderCardText::heading()
{
    QFETCH(SampleOrders::Spec, spec);
    QFETCH(QByteArray, zone);
    QFETCH(QString, date);
    QFETCH(QString, name);
    // Replaces the UTC zone set by init() and must come before headingDate(), which works out the
    // day in the zone then in force.
    Clock::setTimeZone(QTimeZone(zone));
    const Order order = SampleOrders::insert(*m_app->managedObjectContext(), spec);
    QCOMPARE(OrderCardText::headingDate(order), date);
    QCOMPARE(OrderCardText::headingName(order), name);
}

void TestOrderCardText::lines_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<SampleOrders::Line>>("lines");
    QTest::addColumn<QStringList>("texts"); // "product|quantity", by product name

    // Holds a quantity as a number, as a text and absent, and a description that is filled, null
    // and empty. The products are deliberately unsorted, so the expected lists also prove the
    // sorting.
    const QList<SampleOrders::Line> mixed = {
        {u"Zeta"_s, qint64(12), u"Boîte de 28"_s, u"L-2"_s},
        {u"Alpha"_s, u"7"_s, {}, u"L-1"_s},
        {u"Mu"_s, QVariant(), u""_s, u"L-3"_s},
    };
    QTest::newRow("an order: the product name, sorted")
        << u"Shipped"_s << mixed << QStringList{u"Alpha|7"_s, u"Mu|"_s, u"Zeta|12"_s};
    // A null description disappears together with its blank, giving "Alpha L-1", while an empty
    // one keeps both blanks, giving "Mu  L-3" with two.
    QTest::newRow("a disbursement: description and lot, or the lot alone")
        << u"Disbursement"_s << mixed
        << QStringList{u"Alpha L-1|7"_s, u"Mu  L-3|"_s, u"Zeta Boîte de 28 L-2|12"_s};
    // The card shows the stored fraction as it is; nothing is cut to a whole number here.
    QTest::newRow("a quantity stored as a decimal number")
        << u"New"_s << QList<SampleOrders::Line>{{u"Beta"_s, 2.5}} << QStringList{u"Beta|2.5"_s};
    QTest::newRow("no lines") << u"New"_s << QList<SampleOrders::Line>{} << QStringList();
}

void TestOrderCardText::lines()
{
    QFETCH(QString, status);
    QFETCH(QList<SampleOrders::Line>, lines);
    QFETCH(QStringList, texts);
    const Order order = SampleOrders::insert(
        *m_app->managedObjectContext(), {.reference = u"1"_s, .status = status, .lines = lines});
    // Joins product and quantity for each line, so one comparison covers order, texts and number
    // of lines. An absent quantity leaves nothing after the bar, as in "Mu|".
    QStringList shown;
    for (const OrderLineItem& line : OrderCardText::sortedLines(order))
        shown.append(OrderCardText::lineProduct(order, line) + u'|' +
                     OrderCardText::lineQuantity(line));
    QCOMPARE(shown, texts);
}

void TestOrderCardText::summary_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    // Status and reason are joined by a fixed blank. It stays at the end when there is no reason,
    // and stands alone when both are missing.
    QTest::newRow("status alone") << u"Shipped"_s << QString() << u"en"_s << u"Shipped "_s;
    QTest::newRow("status and reason")
        << u"OnHold"_s << u"Allocation review"_s << u"en"_s << u"OnHold Allocation review"_s;
    QTest::newRow("both translated") << u"OnHold"_s << u"Allocation review"_s << u"fr"_s
                                     << u"En attente Révision de l'allocation"_s;
    // Each half is translated by itself: the known status becomes French, while the reason without
    // a translation passes through unchanged.
    QTest::newRow("an unknown reason as it is")
        << u"OnHold"_s << u"Awaiting licence check"_s << u"fr"_s
        << u"En attente Awaiting licence check"_s;
    QTest::newRow("no status") << QString() << QString() << u"en"_s << u" "_s;
}

void TestOrderCardText::summary()
{
    QFETCH(QString, status);
    QFETCH(QString, reason);
    QFETCH(QString, language);
    QFETCH(QString, text);
    // Overrides the English set by init() after the application has started, so the summary has to
    // follow the language in force when it is asked for.
    Localization::setPreferredLanguages({language});
    const Order order = SampleOrders::insert(*m_app->managedObjectContext(),
                                             {.status = status, .statusReason = reason});
    QCOMPARE(OrderCardText::summaryStatus(order), text);
}

QTEST_GUILESS_MAIN(TestOrderCardText)
#include "tst_OrderCardText.moc"
