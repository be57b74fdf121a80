#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>

#include <optional>

namespace devserver {

// The signed-in sessions. A sign-in makes a session known by two cookies, "ASP.NET_SessionId"
// and ".ASPXAUTH"; a request belongs to a session when its Cookie header carries both values of
// one live session. Sessions end by log-off, by age, or when the control port expires them.
class SessionStore
{
public:
    struct Session
    {
        QByteArray sessionId;
        QByteArray authToken;
        QString userName;
        QString clientId;
        QElapsedTimer age;
        bool expired = false;
    };

    static constexpr QByteArrayView kSessionCookie{"ASP.NET_SessionId"};
    static constexpr QByteArrayView kAuthCookie{".ASPXAUTH"};

    explicit SessionStore(int lifetimeSeconds);

    const Session& create(const QString& userName, const QString& clientId);
    // The live session the Cookie header names, if any.
    std::optional<Session> find(const QByteArray& cookieHeader) const;
    // Ends the session the Cookie header names; false when it names none.
    bool end(const QByteArray& cookieHeader);
    int expireAll();
    void clear();
    int liveCount() const;

    // The two Set-Cookie values of a session, session cookie first.
    static QList<QByteArray> setCookieValues(const Session& session);

private:
    bool isLive(const Session& session) const;
    QHash<QByteArray, Session>::const_iterator lookup(const QByteArray& cookieHeader) const;

    int m_lifetimeSeconds;
    QHash<QByteArray, Session> m_sessions; // by session id
};

} // namespace devserver
