/*
 * Each test builds an HCP in the managed object context of a fresh AppDelegate and compares the
 * texts HcpInformation derives from it. insert() turns a map of attribute names and texts into
 * such an HCP; the object stays unsaved, since HcpInformation is handed the object itself and no
 * fetch is involved. The sandbox must exist before the delegate and outlive it. The preferred
 * languages are set through Localization rather than the delegate, so they are put in place before
 * each test and cleared after it.
 */
#include "app/AppDelegate.h"
#include "hcp/HcpInformation.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/HealthCareProfessional.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// What the HCP screens hand on about an HCP: the 18-slot information array and the 16-entry
// ship-to dictionary, for an HCP with every value and for one with none.
class tst_HcpInformation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row too, so the two rows of
    // informationArray() do not share a store.
    void init();
    void cleanup();

    void informationArray_data();
    void informationArray();
    void emptyTextsStayEmpty();
    void frenchFallbacks();
    void shipToDictionary();

private:
    HealthCareProfessional insert(const QMap<QString, QString>& values);

    // Declared before m_app, so that even without cleanup() the delegate is destroyed first and
    // the sandbox after it.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void tst_HcpInformation::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // English makes the expected fallbacks "MALE" and "English" independent of the machine's
    // language.
    Localization::setPreferredLanguages({u"en"_s});
    m_app = std::make_unique<AppDelegate>();
}

void tst_HcpInformation::cleanup()
{
    m_app.reset();
    m_sandbox.reset();
    // The languages are not part of m_app, so resetting the delegate would leave the fr-CA of
    // frenchFallbacks() in force.
    Localization::setPreferredLanguages({});
}

HealthCareProfessional tst_HcpInformation::insert(const QMap<QString, QString>& values)
{
    HealthCareProfessional hcp(
        m_app->managedObjectContext()->insertNewObject(HealthCareProfessional::entityName()));
    // Keys absent from the map are never set, which is a different case from a key set to an empty
    // text: the first gets a fallback, the second does not.
    for (auto it = values.begin(); it != values.end(); ++it)
        hcp.setValue(it.key(), it.value());
    return hcp;
}

void tst_HcpInformation::informationArray_data()
{
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("expected");
    // "DR" and "Primary" have no counterpart in the inserted values and appear in both rows. The
    // joined address takes facility, first address line, city, province and postal code, without
    // lines two and three. With no values, the five empty parts joined by blanks leave four
    // blanks.
    QTest::newRow("every value") << true
                                 << QStringList{u"Hélène"_s,
                                                u"Bélanger"_s,
                                                u"DR"_s,
                                                u"F"_s,
                                                u"French"_s,
                                                u"514-555-0147"_s,
                                                u"514-555-0148"_s,
                                                u"Clinique 4200 Saint-Denis Montréal QC H2X 3K8"_s,
                                                u"Primary"_s,
                                                u"Clinique"_s,
                                                u"4200 Saint-Denis"_s,
                                                u"Bureau 3"_s,
                                                u"Porte 4"_s,
                                                u"QC"_s,
                                                u"Montréal"_s,
                                                u"H2X 3K8"_s,
                                                u"204"_s,
                                                u"h@example.org"_s};
    // The fallbacks: "." for the names, the localised defaults, one blank elsewhere; the joined
    // address is made of empty texts.
    QTest::newRow("no values") << false
                               << QStringList{u"."_s, u"."_s, u"DR"_s,   u"MALE"_s,    u"English"_s,
                                              u" "_s, u" "_s, u"    "_s, u"Primary"_s, u" "_s,
                                              u" "_s, u" "_s, u" "_s,    u" "_s,       u" "_s,
                                              u" "_s, u" "_s, u" "_s};
}

void tst_HcpInformation::informationArray()
{
    QFETCH(bool, complete);
    QFETCH(QStringList, expected);
    QMap<QString, QString> values;
    // Without this branch the map stays empty and insert() sets nothing.
    if (complete)
        values = {{u"firstname"_s, u"Hélène"_s},   {u"lastname"_s, u"Bélanger"_s},
                  {u"gender"_s, u"F"_s},           {u"language"_s, u"French"_s},
                  {u"phone"_s, u"514-555-0147"_s}, {u"fax"_s, u"514-555-0148"_s},
                  {u"facility"_s, u"Clinique"_s},  {u"address1"_s, u"4200 Saint-Denis"_s},
                  {u"address2"_s, u"Bureau 3"_s},  {u"address3"_s, u"Porte 4"_s},
                  {u"province"_s, u"QC"_s},        {u"city"_s, u"Montréal"_s},
                  {u"postal"_s, u"H2X 3K8"_s},     {u"department"_s, u"204"_s},
                  {u"email"_s, u"h@example.org"_s}};
    const QStringList values_ = HcpInformation::informationArray(insert(values));
    // Checked before the contents, so that an added or dropped slot is reported as a wrong count.
    QCOMPARE(values_.size(), int(HcpInformation::SlotCount));
    QCOMPARE(values_, expected);
}

void tst_HcpInformation::emptyTextsStayEmpty()
{
    const QStringList values_ = HcpInformation::informationArray(
        insert({{u"firstname"_s, QString(u""_s)}, {u"fax"_s, QString(u""_s)}}));
    QCOMPARE(values_.at(HcpInformation::FirstName), QString());
    // QCOMPARE treats a null and an empty QString as equal, so this check is needed to tell the
    // two apart.
    QVERIFY(!values_.at(HcpInformation::FirstName).isNull());
    QCOMPARE(values_.at(HcpInformation::Fax), QString());
    // The last name was not set at all and still gets its fallback, unlike the first name set to
    // "".
    QCOMPARE(values_.at(HcpInformation::LastName), u"."_s);
}

void tst_HcpInformation::frenchFallbacks()
{
    // Switched after init() has built the delegate, so the fallbacks must follow the language in
    // force at the time of the call.
    Localization::setPreferredLanguages({u"fr-CA"_s});
    const QStringList values_ = HcpInformation::informationArray(insert({}));
    QCOMPARE(values_.at(HcpInformation::Gender), localized(u"MALE"_s));
    QCOMPARE(values_.at(HcpInformation::Language), localized(u"English"_s));
    // Without this, the test would also pass if localized() merely gave back its key on both
    // sides.
    QVERIFY(values_.at(HcpInformation::Gender) != u"MALE"_s);
}

void tst_HcpInformation::shipToDictionary()
{
    const QMap<QString, QString> full =
        HcpInformation::shipToDictionary(insert({{u"firstname"_s, u"Noah"_s},
                                                 {u"shiptoaddressid"_s, u"2002"_s},
                                                 {u"identitymanagerid"_s, u"IM-2"_s},
                                                 {u"postal"_s, u"K1A 0B1"_s}}));
    QCOMPARE(full.size(), 16);
    // A QMap holds a key once, so a key listed twice in shipToKeys() would make the two counts
    // differ.
    QCOMPARE(QStringList(full.keys()).size(), HcpInformation::shipToKeys().size());
    QCOMPARE(full.value(u"firstname"_s), u"Noah"_s);
    QCOMPARE(full.value(u"shiptoaddressid"_s), u"2002"_s);
    QCOMPARE(full.value(u"identitymanagerid"_s), u"IM-2"_s);
    // Absent values are empty texts, never missing entries.
    QVERIFY(full.contains(u"suite"_s));
    // value() gives a null text for an unknown key too, so this comparison proves nothing without
    // the contains() check before it.
    QCOMPARE(full.value(u"suite"_s), QString());
    QVERIFY(full.contains(u"status"_s));
    QCOMPARE(full.value(u"status"_s), QString());
    // A number stored for an id is handed on as its digits.
    HealthCareProfessional numeric = insert({});
    numeric.setValue(u"shiptoaddressid"_s, qint64(7788));
    QCOMPARE(HcpInformation::shipToDictionary(numeric).value(u"shiptoaddressid"_s), u"7788"_s);
}

QTEST_MAIN(tst_HcpInformation)
#include "tst_HcpInformation.moc"
