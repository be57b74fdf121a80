/*
 * Checks the list of e-mail addresses that are told about a shipment. enableShippingNotification
 * flips the flag it is given, and on turning it on replaces the list with the HCP's
 * comma-separated addresses; addNewNotificationTarget appends an empty row to be typed into. The
 * flag and the list belong to the caller and are changed in place, so the tests inspect their own
 * variables after each call.
 */
#include "request_form/ShippingNotification.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Hcp = QMap<QString, QString>;

// The notification switch and the added address rows.
class TestShippingNotification : public QObject
{
    Q_OBJECT

private slots:
    void switchOn_data();
    void switchOn();
    void offThenOnRestoresTheHcpsAddresses();
    void addUpToThree_data();
    void addUpToThree();
};

void TestShippingNotification::switchOn_data()
{
    QTest::addColumn<Hcp>("hcp");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("one") << Hcp{{u"email"_s, u"a@clinic.example"_s}}
                         << QStringList{u"a@clinic.example"_s};
    QTest::newRow("two") << Hcp{{u"email"_s, u"a@x.example,b@x.example"_s}}
                         << QStringList{u"a@x.example"_s, u"b@x.example"_s};
    // The text is split at the comma and not trimmed, so the second address keeps its leading
    // blank.
    QTest::newRow("two, blank after the comma kept")
        << Hcp{{u"email"_s, u"a@x.example, b@x.example"_s}}
        << QStringList{u"a@x.example"_s, u" b@x.example"_s};
    // The limit of three applies to adding rows by hand, not to the addresses that come with the
    // HCP.
    QTest::newRow("four: all of them")
        << Hcp{{u"email"_s, u"a@x.ca,b@x.ca,c@x.ca,d@x.ca"_s}}
        << QStringList{u"a@x.ca"_s, u"b@x.ca"_s, u"c@x.ca"_s, u"d@x.ca"_s};
    // An empty e-mail still splits into one empty part and so gives one row, while a missing key,
    // tested below, gives none.
    QTest::newRow("empty e-mail: one empty row") << Hcp{{u"email"_s, u""_s}} << QStringList{u""_s};
    QTest::newRow("trailing comma")
        << Hcp{{u"email"_s, u"a@x.ca,"_s}} << QStringList{u"a@x.ca"_s, u""_s};
    QTest::newRow("HCP without the key") << Hcp{{u"phone"_s, u"5145550101"_s}} << QStringList();
    QTest::newRow("no HCP") << Hcp() << QStringList();
    QStringList fifty;
    for (int i = 0; i < 50; ++i)
        fifty.append(u"p%1@x.ca"_s.arg(i));
    QTest::newRow("fifty parts") << Hcp{{u"email"_s, fifty.join(u',')}} << fifty;
}

void TestShippingNotification::switchOn()
{
    QFETCH(Hcp, hcp);
    QFETCH(QStringList, rows);
    bool enabled = false;
    // An address left over from before; it must vanish in every row, even when the HCP supplies
    // nothing to replace it.
    QStringList targets{u"typed@earlier.ca"_s};
    ShippingNotification::enableShippingNotification(enabled, targets, hcp);
    QVERIFY(enabled);
    QCOMPARE(targets, rows);
}

void TestShippingNotification::offThenOnRestoresTheHcpsAddresses()
{
    const Hcp hcp{{u"email"_s, u"a@x.ca,b@x.ca"_s}};
    bool enabled = false;
    QStringList targets;
    ShippingNotification::enableShippingNotification(enabled, targets, hcp);
    // The HCP's two addresses plus the new row make three, which is what makes index 2 valid in
    // the next line. If adding failed, QVERIFY would leave the test before that access.
    QVERIFY(ShippingNotification::addNewNotificationTarget(targets));
    targets[2] = u"typed@x.ca"_s;
    ShippingNotification::enableShippingNotification(enabled, targets, hcp);
    // Off: hidden but kept.
    QVERIFY(!enabled);
    QCOMPARE(targets.size(), 3);
    // Turning the switch on rebuilds the list from the HCP, so the typed third address is lost,
    // although it survived the switch being off.
    ShippingNotification::enableShippingNotification(enabled, targets, hcp);
    QVERIFY(enabled);
    QCOMPARE(targets, (QStringList{u"a@x.ca"_s, u"b@x.ca"_s}));
}

void TestShippingNotification::addUpToThree_data()
{
    QTest::addColumn<int>("listed");
    QTest::addColumn<bool>("added");
    QTest::newRow("none") << 0 << true;
    QTest::newRow("two") << 2 << true;
    // Three is the first count that is refused; two still grows to three.
    QTest::newRow("three") << 3 << false;
    QTest::newRow("four") << 4 << false;
}

void TestShippingNotification::addUpToThree()
{
    QFETCH(int, listed);
    QFETCH(bool, added);
    QStringList targets;
    for (int i = 0; i < listed; ++i)
        targets.append(u"a%1@x.ca"_s.arg(i));
    QCOMPARE(ShippingNotification::addNewNotificationTarget(targets), added);
    // A refusal must leave the list as it was, and a success adds exactly one row, the empty one
    // at the end.
    QCOMPARE(targets.size(), added ? listed + 1 : listed);
    if (added)
        QCOMPARE(targets.last(), QString());
}

QTEST_MAIN(TestShippingNotification)
#include "tst_ShippingNotification.moc"
