/*
 * Pins which stored defaults are dropped at termination and for a new user, the table of known
 * names with their kinds, and the typed handles that read and write one key each. The removal
 * rules are tried on plain lists of names. The two tests that store values create a TestSandbox
 * first, because it points the standard defaults at a file in a temporary folder.
 */
#include "app/UserDefaultKeys.h"
#include "support/TestSandbox.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_UserDefaultKeys : public QObject
{
    Q_OBJECT
private slots:
    void removed_data();
    void removed();
    void everyKeyOnceInTheTable();
    void handlesReadBackWhatTheyWrite();
    void aValueOfAnotherKindReadsAsAbsent();
};

void tst_UserDefaultKeys::removed_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("atTermination");
    QTest::addColumn<QStringList>("forNewUser");

    // The client id, token and user id stay in both cases, while the user name outlasts
    // termination but not a change of user. LAST_USED stays because it lacks the prefix.
    QTest::newRow("the documented case")
        << QStringList{u"PXR_clientid"_s,    u"PXR_token"_s,        u"PXR_userid"_s,
                       u"PXR_usernameKey"_s, u"PXR_allocationid"_s, u"PXR_territoryid"_s,
                       u"LAST_USED"_s}
        << QStringList{u"PXR_allocationid"_s, u"PXR_territoryid"_s}
        << QStringList{u"PXR_usernameKey"_s, u"PXR_allocationid"_s, u"PXR_territoryid"_s};
    // The base URL behaves the other way round from PXR_usernameKey, so neither removal list
    // contains the other.
    QTest::newRow("base url: kept for a new user, dropped at termination")
        << QStringList{u"PXR_globalBaseUrl"_s, u"GLOBAL_TIMEOUT"_s}
        << QStringList{u"PXR_globalBaseUrl"_s} << QStringList{};
    // PX_R stays because the letters of the prefix are not in a row there; the other three match
    // once case and accents are ignored.
    QTest::newRow("prefix ignores case and diacritics")
        << QStringList{u"pxr_something"_s, u"PXR_Last_Sync_Date"_s, QStringLiteral("PXŘ_x"),
                       u"PX_R"_s}
        << QStringList{u"pxr_something"_s, u"PXR_Last_Sync_Date"_s, QStringLiteral("PXŘ_x")}
        << QStringList{u"pxr_something"_s, u"PXR_Last_Sync_Date"_s, QStringLiteral("PXŘ_x")};
    // The prefix is matched loosely but the names to keep are not: pxr_clientid has the prefix
    // without being the exact kept name, so it goes.
    QTest::newRow("keep list is exact")
        << QStringList{u"pxr_clientid"_s, u"PXR_CLIENTID"_s, u"PXR_clientid"_s}
        << QStringList{u"pxr_clientid"_s, u"PXR_CLIENTID"_s}
        << QStringList{u"pxr_clientid"_s, u"PXR_CLIENTID"_s};
    // The second name has the prefix text at its end, which does not count: it must start the
    // name.
    QTest::newRow("unknown keys without the prefix stay")
        << QStringList{u"AppleLanguages"_s, u"somethingPXR_"_s} << QStringList{} << QStringList{};
}

void tst_UserDefaultKeys::removed()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, atTermination);
    QFETCH(QStringList, forNewUser);
    // Lists compare entry by entry, so the removed names must also come in the order they were
    // given.
    QCOMPARE(UserDefaultKeys::removedAtTermination(present), atTermination);
    QCOMPARE(UserDefaultKeys::removedForNewUser(present), forNewUser);
}

void tst_UserDefaultKeys::everyKeyOnceInTheTable()
{
    // The names are what stored defaults of earlier runs carry: pinned here, once each.
    using K = UserDefaultKeys::Kind;
    const QList<std::pair<QString, K>> expected = {
        {u"PXR_globalBaseUrl"_s, K::Text},  {u"PXR_clientid"_s, K::Text},
        {u"PXR_token"_s, K::Text},          {u"PXR_userid"_s, K::Text},
        {u"PXR_usernameKey"_s, K::Text},    {u"PXR_allocationid"_s, K::Text},
        {u"PXR_territoryid"_s, K::Text},    {u"PXR_fsaGrnShipDays"_s, K::Text},
        {u"PXR_fsaAirShipDays"_s, K::Text}, {u"PXR_Last_Sync_Date"_s, K::Text},
        {u"PXR_productandqty"_s, K::List},  {u"PXR_detail_products"_s, K::List},
        {u"PXR_templatename"_s, K::Text},   {u"LAST_USED"_s, K::Date},
        {u"GLOBAL_TIMEOUT"_s, K::Text},     {u"AppleLanguages"_s, K::List},
    };
    // Equal sizes, with each distinct expected name found below, leave no room for an extra or
    // doubled key in the table. A new key therefore needs a line in the list above.
    QCOMPARE(UserDefaultKeys::all().size(), expected.size());
    QSet<QString> seen;
    for (const auto& [name, kind] : expected) {
        const UserDefaultKeys::Key* key = UserDefaultKeys::find(name);
        QVERIFY2(key != nullptr, qPrintable(name));
        QCOMPARE(key->kind, kind);
        // Guards the expected list itself, where a name written twice could hide one that is
        // missing.
        QVERIFY2(!seen.contains(name), qPrintable(name));
        seen.insert(name);
    }
    QCOMPARE(UserDefaultKeys::territoryId.name(), u"PXR_territoryid"_s);
    QCOMPARE(UserDefaultKeys::lastUsed.name(), u"LAST_USED"_s);
}

void tst_UserDefaultKeys::handlesReadBackWhatTheyWrite()
{
    TestSandbox sandbox;
    const auto& text = UserDefaultKeys::territoryId;
    QVERIFY(!text.exists());
    QVERIFY(!text.read().has_value());
    text.write(QString());
    QVERIFY(text.exists()); // an empty text is a value, not an absence
    QCOMPARE(text.read(), std::optional<QString>(QString()));
    text.write(u"T-17"_s);
    QCOMPARE(text.read(), std::optional<QString>(u"T-17"_s));
    // An empty optional removes the key, unlike the null QString above, which is stored as an
    // empty text.
    text.write(std::optional<QString>());
    QVERIFY(!text.exists());

    // The 250 ms show whether the stored form keeps fractions of a second.
    const QDateTime stamp = QDateTime::fromString(u"2026-12-18T10:00:00.250Z"_s, Qt::ISODate);
    UserDefaultKeys::lastUsed.write(stamp);
    QCOMPARE(UserDefaultKeys::lastUsed.read(), std::optional<QDateTime>(stamp));
    UserDefaultKeys::lastUsed.remove();
    QVERIFY(!UserDefaultKeys::lastUsed.read().has_value());

    // The comma inside the second entry would split it in two if the list were stored as plain
    // comma-separated text.
    const QStringList products{u"P1"_s, u"P2, with comma"_s};
    UserDefaultKeys::detailProducts.write(products);
    QCOMPARE(UserDefaultKeys::detailProducts.read(), std::optional<QStringList>(products));
}

void tst_UserDefaultKeys::aValueOfAnotherKindReadsAsAbsent()
{
    TestSandbox sandbox;
    // A text where a date belongs (a hand-edited file, an older build) is no date.
    UserDefaults::standard().setString(UserDefaultKeys::lastUsed.name(), u"yesterday"_s);
    // exists() tells that something is stored under the name, read() also needs it to be of the
    // right kind, so the two can differ.
    QVERIFY(UserDefaultKeys::lastUsed.exists());
    QVERIFY(!UserDefaultKeys::lastUsed.read().has_value());
}

QTEST_GUILESS_MAIN(tst_UserDefaultKeys)
#include "tst_UserDefaultKeys.moc"
