/*
 * The tests feed HcpRowText one HCP per data row and compare its title, detail and height with the
 * expected columns. hcp() builds that HCP in the context of a fresh AppDelegate from a map of
 * texts, and it is read without being saved. The data rows vary one attribute at a time around a
 * fixed place, so that a change in the detail or height can be put down to that attribute.
 */
#include "app/AppDelegate.h"
#include "hcp/HcpRowText.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/HealthCareProfessional.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using Values = QMap<QString, QString>;
// The alias is needed because the comma in QMap<QString, QString> would split the macro's argument
// in two.
Q_DECLARE_METATYPE(Values)

// The title, detail and height of an HCP's row in the HCP lists.
class tst_HcpRowText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void texts_data();
    void texts();

private:
    HealthCareProfessional hcp(const Values& values);

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void tst_HcpRowText::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
}

void tst_HcpRowText::cleanup()
{
    // The delegate goes before the sandbox it was created in, the reverse of init().
    m_app.reset();
    m_sandbox.reset();
}

HealthCareProfessional tst_HcpRowText::hcp(const Values& values)
{
    HealthCareProfessional row(
        m_app->managedObjectContext()->insertNewObject(HealthCareProfessional::entityName()));
    // Attributes that are not in the map stay unset, which is how the rows without a name or
    // address come about.
    for (auto it = values.begin(); it != values.end(); ++it)
        row.setValue(it.key(), it.value());
    return row;
}

void tst_HcpRowText::texts_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<int>("height");

    const Values place{{u"city"_s, u"Laval"_s}, {u"province"_s, u"QC"_s}, {u"postal"_s, u"H7N"_s}};
    // Copies the place and merges the given values into it; a key present in both would take the
    // given value. The lambda refers to the local place, so it must not outlive this function.
    auto with = [&place](const Values& more) {
        Values values = place;
        values.insert(more);
        return values;
    };
    // The place line starts with a blank even when nothing stands above it, and 70 is the height
    // without extra lines.
    QTest::newRow("nothing but the place")
        << with({{u"lastname"_s, u"Côté"_s}, {u"firstname"_s, u"Zoé"_s}}) << u"CÔTÉ, ZOÉ"_s
        << u" Laval,QC,H7N"_s << 70;
    // Without names the title is still the bare separator ", ".
    QTest::newRow("facility of two characters is left out")
        << with({{u"facility"_s, u"CH"_s}}) << u", "_s << u" Laval,QC,H7N"_s << 70;
    // Three characters are the shortest facility shown. It gets a line ending in a blank and a
    // line break, and the height goes from 70 to 80.
    QTest::newRow("facility of three characters")
        << with({{u"facility"_s, u"CHU"_s}}) << u", "_s << u"CHU \n Laval,QC,H7N"_s << 80;
    QTest::newRow("suite of two characters is left out")
        << with({{u"suite"_s, u"12"_s}}) << u", "_s << u" Laval,QC,H7N"_s << 70;
    // The suite follows the same limit of three characters but leaves the height at 70.
    QTest::newRow("suite of three characters, no height of its own")
        << with({{u"suite"_s, u"120"_s}}) << u", "_s << u"120 \n Laval,QC,H7N"_s << 70;
    // The one-character facility is dropped while the second address line raises the height to
    // 100.
    QTest::newRow("second line whatever the facility")
        << with({{u"facility"_s, u"X"_s}, {u"address2"_s, u"Bureau 3"_s}}) << u", "_s
        << u"Bureau 3 \n Laval,QC,H7N"_s << 100;
    QTest::newRow("third line")
        << with({{u"facility"_s, u"CHUM"_s},
                 {u"address1"_s, u"1000 rue Sanguinet"_s},
                 {u"address2"_s, u"Pavillon D"_s},
                 {u"address3"_s, u"Porte 4"_s}})
        << u", "_s << u"CHUM \n1000 rue Sanguinet \nPavillon D \nPorte 4 \n Laval,QC,H7N"_s << 120;
    // Empty city, province and postal code still keep the leading blank and both commas.
    QTest::newRow("no values at all: empty texts") << Values{} << u", "_s << u" ,,"_s << 70;
    QTest::newRow("title in capitals, accents kept")
        << Values{{u"lastname"_s, u"d'Ambrosio"_s}, {u"firstname"_s, u"Ève"_s}}
        << u"D'AMBROSIO, ÈVE"_s << u" ,,"_s << 70;
}

void tst_HcpRowText::texts()
{
    QFETCH(Values, values);
    const HealthCareProfessional row = hcp(values);
    // QTEST reads the named column as the type of the computed value, so the column types above
    // must match the return types.
    QTEST(HcpRowText::title(row), "title");
    QTEST(HcpRowText::detail(row), "detail");
    QTEST(HcpRowText::height(row), "height");
}

QTEST_MAIN(tst_HcpRowText)
#include "tst_HcpRowText.moc"
