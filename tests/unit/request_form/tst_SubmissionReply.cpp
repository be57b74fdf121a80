/*
 * Checks how the text a server sends back after a submission is sorted into accepted, duplicate or
 * rejected, and which message the user then gets. classify() turns the text into a Classification,
 * which message() turns into a title, a text and a bar type. No network or store is involved; the
 * replies are literals.
 */
#include "platform/foundation/Localization.h"
#include "request_form/SubmissionReply.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Outcome = SubmissionReply::Outcome;

// The reply rules of a submission, tried in order.
class TestSubmissionReply : public QObject
{
    Q_OBJECT

private slots:
    // messages() compares English texts.
    void initTestCase() { Localization::setPreferredLanguages({u"en"_s}); }
    void outcomes_data();
    void outcomes();
    void messages();
};

void TestSubmissionReply::outcomes_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("refprefix");
    QTest::addColumn<QString>("reference");

    QTest::newRow("bracket alone") << u"[AB:123]"_s << Outcome::Accepted << u"AB"_s << u"123"_s;
    QTest::newRow("back end's own text")
        << u"Order received [SR:1000001]"_s << Outcome::Accepted << u"SR"_s << u"1000001"_s;
    // The search for "error" respects case: this reply is accepted, while the lower-case word in
    // the next row rejects it despite a well-formed bracket.
    QTest::newRow("capital Error is no error")
        << u"Error: [AB:123]"_s << Outcome::Accepted << u"AB"_s << u"123"_s;
    QTest::newRow("lower-case error")
        << u"An error: [AB:123]"_s << Outcome::Rejected << QString() << QString();
    QTest::newRow("duplicate wins over a bracket")
        << u"DUPLICATE [AB:123]"_s << Outcome::Duplicate << QString() << QString();
    QTest::newRow("OK alone has no colon")
        << u"OK"_s << Outcome::Rejected << QString() << QString();
    QTest::newRow("empty") << QString() << Outcome::Rejected << QString() << QString();
    QTest::newRow("brackets the wrong way")
        << u"]AB:1["_s << Outcome::Rejected << QString() << QString();
    QTest::newRow("colon outside the brackets")
        << u"[AB] x:1"_s << Outcome::Rejected << QString() << QString();
    QTest::newRow("no closing bracket")
        << u"[AB:1"_s << Outcome::Rejected << QString() << QString();
    // The colon must lie between the first pair of brackets; the valid second pair is not tried.
    QTest::newRow("colon after the first closing bracket")
        << u"[AB][CD:1]"_s << Outcome::Rejected << QString() << QString();
    // The page test comes before the duplicate test, otherwise DUPLI would win here. The white
    // space in front must not hide the opening tag.
    QTest::newRow("login page, even holding a bracket and DUPLI")
        << u"  \n<html><body>DUPLI [AB:1]</body></html>"_s << Outcome::Rejected << QString()
        << QString();
    // The split is at the first colon, so "12:34" stays whole.
    QTest::newRow("second colon stays in the reference")
        << u"[AB:12:34]"_s << Outcome::Accepted << u"AB"_s << u"12:34"_s;
}

void TestSubmissionReply::outcomes()
{
    QFETCH(QString, reply);
    QFETCH(Outcome, outcome);
    QFETCH(QString, refprefix);
    QFETCH(QString, reference);
    const SubmissionReply::Classification result = SubmissionReply::classify(reply);
    QCOMPARE(result.outcome, outcome);
    // Prefix and reference are compared for accepted replies only; the other rows leave them empty
    // as fillers.
    if (outcome == Outcome::Accepted) {
        QCOMPARE(result.refprefix, refprefix);
        QCOMPARE(result.reference, reference);
    }
}

void TestSubmissionReply::messages()
{
    const SubmissionReply::Classification accepted = SubmissionReply::classify(u"[AB:123]"_s);
    // The flag chooses the first word, "Order" for false and "Disbursement" for true; the number
    // is put together again as prefix, colon, reference.
    QCOMPARE(SubmissionReply::message(accepted, false).text,
             u"Order AB:123 has been successfully submitted for processing"_s);
    QCOMPARE(SubmissionReply::message(accepted, true).text,
             u"Disbursement AB:123 has been successfully submitted for processing"_s);
    QCOMPARE(SubmissionReply::message(accepted, false).type, MessageBar::Type::Success);
    // "OK" holds no bracketed reference, so it yields the message that the order was kept for
    // later.
    const SubmissionReply::Message rejected =
        SubmissionReply::message(SubmissionReply::classify(u"OK"_s), false);
    QCOMPARE(rejected.title, u"Error"_s);
    QCOMPARE(rejected.text, u"Server could not be contacted.  Order has been saved to Offline "
                            u"Mode and can be submitted at a later time"_s);
    QCOMPARE(SubmissionReply::duplicateMessage().text,
             u"Order has been duplicated, it can't be registered"_s);
    QCOMPARE(SubmissionReply::offlineMessage().title, u"Warning"_s);
}

QTEST_MAIN(TestSubmissionReply)
#include "tst_SubmissionReply.moc"
