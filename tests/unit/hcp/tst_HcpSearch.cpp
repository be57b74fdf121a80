/*
 * Each test runs requests made by HcpSearch against four HCPs saved in a fresh store. The ship-to
 * ids A to D serve as labels, so a result can be compared as a short list of ids. The data rows
 * pair a text with a scope number and go through listRequest(), while the empty text is checked
 * through predicate() and pickerRequest(). The store has to be filled and saved in init() before
 * any request runs.
 */
#include "app/AppDelegate.h"
#include "hcp/HcpSearch.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/HealthCareProfessional.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The five-scope search of the HCP lists on a real store: which HCPs a text finds in each
// scope, with case and accents folded, and texts that would break a query built from them.
class tst_HcpSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void finds_data();
    void finds();
    void emptyTextIsEveryHcpInEveryScope();
    void listIsSortedByLastName();

private:
    void add(const QString& id, const QMap<QString, QString>& values);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void tst_HcpSearch::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
    // The values are chosen so that a text belongs to few scopes: "Montréal" is a city but no
    // name, and "514" occurs in a phone number alone.
    add(u"A"_s, {{u"firstname"_s, u"Hélène"_s},
                 {u"lastname"_s, u"Bélanger"_s},
                 {u"facility"_s, u"Clinique du Plateau"_s},
                 {u"address1"_s, u"4200 rue Saint-Denis"_s},
                 {u"city"_s, u"Montréal"_s},
                 {u"province"_s, u"QC"_s},
                 {u"postal"_s, u"AB1 2CD"_s},
                 {u"phone"_s, u"514-555-0147"_s}});
    // The percent sign, underscore and apostrophe occur in this HCP's values and in no other, and
    // "XAB 3" holds "AB" away from the start.
    add(u"B"_s, {{u"firstname"_s, u"Noah"_s},
                 {u"lastname"_s, u"O'Brien"_s},
                 {u"facility"_s, u"100% Health_Centre"_s},
                 {u"address1"_s, u"12 Elgin Street"_s},
                 {u"city"_s, u"Ottawa"_s},
                 {u"postal"_s, u"XAB 3"_s},
                 {u"phone"_s, u"613-555-0199"_s}});
    // The backslash and the emoji sit in the second and third address lines, so finding them also
    // shows that those lines are searched.
    add(u"C"_s, {{u"firstname"_s, u"Wei"_s},
                 {u"lastname"_s, u"Chen"_s},
                 {u"address2"_s, u"Unit 4\\B"_s},
                 {u"address3"_s, u"Pavillon Soleil 😀"_s},
                 {u"city"_s, u"Toronto"_s}});
    // Ids only.
    add(u"D"_s, {});
    QVERIFY(m_app->managedObjectContext()->save());
}

void tst_HcpSearch::cleanup()
{
    m_app.reset();
    m_sandbox.reset();
}

// Sets the id first, then the other values; an id in the map would replace it.
void tst_HcpSearch::add(const QString& id, const QMap<QString, QString>& values)
{
    ManagedObject hcp =
        m_app->managedObjectContext()->insertNewObject(HealthCareProfessional::entityName());
    hcp.setValue(u"shiptoaddressid"_s, id);
    for (auto it = values.begin(); it != values.end(); ++it)
        hcp.setValue(it.key(), it.value());
}

void tst_HcpSearch::finds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scope");
    // An empty list means that the search must succeed and find nothing.
    QTest::addColumn<QStringList>("found"); // ship-to ids, in list order

    // The scope column holds plain numbers, so that values outside the enumeration, such as 9 and
    // -1, can be passed as well.
    const int all = HcpSearch::All;
    const int name = HcpSearch::Name;
    const int postal = HcpSearch::PostalCode;
    const int address = HcpSearch::Address;
    const int phone = HcpSearch::Phone;
    // Case and accents are folded on both sides: "helene" finds "Hélène", and the capitals of the
    // next row find "Bélanger".
    QTest::newRow("name without accents") << u"helene"_s << name << QStringList{u"A"_s};
    QTest::newRow("name in capitals with accents") << u"BÉLANGER"_s << all << QStringList{u"A"_s};
    // Both postal codes contain "ab". A comes before B because Bélanger sorts before O'Brien.
    QTest::newRow("postal code anywhere in the code")
        << u"ab"_s << postal << QStringList{u"A"_s, u"B"_s};
    QTest::newRow("postal text is no name") << u"ab"_s << name << QStringList{};
    QTest::newRow("city by address") << u"montreal"_s << address << QStringList{u"A"_s};
    QTest::newRow("city is no name") << u"montreal"_s << name << QStringList{};
    QTest::newRow("facility by address") << u"plateau"_s << address << QStringList{u"A"_s};
    QTest::newRow("facility is no postal code") << u"plateau"_s << postal << QStringList{};
    QTest::newRow("phone digits") << u"514"_s << phone << QStringList{u"A"_s};
    QTest::newRow("phone is searched by All") << u"555-0199"_s << all << QStringList{u"B"_s};
    // "elgin" occurs in a street name alone, so a hit shows that the unknown scope includes the
    // address.
    QTest::newRow("a scope beyond the bar searches like All")
        << u"elgin"_s << 9 << QStringList{u"B"_s};
    QTest::newRow("negative scope") << u"elgin"_s << -1 << QStringList{u"B"_s};
    // The sign is matched literally. As a wildcard it would find other HCPs besides B.
    QTest::newRow("percent sign") << u"%"_s << all << QStringList{u"B"_s};
    QTest::newRow("underscore") << u"_"_s << all << QStringList{u"B"_s};
    QTest::newRow("quote") << u"o'b"_s << name << QStringList{u"B"_s};
    // The C++ literal is a single backslash, as stored in "Unit 4\B".
    QTest::newRow("backslash") << u"\\"_s << address << QStringList{u"C"_s};
    // This character takes two UTF-16 code units, and the search must keep them together.
    QTest::newRow("emoji") << u"😀"_s << address << QStringList{u"C"_s};
    QTest::newRow("third address line under All") << u"pavillon"_s << all << QStringList{u"C"_s};
    // The text must stay a search value; if it ended up as part of the query, the condition 1=1
    // could match every HCP.
    QTest::newRow("quote and parenthesis") << u"') OR 1=1 --"_s << all << QStringList{};
    QTest::newRow("10,000 characters") << QString(10000, u'a') << all << QStringList{};
}

void tst_HcpSearch::finds()
{
    QFETCH(QString, text);
    QFETCH(int, scope);
    QFETCH(QStringList, found);
    bool ok = false;
    const QList<ManagedObject> rows = m_app->managedObjectContext()->executeFetchRequest(
        HcpSearch::listRequest(text, scope), &ok);
    // A failed fetch must not pass for an empty result, which several rows expect.
    QVERIFY(ok);
    QStringList ids;
    for (const ManagedObject& row : rows)
        ids.append(row.value(u"shiptoaddressid"_s).toString());
    // Compares the order as well as the ids.
    QCOMPARE(ids, found);
}

void tst_HcpSearch::emptyTextIsEveryHcpInEveryScope()
{
    // The loop counts through the enumerators, so it relies on their numbers running from All up
    // to Phone.
    for (int scope = HcpSearch::All; scope <= HcpSearch::Phone; ++scope) {
        // A null predicate means no filter, so even D, which has nothing but its id, is among the
        // four.
        QVERIFY(HcpSearch::predicate(QString(), scope).isNull());
        QCOMPARE(m_app->managedObjectContext()
                     ->executeFetchRequest(HcpSearch::pickerRequest(QString(), scope))
                     .size(),
                 4);
    }
}

void tst_HcpSearch::listIsSortedByLastName()
{
    QStringList names;
    for (const ManagedObject& row :
         m_app->managedObjectContext()->executeFetchRequest(HcpSearch::listRequest({}, 0)))
        names.append(row.value(u"lastname"_s).toString());
    // The HCP without a last name first, then by last name.
    QCOMPARE(names, (QStringList{QString(), u"Bélanger"_s, u"Chen"_s, u"O'Brien"_s}));
}

QTEST_MAIN(tst_HcpSearch)
#include "tst_HcpSearch.moc"
