/*
 * Tests which parts of the request in progress RequestValues::clearOrderValues() resets for each
 * calling screen. init() gives a value to every global and user default that is watched, the call
 * clears its share, and states() turns the outcome into a string of 17 letters that is compared
 * with the row's. The position of a letter is its meaning, so states(), the list of names above it
 * and the table must change together.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/TestSandbox.h"
#include "sync/RequestValues.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Lets the enum be stored in a QVariant, which is how the test table carries the caller from row
// to test.
Q_DECLARE_METATYPE(RequestValues::Caller)

// Each caller's reset of the request in progress touches its own set and nothing else.
class TestRequestValues : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clearOrderValues_data();
    void clearOrderValues();

private:
    // The state of every value as one letter each: "v" set, "-" reset (or removed), "g" the
    // text "ground". In the order of the names below.
    QString states() const;

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

// mode, hcpChosen, productChosen, orderMO, hcpMO, hcpDictionary, productsRmv, productsScrn,
// rmvProductsFetch, shipInfo, shipType, shipTypeSelected, shipDays, suppressTemplateMenu,
// territory, groundDays, airDays
QString TestRequestValues::states() const
{
    // "g" shows a value that was put back to "ground" rather than removed. Any other text that is
    // set gives "v", so this tells that a value is there, not that it is unchanged.
    const auto text = [](const OptionalText& value) -> QChar {
        if (!value)
            return u'-';
        return *value == "ground"_L1 ? u'g' : u'v';
    };
    const auto object = [](const ManagedObject& value) { return value.isNull() ? u'-' : u'v'; };
    const auto present = [](bool set) { return set ? u'v' : u'-'; };
    QString out;
    out += text(m_app->globalMode);
    out += text(m_app->globalHcpChosen);
    out += text(m_app->globalProductChosen);
    out += object(m_app->globalOrderMO);
    out += object(m_app->globalHcpMO);
    // The dictionary has no unset state, so an empty one counts as reset. The three lists after it
    // are optionals, and there an empty list would still give "v".
    out += present(!m_app->globalHcpDictionary.isEmpty());
    out += present(m_app->globalProductsRmv.has_value());
    out += present(m_app->globalProductsScrn.has_value());
    out += present(m_app->globalRmvProductsFetch.has_value());
    out += text(m_app->globalShipInfo);
    out += text(m_app->globalShipType);
    out += text(m_app->globalShipTypeSelected);
    out += text(m_app->globalShipDays);
    out += text(m_app->globalSuppressTemplateMenu);
    // The user defaults are asked whether the key exists, so a reset has to remove the key;
    // writing a blank would not do.
    out += present(UserDefaultKeys::territoryId.exists());
    out += present(UserDefaultKeys::fsaGroundShipDays.exists());
    out += present(UserDefaultKeys::fsaAirShipDays.exists());
    return out;
}

void TestRequestValues::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
    // One unsaved order serves as order, HCP and fetched product alike, since states() only asks
    // whether an object is there.
    const ManagedObject order = m_app->managedObjectContext()->insertNewObject(u"Order"_s);
    m_app->globalMode = u"DRAFT"_s;
    m_app->globalHcpChosen = u"NEW"_s;
    m_app->globalProductChosen = u"NEW"_s;
    m_app->globalOrderMO = order;
    m_app->globalHcpMO = order;
    m_app->globalHcpDictionary.insert(u"firstname"_s, u"Élise"_s);
    m_app->globalProductsRmv = QStringList{u"1"_s};
    m_app->globalProductsScrn = QStringList{u"2"_s};
    m_app->globalRmvProductsFetch = QList<ManagedObject>{order};
    m_app->globalShipInfo = u"Back door"_s;
    // Must differ from "ground", or the template list's reset could not be told from an untouched
    // value.
    m_app->globalShipType = u"air"_s;
    m_app->globalShipTypeSelected = u"Air"_s;
    m_app->globalShipDays = u" 2 day(s)"_s;
    m_app->globalSuppressTemplateMenu = u"TRUE"_s;
    UserDefaultKeys::territoryId.write(u"T1"_s);
    UserDefaultKeys::fsaGroundShipDays.write(u"2"_s);
    UserDefaultKeys::fsaAirShipDays.write(u"1"_s);
    // Confirms the start: all 17 values set. Otherwise a "-" later could come from a value that
    // was never filled.
    QCOMPARE(states(), u"vvvvvvvvvvvvvvvvv"_s);
}

void TestRequestValues::cleanup()
{
    // The application object goes before the sandbox it was created under.
    m_app.reset();
    m_sandbox.reset();
}

void TestRequestValues::clearOrderValues_data()
{
    using Caller = RequestValues::Caller;
    QTest::addColumn<Caller>("caller");
    // The pieces of each row join into one string: 6 + 3 + 1 + 1 + 1 + 1 + 1 + 1 + 2 = 17 letters,
    // split as in the heading below.
    QTest::addColumn<QString>("after");
    //                                        mode..dict  lists info type sel days supp terr days
    QTest::newRow("order list") << Caller::OrderList
                                << u"v-----"
                                   u"---"
                                   u"-"
                                   u"-"
                                   u"v"
                                   u"v"
                                   u"-"
                                   u"-"
                                   u"vv"_s;
    QTest::newRow("HCP list") << Caller::HcpList
                              << u"------"
                                 u"---"
                                 u"-"
                                 u"v"
                                 u"v"
                                 u"v"
                                 u"v"
                                 u"-"
                                 u"--"_s;
    // The one caller that keeps the mode, the chosen HCP and order, and the territory; it drops
    // the product lists and the shipping choices.
    QTest::newRow("HCP detail") << Caller::HcpDetail
                                << u"vvvvvv"
                                   u"---"
                                   u"-"
                                   u"-"
                                   u"-"
                                   u"-"
                                   u"v"
                                   u"v"
                                   u"--"_s;
    // The one caller that sets a value instead of only removing: the ship type goes from "air" to
    // "ground".
    QTest::newRow("template list") << Caller::TemplateList
                                   << u"------"
                                      u"---"
                                      u"v"
                                      u"g"
                                      u"v"
                                      u"v"
                                      u"v"
                                      u"-"
                                      u"vv"_s;
    // Keeps the shipping text and type but removes the ship days, together with both stored day
    // counts they could be taken from.
    QTest::newRow("request form") << Caller::RequestForm
                                  << u"------"
                                     u"---"
                                     u"v"
                                     u"v"
                                     u"v"
                                     u"-"
                                     u"v"
                                     u"-"
                                     u"--"_s;
}

void TestRequestValues::clearOrderValues()
{
    QFETCH(RequestValues::Caller, caller);
    QFETCH(QString, after);
    // Takes only the caller and finds the application object by itself, so init() must have
    // created one. Comparing the whole string catches a value cleared too many as well as one left
    // behind.
    RequestValues::clearOrderValues(caller);
    QCOMPARE(states(), after);
}

QTEST_GUILESS_MAIN(TestRequestValues)
#include "tst_RequestValues.moc"
