/*
 * Checks how the installation setting and the absence of a session bus decide which store is used,
 * and what is logged about it. init hides the bus, clears the provider's earlier choice and
 * installs a message handler that gathers the log lines; a test then sets the setting, calls
 * shared() and compares store name and lines. The order matters, since the first shared() call
 * fixes the choice until reset().
 */
#include "security/KeychainStoreProvider.h"
#include "platform/foundation/InstallationSettings.h"
#include "security/SecuritySettings.h"
#include "support/TestSandbox.h"

#include <QMutex>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The one-time choice of where the keychain item lives, and its single log line.
class KeychainStoreProviderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choice_data();
    void choice();
    void choiceIsMadeAndLoggedOnce();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
    // The environment belongs to the whole process, so the values found are kept here for cleanup
    // to put back.
    QByteArray m_busAddress;
    QByteArray m_runtimeDir;
};

namespace {
QMutex g_linesLock;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;

// Takes the lines of one logging category and keeps them from the normal output. Other messages go
// on to the handler that was active before, so Qt Test still sees them. The lock allows for
// messages from other threads.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qstrcmp(context.category, "kestrova.security") == 0) {
        QMutexLocker locker(&g_linesLock);
        g_lines.append(message);
        return;
    }
    g_previous(type, context, message);
}

QStringList lines()
{
    QMutexLocker locker(&g_linesLock);
    return g_lines;
}
} // namespace

void KeychainStoreProviderTest::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // No session bus here, so automatic choice must end at the sealed file.
    m_busAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    m_runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Bus libraries also look for a socket named "bus" in this folder, so clearing the address
    // alone could still lead to a real session bus.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_sandbox->root()));
    KeychainStoreProvider::reset();
    // Needs no lock, as the collecting handler is installed only on the next line.
    g_lines.clear();
    g_previous = qInstallMessageHandler(collect);
}

void KeychainStoreProviderTest::cleanup()
{
    // Goes first, so that messages from the steps below reach the normal handler again.
    qInstallMessageHandler(g_previous);
    KeychainStoreProvider::reset();
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress);
    qputenv("XDG_RUNTIME_DIR", m_runtimeDir);
    m_sandbox.reset();
}

void KeychainStoreProviderTest::choice_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("store");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("unset")
        << QString() << u"sealed file"_s
        << QStringList{u"Keychain item store: sealed file (no Secret Service answered)."_s};
    QTest::newRow("auto")
        << u"auto"_s << u"sealed file"_s
        << QStringList{u"Keychain item store: sealed file (no Secret Service answered)."_s};
    QTest::newRow("file") << u"file"_s << u"sealed file"_s
                          << QStringList{
                                 u"Keychain item store: sealed file (set by the installation)."_s};
    // Spaces and capitals are ignored. An explicit choice is followed although no bus can be
    // reached here, without falling back to the file.
    QTest::newRow("secret-service, in any case")
        << u" Secret-Service "_s << u"Secret Service"_s
        << QStringList{u"Keychain item store: Secret Service (set by the installation)."_s};
    // Two lines in this order: the complaint, then the result of the automatic choice.
    QTest::newRow("unknown")
        << u"kwallet"_s << u"sealed file"_s
        << QStringList{u"Unknown value of keychain/backend (expected auto, "
                       u"secret-service or file); choosing automatically."_s,
                       u"Keychain item store: sealed file (no Secret Service answered)."_s};
}

void KeychainStoreProviderTest::choice()
{
    QFETCH(QString, setting);
    QFETCH(QString, store);
    QFETCH(QStringList, log);
    // The sandbox sets the sealed file; "unset" is an installation without the setting.
    const QString key = QLatin1String(SecuritySettings::keychainBackendKey);
    // A null string stands for "no setting", so the key is removed; storing an empty value would
    // be a different case.
    if (setting.isNull())
        InstallationSettings::instance().remove(key);
    else
        InstallationSettings::instance().setValue(key, setting);
    QCOMPARE(KeychainStoreProvider::shared()->name(), store);
    QCOMPARE(lines(), log);
}

void KeychainStoreProviderTest::choiceIsMadeAndLoggedOnce()
{
    const auto first = KeychainStoreProvider::shared();
    InstallationSettings::instance().setValue(QLatin1String(SecuritySettings::keychainBackendKey),
                                              u"secret-service"_s);
    // The same store object comes back although the setting has changed, and no second line is
    // logged.
    QCOMPARE(KeychainStoreProvider::shared(), first);
    QCOMPARE(lines().size(), 1);
}

QTEST_GUILESS_MAIN(KeychainStoreProviderTest)
#include "KeychainStoreProviderTest.moc"
