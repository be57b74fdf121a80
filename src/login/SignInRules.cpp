/*
 * Pure decisions about signing in, computed from the arguments alone with no shared state. The
 * reply test scans text for a free-standing word. The cookie path joins the raw header values,
 * cuts the joined text at semicolons and rebuilds one text from the parts it recognises. The
 * remember-me and message functions return small result structs whose defaults mean "do nothing"
 * or "show nothing", so an early return needs to set only what differs.
 */
#include "login/SignInRules.h"

namespace {
// Punctuation, the underscore included, counts as a word boundary: "ok_1" holds the word, "ok1"
// does not.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}
} // namespace

bool SignInRules::isAcceptedReply(const QString& reply)
{
    const QString text = reply.toLower();
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    if (start < text.size() && text.at(start) == QLatin1Char('<'))
        return false;
    // Each search resumes one character after the last hit, so a rejected hit does not end the
    // scan. In "token ok" the hit at 1 fails because "t" precedes it; the hit at 6 has a space
    // before it and the end after it, and is accepted.
    for (qsizetype at = text.indexOf(QLatin1String("ok")); at >= 0;
         at = text.indexOf(QLatin1String("ok"), at + 1)) {
        const bool clearBefore = at == 0 || !isWordCharacter(text.at(at - 1));
        const bool clearAfter = at + 2 >= text.size() || !isWordCharacter(text.at(at + 2));
        if (clearBefore && clearAfter)
            return true;
    }
    return false;
}

OptionalText SignInRules::cookieText(const QByteArrayList& setCookieValues)
{
    QStringList values;
    for (const QByteArray& value : setCookieValues)
        values.append(QString::fromUtf8(value));
    // The platform the server speaks to joins several cookies into one text with ", ".
    return cookieTextFromJoinedHeader(values.join(QLatin1String(", ")));
}

OptionalText SignInRules::cookieTextFromJoinedHeader(const QString& header)
{
    // Attributes and cookies fall apart together. "ASP.NET_SessionId=a; HttpOnly, .ASPXAUTH=b;
    // path=/" gives "ASP.NET_SessionId=a", " HttpOnly, .ASPXAUTH=b" and " path=/", so the second
    // cookie still carries the first one's last attribute.
    const QStringList parts = header.split(QLatin1Char(';'));
    QString session;
    bool haveSession = false;
    for (const QString& part : parts) {
        if (part.contains(QLatin1String("ASP.NET_SessionId"), Qt::CaseInsensitive)) {
            session = part;
            haveSession = true;
            break;
        }
    }
    if (!haveSession || session.isEmpty())
        return std::nullopt;
    QString authentication;
    for (const QString& part : parts) {
        if (part.contains(QLatin1String("ASPXAUTH="), Qt::CaseInsensitive)) {
            authentication = part;
            break;
        }
    }
    // Cuts off the attribute left over from the cookie before: " HttpOnly, .ASPXAUTH=b" becomes "
    // .ASPXAUTH=b".
    authentication.remove(QLatin1String(" HttpOnly,"));
    // Without an authentication part the text ends after the culture: the sign-in goes on.
    QString text = session + QLatin1String("; Culture=en-CA; ") + authentication;
    // A header value must never carry a line break.
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

SignInRules::RememberOutcome SignInRules::rememberMe(bool switchOn,
                                                     const OptionalText& rememberUsername,
                                                     const OptionalText& dontRememberPassword)
{
    RememberOutcome outcome;
    if (!switchOn) {
        outcome.removeUsernameKey = true;
        return outcome;
    }
    // An absent setting compares unequal to "YES", so it counts as not set.
    const bool keepName = rememberUsername == QStringLiteral("YES");
    const bool skipPassword = dontRememberPassword == QStringLiteral("YES");
    // The name is also written whenever the password is kept. With the switch on, the key stays
    // untouched only if the password is skipped and the name is not asked for.
    outcome.writeUsernameKey = keepName || !skipPassword;
    outcome.storeCredentials = !skipPassword;
    return outcome;
}

SignInRules::Message SignInRules::newUserMessage(const QString& languageCode)
{
    if (languageCode == QLatin1String("en"))
        return {QStringLiteral("New User Detected!"),
                QStringLiteral(
                    "You are attempting to login as a new user, previous data will be removed "
                    "from device please reload new data"),
                true};
    return {QStringLiteral("Nouveau détecté par l'utilisateur!"),
            QStringLiteral(
                "Vous essayez de vous connecter en tant que nouvel utilisateur, les données "
                "précédentes seront supprimées de l'appareil, veuillez recharger de nouvelles "
                "données"),
            true};
}

SignInRules::Message
SignInRules::welcomeMessage(const QString& languageCode, const OptionalText& display,
                            const OptionalText& english, const OptionalText& french,
                            const OptionalText& clientName, const QString& welcomeClient)
{
    // Only the client name is lower-cased here, so welcomeClient must be passed in lower case to
    // match.
    const bool wanted =
        display == QStringLiteral("1") || (clientName && clientName->toLower() == welcomeClient);
    if (!wanted)
        return {};
    if (languageCode == QLatin1String("en"))
        return {QStringLiteral("Welcome!"), textOrEmpty(english), true};
    if (languageCode == QLatin1String("fr"))
        return {QStringLiteral("Bienvenue!"), textOrEmpty(french), true};
    return {};
}
