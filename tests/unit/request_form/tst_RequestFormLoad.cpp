/*
 * Checks the request form's load steps by feeding them stored values and comparing what comes out.
 * The mode parser, the title and the bar buttons are called directly with their arguments, while
 * the start values, notification targets and shipping flag go through applyStateSteps(), which
 * reads the app delegate and static stores and writes into a RequestFormState. Qt Test calls each
 * _data function first, then runs init(), the test and cleanup() once per row. Part of the state
 * lives in statics outside the app delegate, so a row depends on cleanup() having emptied them.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/SignatureControl.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/net/ReachabilityMonitor.h"
#include "request_form/RequestFormLoad.h"
#include "request_form/RequestFormState.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using Mode = RequestFormMode::Mode;
using Buttons = RequestFormLoad::BarButtons;

// The data tables hold their cells by meta type, and both types are used as columns, so they are
// declared to Qt's meta-type system before any addColumn() or QFETCH names them.
Q_DECLARE_METATYPE(RequestFormMode::Mode)
Q_DECLARE_METATYPE(RequestFormLoad::BarButtons)

// The form load's plain steps: the mode read from its text, titles and bar buttons by mode and
// client, the start values, the shipping notification's client and the first targets.
class TestRequestFormLoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void modeText_data();
    void modeText();
    void titles_data();
    void titles();
    void barButtons_data();
    void barButtons();
    void startValues();
    void notificationTargets_data();
    void notificationTargets();
    void shippingNotification_data();
    void shippingNotification();

private:
    // Declared before m_app, so that if cleanup() does not get to run, the app delegate is still
    // destroyed ahead of the sandbox it was created in.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

// Runs before every data row, so changes a row makes to m_app do not reach the next one.
void TestRequestFormLoad::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // Stored before the app delegate is built, so the forced status is already in place during its
    // construction.
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_app = std::make_unique<AppDelegate>();
}

// Tears down in the reverse order of init(): the app delegate goes while its sandbox still exists.
// The order values and the signature are static and would outlive both, so they are emptied by
// hand; otherwise what startValues() writes would leak into later tests. The empty language list
// replaces the one a titles() row may have set.
void TestRequestFormLoad::cleanup()
{
    m_app.reset();
    m_sandbox.reset();
    OrderDetailClassValues::resetAll();
    SignatureControl::clearSignature();
    Localization::setPreferredLanguages({});
}

// Separates a missing text from an empty one: OptionalText() holds no value and means a new
// request, while OptionalText(QString()) holds an empty text and gives Mode::Other.
void TestRequestFormLoad::modeText_data()
{
    QTest::addColumn<OptionalText>("text");
    QTest::addColumn<Mode>("mode");
    QTest::newRow("absent: a new request") << OptionalText() << Mode::NewRequest;
    QTest::newRow("empty text: no mode") << OptionalText(QString()) << Mode::Other;
    // The match is case-sensitive: "VIEW" gives Mode::View, but "view" falls through to
    // Mode::Other.
    QTest::newRow("lower-case view: no mode") << OptionalText(u"view"_s) << Mode::Other;
    QTest::newRow("VIEW") << OptionalText(u"VIEW"_s) << Mode::View;
    QTest::newRow("DISBURSEMENT") << OptionalText(u"DISBURSEMENT"_s) << Mode::Disbursement;
    QTest::newRow("DRAFT") << OptionalText(u"DRAFT"_s) << Mode::Draft;
    QTest::newRow("TEMPLATE") << OptionalText(u"TEMPLATE"_s) << Mode::Template;
}

void TestRequestFormLoad::modeText()
{
    QFETCH(OptionalText, text);
    QFETCH(Mode, mode);
    QCOMPARE(RequestFormMode::fromText(text), mode);
}

void TestRequestFormLoad::titles_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("disbursementView");
    QTest::addColumn<OptionalText>("templateName");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");

    QTest::newRow("new") << Mode::NewRequest << false << OptionalText() << u"en"_s
                         << u"Sample Request"_s;
    QTest::newRow("disbursement") << Mode::Disbursement << false << OptionalText() << u"en"_s
                                  << u"Disbursement Request"_s;
    QTest::newRow("draft") << Mode::Draft << false << OptionalText() << u"en"_s
                           << u"Sample Request {Draft Mode}"_s;
    QTest::newRow("view") << Mode::View << false << OptionalText() << u"en"_s << u"Order Details"_s;
    // A stored disbursement is opened in view mode, so the mode alone cannot pick the title; the
    // disbursementView flag turns "Order Details" into "Disbursement Details".
    QTest::newRow("stored disbursement")
        << Mode::View << true << OptionalText() << u"en"_s << u"Disbursement Details"_s;
    // The template name goes into the braces as it stands: the markup characters must come out
    // neither escaped nor stripped.
    QTest::newRow("template") << Mode::Template << false << OptionalText(u"Clinic <b>A</b>"_s)
                              << u"en"_s << u"Template - {Clinic <b>A</b>}"_s;
    // An absent name leaves the braces empty instead of dropping them.
    QTest::newRow("template without a name")
        << Mode::Template << false << OptionalText() << u"en"_s << u"Template - {}"_s;
    QTest::newRow("French draft") << Mode::Draft << false << OptionalText() << u"fr"_s
                                  << u"Demande d'échantillons {Mode brouillon}"_s;
    QTest::newRow("no mode") << Mode::Other << false << OptionalText() << u"en"_s
                             << u"Sample Request"_s;
}

// init() has set English, so the row's language has to be set before title() is called, as the
// text is looked up by the preferred language.
void TestRequestFormLoad::titles()
{
    QFETCH(Mode, mode);
    QFETCH(bool, disbursementView);
    QFETCH(OptionalText, templateName);
    QFETCH(QString, language);
    QFETCH(QString, title);
    Localization::setPreferredLanguages({language});
    QCOMPARE(RequestFormLoad::title(mode, disbursementView, templateName), title);
}

// The client matters only in some rows: a draft gives TemplateEnabled for "demo", but Collapsed
// for the client that has no drafts.
void TestRequestFormLoad::barButtons_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<OptionalText>("client");
    QTest::addColumn<Buttons>("buttons");

    QTest::newRow("new") << Mode::NewRequest << OptionalText(u"demo"_s) << Buttons::Normal;
    QTest::newRow("disbursement") << Mode::Disbursement << OptionalText(u"demo"_s)
                                  << Buttons::Collapsed;
    QTest::newRow("view") << Mode::View << OptionalText(u"demo"_s) << Buttons::Collapsed;
    QTest::newRow("template") << Mode::Template << OptionalText(u"demo"_s) << Buttons::Disabled;
    QTest::newRow("draft") << Mode::Draft << OptionalText(u"demo"_s) << Buttons::TemplateEnabled;
    // The mixed-case spelling is deliberate input: the client name must be recognised whatever its
    // case, unlike in shippingNotification(), where case counts.
    QTest::newRow("client without drafts, any case")
        << Mode::Draft << OptionalText(u"HalVern"_s) << Buttons::Collapsed;
    QTest::newRow("no client") << Mode::NewRequest << OptionalText() << Buttons::Normal;
}

void TestRequestFormLoad::barButtons()
{
    QFETCH(Mode, mode);
    QFETCH(OptionalText, client);
    QFETCH(Buttons, buttons);
    QCOMPARE(RequestFormLoad::barButtons(mode, client), buttons);
}

// Fills the stores and the state with leftovers of an earlier form first, so that a reset step
// that is skipped shows up as a failed comparison instead of passing on default values.
void TestRequestFormLoad::startValues()
{
    UserDefaultKeys::globalBaseUrl.write(u"https://kt.example.test/"_s);
    UserDefaultKeys::detailProducts.write({u"501"_s});
    OrderDetailClassValues::setPreventEdit(u"YES"_s);
    OrderDetailClassValues::setActiveSignature(u"YES"_s);
    OrderDetailClassValues::setGlobsig(u"e30="_s);
    SignatureControl pad;
    pad.grab(); // a drawing pass makes the point list
    // Confirms the precondition. Without a point list here, the later check that the list is gone
    // would pass even if nothing had cleared it.
    QVERIFY(SignatureControl::globsigCoordinates().has_value());

    RequestFormState state;
    // These three differ from the values expected below ("NO", 0 and an empty list), so the load
    // has to overwrite them.
    state.isSignatureAcepted = u"YES"_s;
    state.selectedMonths = 3;
    state.targetNotificationList = {u"old@example.test"_s};
    RequestFormLoad::applyStateSteps(state);

    QCOMPARE(state.globalBaseUrl, u"https://kt.example.test/"_s);
    QCOMPARE(state.isSignatureAcepted, u"NO"_s);
    QCOMPARE(state.signatureMode, 1u);
    QCOMPARE(state.selectedMonths, 0);
    QCOMPARE(state.timesButtonArray, QVariantList{0});
    QVERIFY(state.targetNotificationList.isEmpty());
    QCOMPARE(OrderDetailClassValues::preventEdit(), QString());
    QCOMPARE(OrderDetailClassValues::activeSignature(), QString());
    // A present but empty text is expected here, not an absent one: the optional comparison fails
    // if the value is missing. The product lists below follow the same rule, whereas the
    // signature's coordinates must be absent altogether.
    QCOMPARE(OrderDetailClassValues::globsig(), OptionalText(QString()));
    QCOMPARE(OrderDetailClassValues::globprod(), std::optional<QVariantList>(QVariantList()));
    QVERIFY(!SignatureControl::globsigCoordinates().has_value());
    QVERIFY(!UserDefaultKeys::detailProducts.exists());
    QCOMPARE(m_app->globalProductsRmv, std::optional<QStringList>(QStringList()));
    QCOMPARE(m_app->globalProductsScrn, std::optional<QStringList>(QStringList()));
    // Nothing has chosen a carrier on the fresh app delegate, so the load fills in ground, both as
    // the lower-case type and as the display name.
    QCOMPARE(m_app->globalShipType, OptionalText(u"ground"_s));
    QCOMPARE(m_app->globalShipTypeSelected, OptionalText(u"Ground"_s));

    // A carrier already chosen stays.
    m_app->globalShipType = u"air"_s;
    m_app->globalShipTypeSelected = u"Air"_s;
    RequestFormLoad::applyStateSteps(state);
    QCOMPARE(m_app->globalShipTypeSelected, OptionalText(u"Air"_s));
}

void TestRequestFormLoad::notificationTargets_data()
{
    QTest::addColumn<OptionalText>("email");
    QTest::addColumn<QStringList>("targets");
    QTest::newRow("two addresses") << OptionalText(u"a@example.test,b@example.test"_s)
                                   << QStringList{u"a@example.test"_s, u"b@example.test"_s};
    QTest::newRow("empty text: one empty target")
        << OptionalText(QString()) << QStringList{QString()};
    QTest::newRow("no e-mail key") << OptionalText() << QStringList();
}

void TestRequestFormLoad::notificationTargets()
{
    QFETCH(OptionalText, email);
    QFETCH(QStringList, targets);
    // The key is inserted only when the row has a text, so the last row tests a dictionary without
    // the key, not a key with an empty value.
    if (email)
        m_app->globalHcpDictionary.insert(u"email"_s, *email);
    RequestFormState state;
    RequestFormLoad::applyStateSteps(state);
    QCOMPARE(state.targetNotificationList, targets);
}

// The flag comes on only in the first row; each other row changes one condition: the client's
// spelling, the acknowledgement text, the mode or the client itself. Both texts are compared
// exactly, so "Demo" and "yes" count as no match.
void TestRequestFormLoad::shippingNotification_data()
{
    QTest::addColumn<OptionalText>("client");
    QTest::addColumn<OptionalText>("acknowledgement");
    QTest::addColumn<OptionalText>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("the client, acknowledgement on")
        << OptionalText(u"demo"_s) << OptionalText(u"YES"_s) << OptionalText() << true;
    QTest::newRow("the client in another case")
        << OptionalText(u"Demo"_s) << OptionalText(u"YES"_s) << OptionalText() << false;
    QTest::newRow("acknowledgement off")
        << OptionalText(u"demo"_s) << OptionalText(u"yes"_s) << OptionalText() << false;
    QTest::newRow("disbursement") << OptionalText(u"demo"_s) << OptionalText(u"YES"_s)
                                  << OptionalText(u"DISBURSEMENT"_s) << false;
    QTest::newRow("another client")
        << OptionalText(u"Brenmoor"_s) << OptionalText(u"YES"_s) << OptionalText() << false;
}

void TestRequestFormLoad::shippingNotification()
{
    QFETCH(OptionalText, client);
    QFETCH(OptionalText, acknowledgement);
    QFETCH(OptionalText, mode);
    QFETCH(bool, enabled);
    m_app->globalClientName = client;
    m_app->clientOptionShipAcknowlegement = acknowledgement;
    // The mode is handed over as its stored text, in the form that modeText() parses, not as the
    // enum.
    m_app->globalMode = mode;
    RequestFormState state;
    RequestFormLoad::applyStateSteps(state);
    QCOMPARE(state.isShippingNotificationEnabled, enabled);
}

// startValues() draws a widget, which needs a full application object; the guiless variant would
// supply only a core application.
QTEST_MAIN(TestRequestFormLoad)
#include "tst_RequestFormLoad.moc"
