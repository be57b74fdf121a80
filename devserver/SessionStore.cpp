/*
 * Keeps the sessions in a hash and matches requests to them by their Cookie header. create() draws
 * the two random values, setCookieValues() turns them into Set-Cookie texts, and find() and end()
 * take the returning header through the shared lookup(). Age runs from creation; a lookup does not
 * renew it. Dead sessions stay in the hash, passed over by lookups and counts, until the next
 * create() or clear() drops them.
 */
#include "SessionStore.h"

#include <QList>
#include <QRandomGenerator>

namespace devserver {

namespace {

// Draws each character from the operating system's random source. bounded() excludes its upper
// limit, so the 32 characters used for a session id give indices 0 to 31; the alphabet must not be
// empty.
QByteArray randomText(qsizetype length, QByteArrayView alphabet)
{
    QByteArray text(length, Qt::Uninitialized);
    QRandomGenerator* random = QRandomGenerator::system();
    for (char& c : text)
        c = alphabet.at(random->bounded(int(alphabet.size())));
    return text;
}

// The value of a named cookie in a Cookie header; the separators may carry extra blanks.
QByteArray cookieValue(const QByteArray& header, QByteArrayView name)
{
    const QList<QByteArray> parts = header.split(';');
    for (const QByteArray& part : parts) {
        // The first '=' ends the name, so a value may itself contain '='; a part without one is
        // skipped.
        const qsizetype equals = part.indexOf('=');
        if (equals < 0)
            continue;
        if (part.left(equals).trimmed() == name)
            return part.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace

SessionStore::SessionStore(int lifetimeSeconds)
    : m_lifetimeSeconds(lifetimeSeconds)
{}

const SessionStore::Session& SessionStore::create(const QString& userName, const QString& clientId)
{
    m_sessions.removeIf([this](const auto& entry) { return !isLive(entry.value()); });
    Session session;
    // The shapes the application's real counterpart uses: 24 letters and digits for the session
    // id, a long upper-case hex text for the authentication ticket.
    session.sessionId = randomText(24, "abcdefghijklmnopqrstuvwxyz012345");
    session.authToken = randomText(128, "0123456789ABCDEF");
    session.userName = userName;
    session.clientId = clientId;
    session.age.start();
    // The returned reference points into the hash, so it must not be kept past the next change of
    // m_sessions.
    return *m_sessions.insert(session.sessionId, session);
}

std::optional<SessionStore::Session> SessionStore::find(const QByteArray& cookieHeader) const
{
    const auto it = lookup(cookieHeader);
    if (it == m_sessions.cend())
        return std::nullopt;
    return *it;
}

bool SessionStore::end(const QByteArray& cookieHeader)
{
    const auto it = lookup(cookieHeader);
    if (it == m_sessions.cend())
        return false;
    // it.key() refers into the entry that remove() destroys, hence the copy.
    const QByteArray key = it.key();
    m_sessions.remove(key);
    return true;
}

int SessionStore::expireAll()
{
    int count = 0;
    for (Session& session : m_sessions) {
        if (isLive(session))
            ++count;
        // Set on dead sessions too, but those are not counted, so a second call in a row returns
        // 0.
        session.expired = true;
    }
    return count;
}

void SessionStore::clear()
{
    m_sessions.clear();
}

int SessionStore::liveCount() const
{
    int count = 0;
    for (const Session& session : m_sessions) {
        if (isLive(session))
            ++count;
    }
    return count;
}

QList<QByteArray> SessionStore::setCookieValues(const Session& session)
{
    return {kSessionCookie.toByteArray() + '=' + session.sessionId + "; path=/; HttpOnly",
            kAuthCookie.toByteArray() + '=' + session.authToken + "; path=/; HttpOnly"};
}

bool SessionStore::isLive(const Session& session) const
{
    // Widened before multiplying: 3,000,000 seconds make 3,000,000,000 ms, more than a 32-bit int
    // holds.
    return !session.expired && !session.age.hasExpired(qint64(m_lifetimeSeconds) * 1000);
}

QHash<QByteArray, SessionStore::Session>::const_iterator
SessionStore::lookup(const QByteArray& cookieHeader) const
{
    const QByteArray id = cookieValue(cookieHeader, kSessionCookie);
    const QByteArray auth = cookieValue(cookieHeader, kAuthCookie);
    // An absent cookie and an empty value look the same here, and either one means no session.
    if (id.isEmpty() || auth.isEmpty())
        return m_sessions.cend();
    const auto it = m_sessions.constFind(id);
    if (it == m_sessions.cend() || it->authToken != auth || !isLive(*it))
        return m_sessions.cend();
    return it;
}

} // namespace devserver
