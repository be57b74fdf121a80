/*
 * Checks the decision whether a signature can be accepted. check takes one Inputs value and
 * returns the first failure it meets, or None, together with the joined notification addresses;
 * message, isBarMessage and restoresScrolling then tell how a failure is presented. The table
 * starts from an acceptable request and spoils it step by step, often leaving several faults in
 * place at once, so that the expected failure also proves the order of the checks.
 */
#include "request_form/SignatureAcceptance.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Failure = SignatureAcceptance::Failure;
using Mode = SignatureAcceptance::Mode;

Q_DECLARE_METATYPE(SignatureAcceptance::Inputs)

namespace {

// The smallest request that passes: an HCP, a quantity and exactly ten signature entries. The rows
// change copies of it, so each states only what differs.
SignatureAcceptance::Inputs signedRequest()
{
    SignatureAcceptance::Inputs inputs;
    inputs.needsHcp = true;
    inputs.hcpChosen = true;
    inputs.anyQuantity = true;
    inputs.pointCount = 10;
    return inputs;
}

} // namespace

// The acceptance checks in their order: the first that fails is the one reported.
class TestSignatureAcceptance : public QObject
{
    Q_OBJECT

private slots:
    void checks_data();
    void checks();
    void joinedAddresses();
    void messages();
};

void TestSignatureAcceptance::checks_data()
{
    QTest::addColumn<SignatureAcceptance::Inputs>("inputs");
    QTest::addColumn<Failure>("failure");

    QTest::newRow("ten entries accepted") << signedRequest() << Failure::None;
    // Ten entries pass and nine do not, which fixes the lower limit.
    SignatureAcceptance::Inputs nine = signedRequest();
    nine.pointCount = 9;
    QTest::newRow("nine entries too small") << nine << Failure::SignatureTooSmall;
    // Three faults at once, HCP, quantity and signature; the HCP is the one reported.
    SignatureAcceptance::Inputs noHcp = nine;
    noHcp.hcpChosen = false;
    noHcp.anyQuantity = false;
    QTest::newRow("no HCP comes first") << noHcp << Failure::NoHcp;
    // Dropping the need for an HCP uncovers the next fault, the quantity, which is still reported
    // ahead of the nine entries.
    SignatureAcceptance::Inputs draft = noHcp;
    draft.needsHcp = false;
    QTest::newRow("a draft needs no choice, but a quantity") << draft << Failure::NoQuantity;
    // The list is empty and there are no signature entries at all, so the answer shows that the
    // notification is checked before the signature.
    SignatureAcceptance::Inputs noTargets = signedRequest();
    noTargets.notificationEnabled = true;
    noTargets.pointCount = 0;
    QTest::newRow("notification without targets before the signature")
        << noTargets << Failure::NoNotificationTarget;
    SignatureAcceptance::Inputs badTarget = noTargets;
    // The first address is good and the second has no dot after the @; one bad address is enough
    // to refuse the whole list.
    badTarget.targetNotificationList = {u"ok@clinic.ca"_s, u"nobody@clinic"_s};
    QTest::newRow("an address without a domain") << badTarget << Failure::InvalidNotificationEmail;
    SignatureAcceptance::Inputs longDomain = noTargets;
    longDomain.targetNotificationList = {u"dr@clinic.health"_s};
    QTest::newRow("a five-letter top-level domain")
        << longDomain << Failure::InvalidNotificationEmail;
    // The ten entries carried over from the base request do not count in camera mode, so the
    // missing photo is reported as a signature that is too small.
    SignatureAcceptance::Inputs photo = signedRequest();
    photo.mode = Mode::Camera;
    QTest::newRow("camera without a photo") << photo << Failure::SignatureTooSmall;
    photo.hasPhoto = true;
    // The reverse case: with a photo, zero entries are accepted.
    photo.pointCount = 0;
    QTest::newRow("camera with a photo") << photo << Failure::None;
}

void TestSignatureAcceptance::checks()
{
    QFETCH(SignatureAcceptance::Inputs, inputs);
    QFETCH(Failure, failure);
    QCOMPARE(SignatureAcceptance::check(inputs).failure, failure);
}

void TestSignatureAcceptance::joinedAddresses()
{
    SignatureAcceptance::Inputs inputs = signedRequest();
    inputs.notificationEnabled = true;
    // Blanks and tabs around an address are trimmed before the check and the joining, so the
    // result has a bare comma between the two.
    inputs.targetNotificationList = {u"  first@clinic.ca\t"_s, u"second@clinic.ca"_s};
    const SignatureAcceptance::Result result = SignatureAcceptance::check(inputs);
    QCOMPARE(result.failure, Failure::None);
    QCOMPARE(result.shippingNotificationEmail.value_or(QString()),
             u"first@clinic.ca,second@clinic.ca"_s);
}

void TestSignatureAcceptance::messages()
{
    QCOMPARE(SignatureAcceptance::message(Failure::NoQuantity).title, u"Not valid quantity"_s);
    QCOMPARE(SignatureAcceptance::message(Failure::NoQuantity).text, u"Signature Not Accepted"_s);
    QCOMPARE(SignatureAcceptance::message(Failure::SignatureTooSmall).text,
             u"Signature does not meet minimum size requirement, please try again."_s);
    // Presentation differs by failure: a bad address is shown as a bar message, and scrolling is
    // restored after a signature that is too small but not after missing targets.
    QVERIFY(SignatureAcceptance::isBarMessage(Failure::InvalidNotificationEmail));
    QVERIFY(!SignatureAcceptance::restoresScrolling(Failure::NoNotificationTarget));
    QVERIFY(SignatureAcceptance::restoresScrolling(Failure::SignatureTooSmall));
}

QTEST_GUILESS_MAIN(TestSignatureAcceptance)
#include "tst_SignatureAcceptance.moc"
