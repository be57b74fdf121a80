// Feeds arbitrary replies to the classifiers that decide what a reply means: the JSON loaders'
// judge, the sign-in word rule, the cookie text built from Set-Cookie values and the password
// recovery's reading. The first input byte picks the status (and a transport error), the rest is
// the body.
//
// - judged data is a non-empty array or object, judged empty an empty one; anything at another
//   status, or after a transport error, is no reply;
// - an accepted sign-in holds "ok" and is not a markup page;
// - a cookie text never carries a line break (it goes into a header as it stands);
// - the recovery says "sent" only at 200 and only when the body says so and does not say the
//   user could not be found.
#include "login/PasswordRecovery.h"
#include "login/SignInRules.h"
#include "net/JsonReply.h"
#include "net/TextReply.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void judgedJson(const NetworkResult& result)
{
    const JsonReply reply = JsonReply::judge(result);
    const bool answered = !result.hasTransportError() && result.httpStatus == 200;
    check((reply.outcome() == JsonReply::Outcome::NoReply) == !answered);
    if (reply.outcome() == JsonReply::Outcome::Data ||
        reply.outcome() == JsonReply::Outcome::Empty) {
        const QJsonValue value = reply.value();
        check(value.isArray() || value.isObject());
        const bool empty = value.isArray() ? value.toArray().isEmpty() : value.toObject().isEmpty();
        check(empty == (reply.outcome() == JsonReply::Outcome::Empty));
        // What the loaders do next with data: read it as rows.
        for (const QJsonValue& row : value.isArray() ? value.toArray() : QJsonArray{value})
            static_cast<void>(row.toObject().value(QLatin1String("Id")).toVariant());
    }
}

void signInReply(const NetworkResult& result)
{
    const std::optional<QString> text = TextReply::text(result);
    if (!text)
        return;
    if (SignInRules::isAcceptedReply(*text)) {
        const QString lower = text->toLower();
        check(lower.contains(QLatin1String("ok")));
        check(!lower.trimmed().startsWith(u'<'));
    }
    // Each line of the body as one Set-Cookie value.
    const OptionalText cookie = SignInRules::cookieText(result.body.split('\n'));
    if (cookie)
        check(!cookie->contains(u'\n') && !cookie->contains(u'\r'));
}

void recoveryReply(const NetworkResult& result)
{
    const PasswordRecovery::Outcome outcome = PasswordRecovery::classify(result);
    if (!TextReply::callSucceeded(result)) {
        check(outcome == PasswordRecovery::Outcome::Failed);
        return;
    }
    if (outcome == PasswordRecovery::Outcome::EmailSent) {
        const QString lower = TextReply::text(result).value_or(QString()).toLower();
        check(lower.contains(QLatin1String("an email has been sent")) &&
              !lower.contains(QLatin1String("could not be found")));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    NetworkResult result;
    static constexpr int statuses[] = {200, 200, 200, 200, 201, 302, 401, 500};
    result.httpStatus = statuses[data[0] & 7];
    if ((data[0] & 0x80) != 0) {
        result.transportError = TransportError::TimedOut;
        result.httpStatus.reset();
    }
    result.body =
        QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    judgedJson(result);
    signInReply(result);
    recoveryReply(result);
    return 0;
}
