/*
 * Exercises the request by which a signature is asked for remotely, using plain structs in place
 * of a form. Data-driven slots feed their rows through QFETCH into the static functions of
 * SignatureRequest, and the results are read from return values, from ChannelState, or from the
 * shared AlertPresenter and MessageBar. Those two outlive a test, so cleanup() empties them after
 * each row. Alert and bar texts are compared in English, which is why the language is pinned
 * before the first test runs.
 */
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/MessageBar.h"
#include "request_form/SignatureRequest.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Hcp = QMap<QString, QString>;
using Verdict = SignatureRequest::Verdict;

// Test data columns hold their values by meta-type, so both types are declared to the meta-type
// system. The macro specialises a Qt template and has to stay at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(SignatureRequest::Input)
Q_DECLARE_METATYPE(SignatureRequest::Verdict)

namespace {
// Owns the three switches and three texts that a SignatureRequest::Channels works on. The
// functions under test get a temporary Channels, yet their changes show up here, so the state has
// to outlive each call made with it.
struct ChannelState
{
    bool email = false;
    bool sms = false;
    bool fax = false;
    QString emailValue;
    QString smsValue;
    QString faxValue;

    // Not const, because the callee writes through the result. The braces fill Channels by
    // position: three flags, then three texts, both in the order e-mail, SMS, fax. Swapping two of
    // the same kind would still compile and would mix up the channels.
    SignatureRequest::Channels channels()
    {
        return {email, sms, fax, emailValue, smsValue, faxValue};
    }
};

// A baseline that is accepted as it stands, so that each row below changes just the fields its
// rule is about. Of its three quantities one is absent, one is 0 and one is 3, which shows that a
// single positive line is enough.
SignatureRequest::Input passing()
{
    SignatureRequest::Input input;
    input.hcpRequired = true;
    input.hcpChosen = true;
    input.lineQuantities = {QVariant(), qint64(0), qint64(3)};
    return input;
}
} // namespace

// The remote signature request: confirmation, channels and their prefill, the checks of the
// acceptance in order, and the two value tests.
class TestSignatureRequest : public QObject
{
    Q_OBJECT

private slots:
    // The tests compare titles, messages and button texts literally, so they need a known
    // language.
    void initTestCase() { Localization::setPreferredLanguages({u"en"_s}); }
    void cleanupTestCase() { Localization::setPreferredLanguages({}); }
    // Qt Test runs this after each data row, even when a check has failed. reports() expects
    // either an alert or a bar and the absence of the other, so a leftover from one row would fail
    // the next.
    void cleanup()
    {
        AlertPresenter::instance().reset();
        MessageBar::dismiss();
    }

    void confirmation_data();
    void confirmation();
    void confirmationAlert();
    void channels();
    void prefill_data();
    void prefill();
    void acceptance_data();
    void acceptance();
    void reports_data();
    void reports();
    void phoneNumber_data();
    void phoneNumber();
    void email_data();
    void email();
};

void TestSignatureRequest::confirmation_data()
{
    QTest::addColumn<unsigned>("mode");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("channel");
    QTest::addColumn<bool>("asks");
    // This row and the next fix the limit: 11 points ask for confirmation, 10 do not. The mode is
    // written 1u because a value streamed into a row must have exactly the type of its column,
    // here unsigned.
    QTest::newRow("drawing of 11") << 1u << 11 << false << true;
    QTest::newRow("drawing of 10") << 1u << 10 << false << false;
    QTest::newRow("empty pad") << 1u << 0 << false << false;
    // The number of points counts in mode 1 but not in mode 2, where even 50 points are dropped
    // without a question.
    QTest::newRow("photo mode, 50 points") << 2u << 50 << false << false;
    // A chosen channel is reason enough to ask, even with nothing drawn.
    QTest::newRow("a channel chosen") << 1u << 0 << true << true;
}

void TestSignatureRequest::confirmation()
{
    QFETCH(unsigned, mode);
    QFETCH(int, points);
    QFETCH(bool, channel);
    QFETCH(bool, asks);
    ChannelState state;
    // SMS stands in for any channel; e-mail and fax stay off in all rows.
    state.sms = channel;
    QCOMPARE(SignatureRequest::needsConfirmation(mode, points, state.channels()), asks);
}

// The callback must run on YES and must not run on NO. Both answers are tried with one counter, so
// it goes 0 after NO and 1 after YES.
void TestSignatureRequest::confirmationAlert()
{
    int ran = 0;
    SignatureRequest::confirmDiscard(nullptr, [&ran] { ++ran; });
    AlertController* alert = AlertPresenter::instance().current();
    QVERIFY(alert != nullptr);
    QCOMPARE(alert->title(), u"Please confirm"_s);
    QCOMPARE(alert->message(), u"Are you sure you want to discard the last signature?"_s);
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    QCOMPARE(alert->actionTitles(), (QStringList{u"NO"_s, u"YES"_s}));
    QCOMPARE(alert->actions().first().style, AlertController::Action::Style::Cancel);
    QVERIFY(AlertPresenter::instance().tap(u"NO"_s));
    QCOMPARE(ran, 0);
    // The tap on NO has answered the first alert, so a new one is raised for YES.
    SignatureRequest::confirmDiscard(nullptr, [&ran] { ++ran; });
    QVERIFY(AlertPresenter::instance().tap(u"YES"_s));
    QCOMPARE(ran, 1);
}

// Each enable function is a toggle. E-mail and SMS can be on together, while fax excludes both:
// turning fax on clears them, and turning e-mail on clears fax.
void TestSignatureRequest::channels()
{
    const Hcp hcp{{u"email"_s, u"hcp@clinic.ca"_s},
                  {u"phone"_s, u"5145550101"_s},
                  {u"fax"_s, u"5145550102"_s}};
    ChannelState state;
    SignatureRequest::enableSignatureRequestByEmail(state.channels(), hcp);
    SignatureRequest::enableSignatureRequestBySms(state.channels(), hcp);
    QVERIFY(state.email && state.sms && !state.fax);
    SignatureRequest::enableSignatureRequestByFax(state.channels(), hcp);
    QVERIFY(!state.email && !state.sms && state.fax);
    SignatureRequest::enableSignatureRequestByEmail(state.channels(), hcp);
    QVERIFY(state.email && !state.sms && !state.fax);
    // A second toggle switches the channel off again, its value kept.
    SignatureRequest::enableSignatureRequestByEmail(state.channels(), hcp);
    QVERIFY(!state.email);
    QCOMPARE(state.emailValue, u"hcp@clinic.ca"_s);
    // All channels are off at this point, so one is switched on to give clearChannels() something
    // to clear.
    SignatureRequest::enableSignatureRequestBySms(state.channels(), hcp);
    SignatureRequest::clearChannels(state.channels());
    QVERIFY(!state.email && !state.sms && !state.fax);
}

void TestSignatureRequest::prefill_data()
{
    QTest::addColumn<Hcp>("hcp");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("sms");
    QTest::addColumn<QString>("fax");
    // The HCP's values are expected unchanged: the two addresses keep their comma and the phone
    // number its dashes.
    QTest::newRow("the HCP's values") << Hcp{{u"email"_s, u"a@x.ca,b@x.ca"_s},
                                             {u"phone"_s, u"514-555-0101"_s},
                                             {u"fax"_s, u"5145550102"_s}}
                                      << u"a@x.ca,b@x.ca"_s << u"514-555-0101"_s << u"5145550102"_s;
    QTest::newRow("no HCP") << Hcp() << u""_s << u""_s << u""_s;
    // The fax key is missing and the phone is present but empty; both give an empty text.
    QTest::newRow("HCP without fax")
        << Hcp{{u"email"_s, u"a@x.ca"_s}, {u"phone"_s, u""_s}} << u"a@x.ca"_s << u""_s << u""_s;
}

void TestSignatureRequest::prefill()
{
    QFETCH(Hcp, hcp);
    QFETCH(QString, email);
    QFETCH(QString, sms);
    QFETCH(QString, fax);
    // The flags start as false, so each call below switches its channel on, which is the moment
    // the prefill happens. Enabling fax last turns the other two off, but their texts have been
    // compared by then.
    ChannelState state;
    state.emailValue = u"typed@before.ca"_s;
    state.smsValue = u"1112223333"_s;
    state.faxValue = u"4445556666"_s;
    // Each value replaces what was typed when its channel comes on.
    SignatureRequest::enableSignatureRequestByEmail(state.channels(), hcp);
    QCOMPARE(state.emailValue, email);
    SignatureRequest::enableSignatureRequestBySms(state.channels(), hcp);
    QCOMPARE(state.smsValue, sms);
    SignatureRequest::enableSignatureRequestByFax(state.channels(), hcp);
    QCOMPARE(state.faxValue, fax);
}

// Several rows break two rules at once, and the expected verdict shows which check comes first:
// HCP, quantity, notification, then the signature channels with e-mail ahead of SMS.
void TestSignatureRequest::acceptance_data()
{
    QTest::addColumn<SignatureRequest::Input>("input");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("joined");

    SignatureRequest::Input input = passing();
    QTest::newRow("no channel at all") << input << Verdict::Accepted << QString();

    input = passing();
    input.hcpChosen = false;
    // With no lines the quantity check would fail as well, so NoHcp proves that the HCP is looked
    // at first.
    input.lineQuantities = {};
    QTest::newRow("no HCP before anything") << input << Verdict::NoHcp << QString();

    input = passing();
    input.hcpRequired = false;
    input.hcpChosen = false;
    QTest::newRow("a template's HCP is not chosen") << input << Verdict::Accepted << QString();

    input = passing();
    // Zero and negative numbers, as number or as text, and an absent value all fail to count as a
    // quantity. The e-mail channel is also on without an address, and that must not be reported
    // first.
    input.lineQuantities = {qint64(0), u"0"_s, QVariant(), u"-2"_s};
    input.byEmail = true;
    QTest::newRow("no quantity before a bad e-mail")
        << input << Verdict::NotValidQuantity << QString();

    input = passing();
    input.notificationEnabled = true;
    // The signature e-mail is empty too, so this row also places the notification check before the
    // channel checks.
    input.byEmail = true;
    QTest::newRow("notification without addresses")
        << input << Verdict::NoNotificationMethod << QString();

    input = passing();
    input.notificationEnabled = true;
    input.notificationTargets = {u"a@x.ca"_s, u"not-an-address"_s};
    QTest::newRow("a bad notification address")
        << input << Verdict::BadNotificationEmail << QString();

    input = passing();
    input.notificationEnabled = true;
    // The second address has a blank before it and the third a tab after it. Both pass, and the
    // joined text holds them without the white space.
    input.notificationTargets = {u"a@x.ca"_s, u" b@x.ca"_s, u"c@x.ca\t"_s};
    QTest::newRow("three addresses, trimmed, joined with ;")
        << input << Verdict::Accepted << u"a@x.ca;b@x.ca;c@x.ca"_s;

    input = passing();
    input.notificationTargets = {u"bad"_s};
    QTest::newRow("notification off: its list is not checked")
        << input << Verdict::Accepted << QString();

    input = passing();
    input.byEmail = true;
    // The ending has six letters, more than the address check allows, and the SMS number below has
    // five digits. Just the first of the two faults is reported.
    input.email = u"hcp@clinic.longer"_s;
    input.bySms = true;
    input.sms = u"12345"_s;
    QTest::newRow("bad e-mail and bad SMS: the e-mail")
        << input << Verdict::BadSignatureEmail << QString();

    input = passing();
    input.bySms = true;
    // The prefill can put a number in this form into the field, as it copies the HCP's phone
    // unchanged; the check takes digits alone.
    input.sms = u"514-555-0101"_s;
    QTest::newRow("SMS with dashes") << input << Verdict::BadSignatureSms << QString();

    input = passing();
    input.byFax = true;
    input.fax = u"514555010"_s;
    QTest::newRow("fax of nine digits") << input << Verdict::BadSignatureFax << QString();

    input = passing();
    input.byEmail = true;
    input.email = u" hcp@clinic.ca"_s;
    input.bySms = true;
    input.sms = u"5145550101"_s;
    QTest::newRow("e-mail and SMS") << input << Verdict::Accepted << QString();

    input = passing();
    input.byFax = true;
    input.fax = u"5145550102"_s;
    // The text is no phone number, but bySms is off, so it is not looked at.
    input.sms = u"bad, but not chosen"_s;
    QTest::newRow("fax only") << input << Verdict::Accepted << QString();
}

void TestSignatureRequest::acceptance()
{
    QFETCH(SignatureRequest::Input, input);
    QFETCH(Verdict, verdict);
    QFETCH(QString, joined);
    const SignatureRequest::Outcome outcome = SignatureRequest::check(input);
    QCOMPARE(outcome.verdict, verdict);
    QCOMPARE(outcome.shippingNotificationEmail.value_or(QString()), joined);
    // value_or() above makes an absent text and an empty one look alike. This line tells them
    // apart: without addresses to join, the optional must hold no value at all.
    QCOMPARE(outcome.shippingNotificationEmail.has_value(), !joined.isEmpty());
}

void TestSignatureRequest::reports_data()
{
    // The alert column says where the verdict appears: true for the first three, which raise an
    // alert, false for the four malformed addresses or numbers, which use the message bar.
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("no HCP") << Verdict::NoHcp << true << u"No Selection Was Made"_s
                            << u"You Did Not Select an Hcp."_s;
    QTest::newRow("quantity") << Verdict::NotValidQuantity << true << u"Not valid quantity"_s
                              << u"Signature Not Accepted"_s;
    QTest::newRow("no method") << Verdict::NoNotificationMethod << true << u"Error"_s
                               << u"Not valid method of notification detected"_s;
    QTest::newRow("notification") << Verdict::BadNotificationEmail << false << u"Error"_s
                                  << u"Not valid Email for Shipping Notification"_s;
    QTest::newRow("e-mail") << Verdict::BadSignatureEmail << false << u"Error"_s
                            << u"Not valid Email for Signature Request"_s;
    QTest::newRow("SMS") << Verdict::BadSignatureSms << false << u"Error"_s
                         << u"Not valid Mobile Number for Signature Request"_s;
    QTest::newRow("fax") << Verdict::BadSignatureFax << false << u"Error"_s
                         << u"Not valid Fax Number for Signature Request"_s;
}

void TestSignatureRequest::reports()
{
    QFETCH(Verdict, verdict);
    QFETCH(bool, alert);
    QFETCH(QString, title);
    QFETCH(QString, message);
    // Each branch below also checks that the other surface stayed unused, so a verdict shown twice
    // would fail.
    SignatureRequest::report(nullptr, verdict);
    if (alert) {
        AlertController* shown = AlertPresenter::instance().current();
        QVERIFY(shown != nullptr);
        QCOMPARE(shown->title(), title);
        QCOMPARE(shown->message(), message);
        QCOMPARE(shown->actionTitles(), QStringList{u"OK"_s});
        QVERIFY(!MessageBar::isVisible());
    } else {
        QVERIFY(AlertPresenter::instance().current() == nullptr);
        QVERIFY(MessageBar::isVisible());
        QCOMPARE(MessageBar::title(), title);
        QCOMPARE(MessageBar::subtitle(), message);
        QCOMPARE(MessageBar::type(), MessageBar::Type::Error);
    }
}

void TestSignatureRequest::phoneNumber_data()
{
    QTest::addColumn<OptionalText>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ten digits") << OptionalText(u"5145550101"_s) << true;
    QTest::newRow("dashes") << OptionalText(u"514-555-0101"_s) << false;
    QTest::newRow("plus") << OptionalText(u"+5145550101"_s) << false;
    QTest::newRow("leading blank") << OptionalText(u" 5145550101"_s) << false;
    QTest::newRow("trailing blank") << OptionalText(u"5145550101 "_s) << false;
    QTest::newRow("brackets") << OptionalText(u"(514)5550101"_s) << false;
    QTest::newRow("nine digits") << OptionalText(u"514555010"_s) << false;
    QTest::newRow("eleven digits") << OptionalText(u"15145550101"_s) << false;
    // These are the ten digits of the first row in another script. Unicode counts them as decimal
    // digits, so QChar::isDigit() would let them through; the check must accept ASCII 0 to 9
    // alone. The full-width row guards the same rule.
    QTest::newRow("Arabic-Indic digits")
        << OptionalText(u"\u0665\u0661\u0664\u0665\u0665\u0665\u0660\u0661\u0660\u0661"_s) << false;
    QTest::newRow("full-width digits")
        << OptionalText(u"\uFF15\uFF11\uFF14\uFF15\uFF15\uFF15\uFF10\uFF11\uFF10\uFF11"_s) << false;
    // In a regular expression a plain $ also matches before a final line break, so a pattern
    // anchored that way would accept this text.
    QTest::newRow("line break") << OptionalText(u"5145550101\n"_s) << false;
    QTest::newRow("empty") << OptionalText(u""_s) << false;
    QTest::newRow("absent") << OptionalText() << false;
}

void TestSignatureRequest::phoneNumber()
{
    QFETCH(OptionalText, text);
    QFETCH(bool, valid);
    QCOMPARE(SignatureRequest::validatePhoneNumber(text), valid);
}

void TestSignatureRequest::email_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << u"hcp@clinic.ca"_s << true;
    QTest::newRow("blank before") << u" hcp@clinic.ca"_s << true;
    QTest::newRow("tab after") << u"hcp@clinic.ca\t"_s << true;
    // Four letters after the last dot are accepted and five, in the next row, are refused.
    QTest::newRow("four-letter domain") << u"hcp@clinic.info"_s << true;
    QTest::newRow("five-letter domain") << u"hcp@clinic.longr"_s << false;
    // The check takes one address at a time. The joined notification text has this form and would
    // not pass it as a whole.
    QTest::newRow("two addresses") << u"a@x.ca;b@x.ca"_s << false;
    QTest::newRow("no at") << u"clinic.ca"_s << false;
    QTest::newRow("empty") << u""_s << false;
}

void TestSignatureRequest::email()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(SignatureRequest::validateEmailWithString(text), valid);
}

// The class has Q_OBJECT inside a .cpp file, so its moc output is included below, after the class
// definition it needs.
QTEST_MAIN(TestSignatureRequest)
#include "tst_SignatureRequest.moc"
