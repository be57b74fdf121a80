#include "app/UserDefaultKeys.h"

#include <QTest>

using namespace Qt::StringLiterals;

class tst_UserDefaultKeys : public QObject
{
    Q_OBJECT
private slots:
    void removed_data();
    void removed();
};

void tst_UserDefaultKeys::removed_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("atTermination");
    QTest::addColumn<QStringList>("forNewUser");

    QTest::newRow("the documented case")
        << QStringList{u"PXR_clientid"_s,    u"PXR_token"_s,        u"PXR_userid"_s,
                       u"PXR_usernameKey"_s, u"PXR_allocationid"_s, u"PXR_territoryid"_s,
                       u"LAST_USED"_s}
        << QStringList{u"PXR_allocationid"_s, u"PXR_territoryid"_s}
        << QStringList{u"PXR_usernameKey"_s, u"PXR_allocationid"_s, u"PXR_territoryid"_s};
    QTest::newRow("base url: kept for a new user, dropped at termination")
        << QStringList{u"PXR_globalBaseUrl"_s, u"GLOBAL_TIMEOUT"_s}
        << QStringList{u"PXR_globalBaseUrl"_s} << QStringList{};
    QTest::newRow("prefix ignores case and diacritics")
        << QStringList{u"pxr_something"_s, u"PXR_Last_Sync_Date"_s, QStringLiteral("PXŘ_x"),
                       u"PX_R"_s}
        << QStringList{u"pxr_something"_s, u"PXR_Last_Sync_Date"_s, QStringLiteral("PXŘ_x")}
        << QStringList{u"pxr_something"_s, u"PXR_Last_Sync_Date"_s, QStringLiteral("PXŘ_x")};
    QTest::newRow("keep list is exact")
        << QStringList{u"pxr_clientid"_s, u"PXR_CLIENTID"_s, u"PXR_clientid"_s}
        << QStringList{u"pxr_clientid"_s, u"PXR_CLIENTID"_s}
        << QStringList{u"pxr_clientid"_s, u"PXR_CLIENTID"_s};
    QTest::newRow("unknown keys without the prefix stay")
        << QStringList{u"AppleLanguages"_s, u"somethingPXR_"_s} << QStringList{} << QStringList{};
}

void tst_UserDefaultKeys::removed()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, atTermination);
    QFETCH(QStringList, forNewUser);
    QCOMPARE(UserDefaultKeys::removedAtTermination(present), atTermination);
    QCOMPARE(UserDefaultKeys::removedForNewUser(present), forNewUser);
}

QTEST_GUILESS_MAIN(tst_UserDefaultKeys)
#include "tst_UserDefaultKeys.moc"
