/*
 * Runs the order list's fetch request against stored orders and compares the references that come
 * back, in order. The scope and search tests insert their samples, save them and read them through
 * listed(); the button titles and the splitting of search text are checked directly, without
 * orders. The scope decides which statuses qualify, the search pieces narrow that down further,
 * and the sort puts higher references first. Each row works on a new sandbox and application, made
 * by init() and released by cleanup().
 */
#include "app/AppDelegate.h"
#include "orders/OrderListQuery.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/SampleOrders.h"
#include "support/TestSandbox.h"

#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Which orders the list shows for a scope and a search text, and in which order, against a
// real store.
class TestOrderListQuery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scopes_data();
    void scopes();
    void scopeButtons_data();
    void scopeButtons();
    void searchPieces_data();
    void searchPieces();
    void searchMatches_data();
    void searchMatches();
    void numericAwareOrderWithDateTiebreak();

private:
    // Needs saved orders: the callers save their samples before they call it. An empty text, the
    // default, leaves the scope as the sole filter.
    QStringList listed(int scope, const QString& text = {});

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void TestOrderListQuery::init()
{
    // Sandbox, forced status, language and application are set up in this order, so that the
    // launch finds the settings in place.
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
}

void TestOrderListQuery::cleanup()
{
    // The application is released before the sandbox it was started in.
    m_app.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// The references listed, in list order (an order without one as "-").
QStringList TestOrderListQuery::listed(int scope, const QString& text)
{
    ManagedObjectContext& context = *m_app->managedObjectContext();
    bool ok = false;
    const QList<ManagedObject> rows =
        context.executeFetchRequest(OrderListQuery::fetchRequest(scope, text), &ok);
    // A failed fetch returns a telling text instead of an empty list, because several rows expect
    // an empty list and would pass by mistake.
    if (!ok)
        return {u"fetch failed"_s};
    QStringList references;
    for (const ManagedObject& row : rows) {
        // A null and an empty reference both read as "-", which keeps the order visible in the
        // compared list.
        const QString reference = row.value(u"reference"_s).toString();
        references.append(reference.isEmpty() ? u"-"_s : reference);
    }
    return references;
}

void TestOrderListQuery::scopes_data()
{
    QTest::addColumn<int>("scope");
    // References are numbers in text form, and the expected order is by value: 11, 10, 9. Sorting
    // them as plain text would put 9 first.
    QTest::addColumn<QStringList>("references");
    // One order per status; the reference says which (sorted descending, numeric-aware).
    QTest::newRow("All: every order but drafts, an absent status too")
        << int(OrderListQuery::All) << QStringList{u"11"_s, u"10"_s, u"9"_s, u"8"_s, u"7"_s, u"6"_s,
                                                   u"5"_s,  u"4"_s,  u"3"_s, u"2"_s, u"1"_s};
    // Four statuses share this scope: Active, New, ReadyForShipping and SentToWarehouse, which
    // scopes() stores as 1 to 4.
    QTest::newRow("In Progress") << int(OrderListQuery::InProgress)
                                 << QStringList{u"4"_s, u"3"_s, u"2"_s, u"1"_s};
    // Lists 5 alone, although order 10 has the status "onhold": statuses are compared with their
    // exact case. Order 10 still appears under All.
    QTest::newRow("On Hold") << int(OrderListQuery::OnHold) << QStringList{u"5"_s};
    QTest::newRow("Shipped") << int(OrderListQuery::Shipped) << QStringList{u"6"_s};
    QTest::newRow("Cancelled") << int(OrderListQuery::Cancelled) << QStringList{u"7"_s};
    QTest::newRow("Draft") << int(OrderListQuery::Draft) << QStringList{u"12"_s};
    // Scopes 6 and 7 are valid for the request even though at most six buttons, counted from 0,
    // can be offered. They must not be treated as out of range.
    QTest::newRow("6: disbursements, no button") << 6 << QStringList{u"8"_s};
    QTest::newRow("7: call reports, no button") << 7 << QStringList{u"9"_s};
    // An unknown scope gives an empty list and not an error: listed() would return "fetch failed"
    // if the request could not run.
    QTest::newRow("outside the table") << 8 << QStringList();
    QTest::newRow("negative") << -1 << QStringList();
}

void TestOrderListQuery::scopes()
{
    QFETCH(int, scope);
    QFETCH(QStringList, references);
    ManagedObjectContext& context = *m_app->managedObjectContext();
    // The position decides the reference, index plus one: "Active" is 1, the absent status is 11
    // and "DRAFT" is 12. Inserting a status in the middle shifts the numbers that scopes_data()
    // expects.
    const QStringList statuses{
        u"Active"_s,  u"New"_s,       u"ReadyForShipping"_s, u"SentToWarehouse"_s, u"OnHold"_s,
        u"Shipped"_s, u"Cancelled"_s, u"Disbursement"_s,     u"CallReport"_s,
        u"onhold"_s, // another spelling is no status of a scope
        QString(),    u"DRAFT"_s};
    for (int i = 0; i < statuses.size(); ++i)
        SampleOrders::insert(context,
                             {.reference = QString::number(i + 1), .status = statuses.at(i)});
    QVERIFY(context.save());
    QCOMPARE(listed(scope), references);
}

void TestOrderListQuery::scopeButtons_data()
{
    // An optional, because having no client is a case of its own; it keeps the draft button.
    QTest::addColumn<std::optional<QString>>("client");
    QTest::addColumn<int>("buttons");
    QTest::newRow("a client with drafts") << std::optional<QString>(u"demo"_s) << 6;
    QTest::newRow("no client yet") << std::optional<QString>() << 6;
    QTest::newRow("the client without drafts") << std::optional<QString>(u"halvern"_s) << 5;
    // The client name is compared without regard to case but as a whole, so the next row, with one
    // more character, keeps its six buttons.
    QTest::newRow("its name in capitals") << std::optional<QString>(u"HALVERN"_s) << 5;
    QTest::newRow("a name that only contains it") << std::optional<QString>(u"halvern2"_s) << 6;
}

void TestOrderListQuery::scopeButtons()
{
    QFETCH(std::optional<QString>, client);
    QFETCH(int, buttons);
    const QStringList titles = OrderListQuery::scopeButtonTitles(client);
    // The size is checked first because a failed QCOMPARE leaves the function, so the calls below
    // don't run on a list of the wrong length.
    QCOMPARE(titles.size(), buttons);
    // The first five titles are the same for all clients. Hiding drafts removes the last one, so
    // no other button changes its position.
    QCOMPARE(titles.mid(0, 5),
             (QStringList{u"All"_s, u"In Progress"_s, u"On Hold"_s, u"Shipped"_s, u"Cancelled"_s}));
    // The asterisks are part of the title text itself.
    if (buttons == 6)
        QCOMPARE(titles.last(), u"**Draft**"_s);
    // The titles and hidesDraftScope() answer the same question and have to agree for each client.
    QCOMPARE(OrderListQuery::hidesDraftScope(client), buttons == 5);
}

void TestOrderListQuery::searchPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("one word") << u"Côté"_s << QStringList{u"Côté"_s};
    // Two blanks in a row must not yield an empty piece between them.
    QTest::newRow("two blanks between two words")
        << u"élise  bél"_s << QStringList{u"élise"_s, u"bél"_s};
    QTest::newRow("blanks around") << u"  smith "_s << QStringList{u"smith"_s};
    QTest::newRow("only blanks") << u"   "_s << QStringList();
    QTest::newRow("empty") << QString() << QStringList();
    // The blank alone separates pieces. Tabs and line breaks are removed at the ends of a piece
    // but remain inside it, as the row with the pasted line break shows.
    QTest::newRow("a tab is not a split, it is trimmed")
        << u"\tsmith\t"_s << QStringList{u"smith"_s};
    QTest::newRow("a pasted line break inside a piece")
        << u"bél\nanger x"_s << QStringList{u"bél\nanger"_s, u"x"_s};
    // These characters stay unescaped at this stage. The search rows for "%", "_" and the quote
    // check that they are also matched literally.
    QTest::newRow("characters of other query languages")
        << u"50% O'B_n"_s << QStringList{u"50%"_s, u"O'B_n"_s};
}

void TestOrderListQuery::searchPieces()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    QCOMPARE(OrderListQuery::searchPieces(text), pieces);
}

void TestOrderListQuery::searchMatches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QStringList>("references");
    const int all = OrderListQuery::All;
    QTest::newRow("no text: the scope alone")
        << QString() << all << QStringList{u"400120"_s, u"400110"_s, u"50"_s, u"7"_s, u"3"_s};
    // Case and accents are ignored on both sides: BELANGER finds "Bélanger", and in the next row
    // "élise" finds the order stored as "Elise" too.
    QTest::newRow("accents and case ignored") << u"BELANGER"_s << all << QStringList{u"7"_s};
    QTest::newRow("accents in the text") << u"élise"_s << all << QStringList{u"7"_s, u"3"_s};
    // Each piece may match a different attribute: "elise" is found in the first name and "Côte" in
    // the last name "Côté". Order 7 has the first name but not the last, so it drops out.
    QTest::newRow("first name and last name, two blanks")
        << u"elise  Côte"_s << all << QStringList{u"3"_s};
    // Orders 7 and 3 both contain "élise", but neither contains "smith", so the result is empty.
    QTest::newRow("every piece must be found") << u"élise smith"_s << all << QStringList();
    QTest::newRow("postal code") << u"h2x"_s << all << QStringList{u"7"_s};
    QTest::newRow("inside the reference")
        << u"4001"_s << all << QStringList{u"400120"_s, u"400110"_s};
    // As a wildcard this would match all the samples. Taken literally it finds the one first name
    // that holds a percent sign, and the next row does the same for the underscore.
    QTest::newRow("% is a character") << u"%"_s << all << QStringList{u"400110"_s};
    QTest::newRow("_ is a character") << u"_"_s << all << QStringList{u"400120"_s};
    QTest::newRow("a quote") << u"o'br"_s << all << QStringList{u"50"_s};
    QTest::newRow("a line break at the end is trimmed")
        << u"côté\n"_s << all << QStringList{u"3"_s};
    QTest::newRow("a line break inside matches literally") << u"cô\nté"_s << all << QStringList();
    // The point is that the request still runs with so long a text: a failure would show up as
    // "fetch failed", not as an empty list.
    QTest::newRow("1,000 characters") << QString(1000, u'a') << all << QStringList();
    // Search and scope both apply: "4001" finds 400120 and 400110, but only the first is Shipped.
    QTest::newRow("text and scope")
        << u"4001"_s << int(OrderListQuery::Shipped) << QStringList{u"400120"_s};
    QTest::newRow("drafts are found in their scope only")
        << u"draft"_s << int(OrderListQuery::Draft) << QStringList{u"-"_s};
}

void TestOrderListQuery::searchMatches()
{
    QFETCH(QString, text);
    QFETCH(int, scope);
    QFETCH(QStringList, references);
    ManagedObjectContext& context = *m_app->managedObjectContext();
    // The samples are chosen so that a percent sign, an underscore and a quote each occur in a
    // single order. Changing a name or a reference can alter the result of several rows.
    SampleOrders::insert(context, {.reference = u"7"_s,
                                   .status = u"Shipped"_s,
                                   .firstName = u"Élise"_s,
                                   .lastName = u"Bélanger"_s,
                                   .postalCode = u"H2X 1Y4"_s});
    SampleOrders::insert(context, {.reference = u"3"_s,
                                   .status = u"New"_s,
                                   .firstName = u"Elise"_s,
                                   .lastName = u"Côté"_s,
                                   .postalCode = u"G1R 4P3"_s});
    SampleOrders::insert(context, {.reference = u"50"_s,
                                   .status = u"OnHold"_s,
                                   .firstName = u"James"_s,
                                   .lastName = u"O'Brien"_s});
    SampleOrders::insert(context, {.reference = u"400110"_s,
                                   .status = u"Active"_s,
                                   .firstName = u"Clinique 50%"_s,
                                   .lastName = u"Nguyen"_s});
    SampleOrders::insert(context, {.reference = u"400120"_s,
                                   .status = u"Shipped"_s,
                                   .firstName = u"Sarah"_s,
                                   .lastName = u"Mac_Donald"_s});
    // Has no reference, so listed() shows it as "-". Its absence from the row without a search
    // text shows that All leaves drafts out.
    SampleOrders::insert(context,
                         {.status = u"DRAFT"_s, .firstName = u"Draft"_s, .lastName = u"Draftee"_s});
    QVERIFY(context.save());
    QCOMPARE(listed(scope, text), references);
}

// Sorts by the number inside the text and ignores case: A10 comes before a9 because 10 is greater
// than 9, where a comparison of character codes would put a9 first.
void TestOrderListQuery::numericAwareOrderWithDateTiebreak()
{
    ManagedObjectContext& context = *m_app->managedObjectContext();
    const QDateTime early(QDate(2025, 3, 1), QTime(9, 0), QTimeZone::utc());
    // Inserted in no particular order; the same reference twice, told apart by the date.
    const QList<std::pair<QString, QDateTime>> rows = {
        {u"10"_s, early},
        {u"9"_s, early},
        {u"100"_s, early},
        {u"10"_s, early.addDays(1)},
        {u"a9"_s, early},
        {u"A10"_s, early},
        {u"10"_s, early.addDays(2)},
        {QString(), early},
        {u"2"_s, QDateTime()},
    };
    for (const auto& [reference, created] : rows) {
        Order order = SampleOrders::insert(
            context, {.reference = reference, .status = u"New"_s, .created = created});
        // The last name serves as a marker that makes equal references distinguishable: the three
        // orders "10" become 10/01, 10/02 and 10/03, after the day they were created. An order
        // without a date is marked "none".
        order.setShipping_lastname(created.isValid() ? created.toString(u"dd"_s) : u"none"_s);
    }
    QVERIFY(context.save());
    const QList<ManagedObject> listedRows =
        context.executeFetchRequest(OrderListQuery::fetchRequest(OrderListQuery::All, {}));
    QStringList order;
    for (const ManagedObject& row : listedRows)
        order.append(row.value(u"reference"_s).toString() + u'/' +
                     row.value(u"shipping_lastname"_s).toString());
    // Descending by value inside the text, letters after digits; the later of equal
    // references first; no reference last.
    QCOMPARE(order, (QStringList{u"A10/01"_s, u"a9/01"_s, u"100/01"_s, u"10/03"_s, u"10/02"_s,
                                 u"10/01"_s, u"9/01"_s, u"2/none"_s, u"/01"_s}));
}

QTEST_GUILESS_MAIN(TestOrderListQuery)
#include "tst_OrderListQuery.moc"
