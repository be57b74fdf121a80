/*
 * Runs the form's field rules over tables of edits and compares each decision with the expected
 * one. Qt Test calls a _data function before the test of the same name and runs that test once per
 * row; QFETCH finds a column by its name, so both sides must agree in name and type. storedValues
 * has no table: it passes one Values object through a chain of calls, each relying on what the
 * earlier ones left in it.
 */
#include "request_form/FieldInputRules.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The instructions, SMS and fax length rules and what each field's text sets.
class TestFieldInputRules : public QObject
{
    Q_OBJECT

private slots:
    void instructions_data();
    void instructions();
    void numbers_data();
    void numbers();
    void tags_data();
    void tags();
    void storedValues();
};

// A row is one edit: length characters of current, from location on, give way to replacement. A
// refused edit may still carry a text of its own for the field.
void TestFieldInputRules::instructions_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("result"); // the rule's own text, or null

    const QString twenty = u"Leave at front desk."_s;    // 20 characters
    const QString full = u"Leave with the reception."_s; // 25
    // 20 characters under a limit of 25 leave room for 5, so ten pasted digits become "01234". The
    // edit counts as refused because the rule supplies the whole field's text itself.
    QTest::newRow("paste cut to the room left")
        << twenty << 20 << 0 << u"0123456789"_s << false << false << twenty + u"01234"_s;
    QTest::newRow("one more character at 25 refused")
        << full << 25 << 0 << u"x"_s << false << false << QString();
    QTest::newRow("delete one character at 25")
        << full << 24 << 1 << QString() << false << true << QString();
    QTest::newRow("typing under the limit")
        << twenty << 20 << 0 << u"x"_s << false << true << QString();
    // Unlike the single character above, a longer paste gets a text back, equal to what the field
    // already held.
    QTest::newRow("a long paste into a full field adds nothing")
        << full << 25 << 0 << u"abcdef"_s << false << false << full;
    // The 5 selected characters go first: 25 - 5 leaves 20, so 5 of the ten digits fit and the
    // result is 25 long again.
    QTest::newRow("a long paste over a selection uses its room")
        << full << 0 << 5 << u"0123456789"_s << false << false << u"01234"_s + full.mid(5);
    // The emoji takes two UTF-16 units. After "abcd" the text is 24 long, so only half of the pair
    // would fit. The cut ends there, and the z behind it is not pulled forward.
    QTest::newRow("a paste is not cut inside a character")
        << twenty << 20 << 0 << u"abcd\U0001F600z"_s << false << false << twenty + u"abcd"_s;
    QTest::newRow("locked refuses") << twenty << 0 << 0 << u"x"_s << true << false << QString();
    QTest::newRow("line break refused")
        << twenty << 0 << 0 << u"\n"_s << false << false << QString();
}

void TestFieldInputRules::instructions()
{
    QFETCH(QString, current);
    QFETCH(int, location);
    QFETCH(int, length);
    QFETCH(QString, replacement);
    QFETCH(bool, locked);
    QFETCH(bool, accept);
    QFETCH(QString, result);
    const FieldInputRules::Decision decision =
        FieldInputRules::instructionsChange(current, location, length, replacement, locked);
    QCOMPARE(decision.accept, accept);
    // A null and an empty QString compare equal, so isNull settles whether a text was given before
    // the texts are compared.
    QCOMPARE(decision.replacementText.has_value(), !result.isNull());
    if (decision.replacementText) {
        QCOMPARE(*decision.replacementText, result);
        QVERIFY(decision.replacementText->size() <= FieldInputRules::instructionsLength);
    }
}

void TestFieldInputRules::numbers_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("accept");
    QTest::newRow("typing at 10 refused") << u"5145550000"_s << u"1"_s << false;
    QTest::newRow("deleting at 10") << u"5145550000"_s << QString() << true;
    // The rule goes by the length before the edit: 9 is under 10, so a paste that makes 14 passes.
    QTest::newRow("paste of 5 into 9 is accepted") << u"514555000"_s << u"12345"_s << true;
    QTest::newRow("typing at 9") << u"514555000"_s << u"1"_s << true;
}

void TestFieldInputRules::numbers()
{
    QFETCH(QString, current);
    QFETCH(QString, replacement);
    QFETCH(bool, accept);
    QCOMPARE(FieldInputRules::numberChange(current, replacement).accept, accept);
}

void TestFieldInputRules::tags_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<FieldInputRules::Kind>("kind");
    using K = FieldInputRules::Kind;
    QTest::newRow("instructions") << 1002 << K::Instructions;
    QTest::newRow("request e-mail") << 503 << K::SignatureEmail;
    QTest::newRow("sms") << 505 << K::SignatureSms;
    QTest::newRow("fax") << 507 << K::SignatureFax;
    QTest::newRow("first notification") << 702 << K::NotificationEmail;
    QTest::newRow("ninth notification") << 710 << K::NotificationEmail;
    QTest::newRow("tenth notification") << 711 << K::NotificationEmail;
    QTest::newRow("notification far down") << 760 << K::NotificationEmail;
    QTest::newRow("unused") << 403 << K::Unused;
    QTest::newRow("keypad") << 0 << K::Keypad;
    QTest::newRow("below the notifications") << 699 << K::Keypad;
}

void TestFieldInputRules::tags()
{
    QFETCH(int, tag);
    QFETCH(FieldInputRules::Kind, kind);
    QCOMPARE(FieldInputRules::kindOf(tag), kind);
}

void TestFieldInputRules::storedValues()
{
    FieldInputRules::Values values;
    values.targetNotificationList = {u"a@x.ca"_s, u"b@x.ca"_s};
    // Tag 702 is the first address, so 703 writes index 1. The address just typed also becomes
    // shippingNotificationEmail.
    FieldInputRules::didChange(703, u"second@x.ca"_s, false, values);
    QCOMPARE(values.targetNotificationList.at(1), u"second@x.ca"_s);
    QCOMPARE(values.shippingNotificationEmail, u"second@x.ca"_s);
    // A field whose row went away sets nothing.
    FieldInputRules::didChange(706, u"gone@x.ca"_s, false, values);
    // 706 would be index 4 of a list of two; the list does not grow to take it.
    QCOMPARE(values.targetNotificationList.size(), 2);
    QCOMPARE(values.shippingNotificationEmail, u"second@x.ca"_s);
    // Nor does an address while the form is locked, typed or left: the checked list stands.
    values.shippingNotificationEmail = u"a@x.ca,second@x.ca"_s;
    FieldInputRules::didChange(702, u"other@x.ca"_s, true, values);
    FieldInputRules::didEndEditing(702, u"other@x.ca"_s, true, values);
    // The inner parentheses keep the macro from splitting its arguments at the comma in the
    // braces.
    QCOMPARE(values.targetNotificationList, (QStringList{u"a@x.ca"_s, u"second@x.ca"_s}));
    QCOMPARE(values.shippingNotificationEmail, u"a@x.ca,second@x.ca"_s);
    QVERIFY(FieldInputRules::notificationChange(false).accept);
    QVERIFY(!FieldInputRules::notificationChange(true).accept);
    // The remote request's fields are typed into while the request holds the form locked.
    FieldInputRules::didChange(505, u"514"_s, true, values);
    FieldInputRules::didChange(507, u"450"_s, true, values);
    FieldInputRules::didChange(503, u"dr@x.ca"_s, true, values);
    QCOMPARE(values.signatureRequestSms, u"514"_s);
    QCOMPARE(values.signatureRequestFax, u"450"_s);
    QCOMPARE(values.signatureRequestEmail, u"dr@x.ca"_s);
    // The instructions reach the process-wide value only when editing ends; 403 stores nothing.
    FieldInputRules::didChange(1002, u"Back door"_s, false, values);
    QVERIFY(!values.shipInfo);
    FieldInputRules::didEndEditing(1002, u"Back door"_s, false, values);
    QCOMPARE(values.shipInfo.value_or(QString()), u"Back door"_s);
    FieldInputRules::didEndEditing(403, u"x"_s, false, values);
    QCOMPARE(values.shipInfo.value_or(QString()), u"Back door"_s);
}

QTEST_GUILESS_MAIN(TestFieldInputRules)
#include "tst_FieldInputRules.moc"
