/*
 * Feeds hand-made network results to the two reply readers, with no server or event loop involved.
 * JsonReply::judge sorts a result into no reply, ended session, empty or data, while TextReply
 * answers separately whether the call succeeded and what text it carried. Both look at the
 * transport outcome, the HTTP status and the raw body.
 */
#include "net/JsonReply.h"
#include "net/TextReply.h"

#include <QTest>

Q_DECLARE_METATYPE(JsonReply::Outcome)
Q_DECLARE_METATYPE(NetworkResult)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Builds a result for an exchange that completed; the transport error keeps its default value.
NetworkResult response(int status, const QByteArray& body)
{
    NetworkResult result;
    result.httpStatus = status;
    result.body = body;
    return result;
}

NetworkResult transportFailure()
{
    return NetworkResult::failure(TransportError::TimedOut);
}

} // namespace

// How replies are judged beyond what the loopback server shows: the edges of the JSON test and
// the reading of text replies.
class RepliesTest : public QObject
{
    Q_OBJECT

private slots:
    void jsonOutcome_data();
    void jsonOutcome();
    void textReply_data();
    void textReply();
};

void RepliesTest::jsonOutcome_data()
{
    QTest::addColumn<NetworkResult>("result");
    QTest::addColumn<JsonReply::Outcome>("outcome");
    using O = JsonReply::Outcome;
    QTest::newRow("transport error") << transportFailure() << O::NoReply;
    // The status is judged before the body: good JSON does not help a 404, nor even a 201. Only
    // 200 gets as far as parsing.
    QTest::newRow("404 with JSON rows") << response(404, R"([{"a":"1"}])") << O::NoReply;
    QTest::newRow("201 with JSON rows") << response(201, R"([{"a":"1"}])") << O::NoReply;
    // Valid JSON is not sufficient. A bare number or text at the top level is treated like
    // unparsable content, as a sign that the session has ended.
    QTest::newRow("top-level number") << response(200, "1") << O::EndedSession;
    QTest::newRow("top-level text") << response(200, R"("ok")") << O::EndedSession;
    QTest::newRow("trailing garbage") << response(200, "[1] x") << O::EndedSession;
    QTest::newRow("blanks around an array") << response(200, " \r\n[1]\n ") << O::Data;
    // Only the top level decides emptiness: an array holding {} has one element and is therefore
    // data, as is an object whose only member is an empty array.
    QTest::newRow("array of an empty object") << response(200, "[{}]") << O::Data;
    QTest::newRow("object of an empty array") << response(200, R"({"Rows":[]})") << O::Data;
    QTest::newRow("blanks around an empty object") << response(200, "  {}  ") << O::Empty;
}

void RepliesTest::jsonOutcome()
{
    QFETCH(NetworkResult, result);
    QFETCH(JsonReply::Outcome, outcome);
    const JsonReply reply = JsonReply::judge(result);
    QCOMPARE(reply.outcome(), outcome);
    // A caller may rely on value() being an array or object exactly when the outcome is Data or
    // Empty.
    QCOMPARE(reply.value().isArray() || reply.value().isObject(),
             outcome == JsonReply::Outcome::Data || outcome == JsonReply::Outcome::Empty);
}

void RepliesTest::textReply_data()
{
    QTest::addColumn<NetworkResult>("result");
    QTest::addColumn<bool>("succeeded");
    // No value means that the body could not be read as text; an empty body gives an empty text
    // instead.
    QTest::addColumn<std::optional<QString>>("text");
    QTest::newRow("200 with text")
        << response(200, "Success") << true << std::optional<QString>(QStringLiteral("Success"));
    QTest::newRow("200 with UTF-8") << response(200, "Succ\xc3\xa8s") << true
                                    << std::optional<QString>(QStringLiteral(u"Succès"));
    QTest::newRow("200, empty body")
        << response(200, "") << true << std::optional<QString>(QString());
    QTest::newRow("500 with text: read, but the call failed")
        << response(500, "Error") << false << std::optional<QString>(QStringLiteral("Error"));
    // Byte E9 announces a three-byte UTF-8 character but nothing follows it. The text is then
    // withheld altogether, not returned with a replacement character, while the call still counts
    // as successful.
    QTest::newRow("not UTF-8") << response(200, "caf\xe9") << true << std::optional<QString>();
    // C3 opens a two-byte character, as in C3 A8 for "è" above; here the second byte is absent.
    QTest::newRow("cut inside a character")
        << response(200, "caf\xc3") << true << std::optional<QString>();
    QTest::newRow("transport error") << transportFailure() << false << std::optional<QString>();
}

void RepliesTest::textReply()
{
    QFETCH(NetworkResult, result);
    QFETCH(bool, succeeded);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(TextReply::callSucceeded(result), succeeded);
    QCOMPARE(TextReply::text(result), text);
}

QTEST_APPLESS_MAIN(RepliesTest)
#include "tst_Replies.moc"
