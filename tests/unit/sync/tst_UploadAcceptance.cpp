/*
 * Checks which server replies UploadAcceptance::isAccepted takes as proof that an upload arrived.
 * A table of replies feeds one test body, which builds a NetworkResult from each row and compares
 * the verdict with the expected one. In the accepted rows the transport succeeds, the status is
 * 200 and a colon stands between square brackets; the refused rows mostly break one condition at a
 * time.
 */
#include "sync/UploadAcceptance.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(TransportError)

// Only an acceptance removes a record from the device: every other reply keeps it.
class TestUploadAcceptance : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with reply() through the _data suffix, so rename both together.
    void reply_data();
    void reply();
};

void TestUploadAcceptance::reply_data()
{
    // Each row must stream its values in this column order and with these exact types; QFETCH
    // looks them up by the same names.
    QTest::addColumn<TransportError>("transport");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    const TransportError none = TransportError::None;
    QTest::newRow("the back end's reference") << none << 200 << "[SR:1000001]"_ba << true;
    QTest::newRow("reference in a sentence")
        << none << 200 << "Order received [SR:1000001]"_ba << true;
    // The search for "error" is case-sensitive: this body passes, while the lower-case one below
    // fails.
    QTest::newRow("capital Error counts for nothing")
        << none << 200 << "Error: [AB:123]"_ba << true;
    QTest::newRow("error inside the brackets") << none << 200 << "[error:1]"_ba << false;
    QTest::newRow("error anywhere") << none << 200 << "An error: [AB:123]"_ba << false;
    QTest::newRow("brackets without colon") << none << 200 << "[SR1000001]"_ba << false;
    QTest::newRow("colon after the brackets") << none << 200 << "[SR1000001]:"_ba << false;
    QTest::newRow("colon before the brackets") << none << 200 << "SR:[1000001]"_ba << false;
    QTest::newRow("closing before opening") << none << 200 << "]SR:1000001["_ba << false;
    QTest::newRow("no closing bracket") << none << 200 << "[SR:1000001"_ba << false;
    QTest::newRow("empty body") << none << 200 << ""_ba << false;
    QTest::newRow("one character") << none << 200 << ":"_ba << false;
    // [12:30] would pass as a reference, so only the leading markup gets this page refused.
    QTest::newRow("login page at 200")
        << none << 200 << "<!DOCTYPE html><html><body><p>Time: [12:30]</p></body></html>"_ba
        << false;
    QTest::newRow("markup after blanks") << none << 200 << " \r\n\t<p>[SR:1]</p>"_ba << false;
    QTest::newRow("markup after a byte-order mark")
        << none << 200 << "\xEF\xBB\xBF<p>[SR:1]</p>"_ba << false;
    QTest::newRow("not UTF-8") << none << 200 << "[SR:\xFF\xFE]"_ba << false;
    QTest::newRow("status 500 with a reference") << none << 500 << "[SR:1000001]"_ba << false;
    QTest::newRow("status 201") << none << 201 << "[SR:1000001]"_ba << false;
    QTest::newRow("time-out") << TransportError::TimedOut << 0 << QByteArray() << false;
    // The body alone would be accepted; the transport error must outweigh it.
    QTest::newRow("dropped connection")
        << TransportError::ConnectionClosed << 0 << "[SR:1]"_ba << false;
    QTest::newRow("refused server")
        << TransportError::ServerTrustRefused << 0 << QByteArray() << false;
}

void TestUploadAcceptance::reply()
{
    QFETCH(TransportError, transport);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    NetworkResult result;
    result.transportError = transport;
    // After a transport error httpStatus keeps its default, so the 0 in those rows is never used.
    if (transport == TransportError::None)
        result.httpStatus = status;
    result.body = body;
    QCOMPARE(UploadAcceptance::isAccepted(result), accepted);
}

QTEST_GUILESS_MAIN(TestUploadAcceptance)
#include "tst_UploadAcceptance.moc"
