/*
 * Checks two results of ReferenceDataLoad against tables: the sequence of item kinds, with and
 * without disbursing, and the JSON body made from an enciphered client id. Qt Test fills each
 * table from the slot ending in _data and then runs the slot of the same name once per row.
 */
#include "security/PXRCrypter.h"
#include "support/TestSandbox.h"
#include "sync/ReferenceDataLoad.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// What the load asks for: the items in order for each kind of client, and the CLIENT body.
class tst_LoadItems : public QObject
{
    Q_OBJECT
private slots:
    void items_data();
    void items();
    void clientBody_data();
    void clientBody();
};

void tst_LoadItems::items_data()
{
    QTest::addColumn<bool>("canDisburse");
    QTest::addColumn<QStringList>("kinds");
    const QStringList eight{u"HCP"_s,   u"ORDER"_s, u"CLIENT"_s, u"PRODUCT"_s,
                            u"ALLOC"_s, u"USER"_s,  u"TERR"_s,   u"FSA"_s};
    QTest::newRow("cannot disburse") << false << (eight + QStringList{u"Populating Client"_s});
    QTest::newRow("disburses") << true
                               << (eight +
                                   QStringList{u"DISB"_s, u"REPINV"_s, u"Populating Client"_s});
}

void tst_LoadItems::items()
{
    QFETCH(bool, canDisburse);
    QFETCH(QStringList, kinds);
    QStringList actual;
    for (const ReferenceDataLoad::Item& item : ReferenceDataLoad::items(canDisburse))
        actual.append(item.kind);
    QCOMPARE(actual, kinds);
    const QList<ReferenceDataLoad::Item> items = ReferenceDataLoad::items(canDisburse);
    // Both rows reach these checks, so the paths must hold at the same places for either client:
    // index 4 is ALLOC in both lists, and the closing item stays last when DISB and REPINV come
    // before it.
    QCOMPARE(items.first().path, u"Services/GetActiveHcpsInARepsReach"_s);
    QCOMPARE(items.at(4).path, u"Services/GetAllocationByRepId"_s);
    QCOMPARE(items.last().path, u"Pop_HCP"_s);
}

void tst_LoadItems::clientBody_data()
{
    QTest::addColumn<QString>("enciphered"); // "plain:<text>" enciphers text first
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("an identifier") << u"plain:c7e2-1001"_s << R"({"clientId":"c7e2-1001"})"_ba;
    QTest::newRow("none") << QString() << "{}"_ba;
    QTest::newRow("undecipherable") << u"not base64 at all"_s << "{}"_ba;
}

void tst_LoadItems::clientBody()
{
    QFETCH(QString, enciphered);
    QFETCH(QByteArray, body);
    TestSandbox sandbox;
    // Enciphering at run time keeps the table readable. mid(6) drops the six characters of
    // "plain:", so c7e2-1001 is what gets enciphered; the other rows go in unchanged.
    if (enciphered.startsWith(u"plain:"_s))
        enciphered = PXRCrypter::enciphraData(enciphered.mid(6)).value();
    QCOMPARE(ReferenceDataLoad::clientRequestBody(enciphered), body);
}

QTEST_GUILESS_MAIN(tst_LoadItems)
#include "tst_LoadItems.moc"
