#include "platform/store/NameTable.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The name lookups of the model: every name finds its own position, anything else none, also
// for names the quick hash cannot tell apart.
class tst_NameTable : public QObject
{
    Q_OBJECT

private slots:
    void positions_data();
    void positions();
    void replacedPosition();
};

void tst_NameTable::positions_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("attribute names")
        << QStringList{u"lastname"_s,
                       u"firstname"_s,
                       u"address1"_s,
                       u"address2"_s,
                       u"city"_s,
                       u"postal"_s,
                       u"shipping_firstname"_s,
                       u"shipping_lastname"_s}
        << QStringList{u"address3"_s, u"Lastname"_s, u"lastnam"_s, QString(), u"cit"_s};
    // Same length, first, middle and last character: only a look at every character parts them.
    QTest::newRow("alike at the ends and the middle")
        << QStringList{u"abXcdXe"_s, u"abYcdYe"_s, u"aZZcZZe"_s}
        << QStringList{u"abWcdWe"_s, u"abXcdYe"_s};
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many.append(u"attribute_%1"_s.arg(i));
    QTest::newRow("many") << many << QStringList{u"attribute_300"_s, u"attribute_"_s};
    QTest::newRow("with the empty name") << QStringList{QString(), u"a"_s} << QStringList{u"b"_s};
}

void tst_NameTable::positions()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, absent);
    NameTable table;
    QCOMPARE(table.position(u"any"), -1);
    for (qsizetype i = 0; i < names.size(); ++i)
        table.insert(names.at(i), int(i));
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A copy in other storage finds it too, not only the very same text.
        const QString copy(names.at(i).constData(), names.at(i).size());
        QCOMPARE(table.position(copy), int(i));
    }
    for (const QString& name : std::as_const(absent)) {
        QCOMPARE(table.position(name), -1);
        QVERIFY(!table.contains(name));
    }
}

void tst_NameTable::replacedPosition()
{
    NameTable table;
    table.insert(u"city"_s, 1);
    table.insert(u"postal"_s, 2);
    table.insert(u"city"_s, 7);
    QCOMPARE(table.position(u"city"), 7);
    QCOMPARE(table.position(u"postal"), 2);
}

QTEST_GUILESS_MAIN(tst_NameTable)
#include "tst_NameTable.moc"
