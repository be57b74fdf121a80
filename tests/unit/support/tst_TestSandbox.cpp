/*
 * Proves that keychain use inside a TestSandbox stays in the sandbox's own file and never reaches
 * the session bus. A listening socket takes the place of the bus for the whole run: initTestCase()
 * points the environment at it, and the tests then use the keychain through ServiceRequest and
 * KeychainItemWrapper. After each row the connection count must still be zero. A last test builds
 * two sandboxes in turn to show that the second starts without the first one's item.
 */
#include "support/TestSandbox.h"

#include "net/ServiceRequest.h"
#include "platform/foundation/Paths.h"
#include "platform/security/KeychainKeys.h"
#include "security/KeychainItemWrapper.h"
#include "security/KeychainStoreProvider.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands where the account's session bus would be: counts every connection and closes it at
// once, so a client that tried would fail fast instead of waiting for an answer.
class WatchedSessionBus
{
public:
    // The thread starts only once bind and listen have succeeded. On failure the object still
    // exists with isListening() false, and initTestCase() stops the run there; otherwise a count
    // of zero would prove nothing.
    explicit WatchedSessionBus(const QString& path)
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        qstrncpy(address.sun_path, encoded.constData(), sizeof address.sun_path);
        m_listening =
            m_socket >= 0 &&
            ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_socket, 8) == 0;
        if (m_listening)
            m_thread = std::thread([this] { serve(); });
    }
    // The order matters: the flag ends the loop, the join waits for it, and only then is the
    // socket closed, because serve() uses the descriptor until it returns. The wait is short, as
    // poll wakes at least every 20 ms.
    ~WatchedSessionBus()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    WatchedSessionBus(const WatchedSessionBus&) = delete;
    WatchedSessionBus& operator=(const WatchedSessionBus&) = delete;

    bool isListening() const { return m_listening; }
    int connections() const { return m_connections; }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd entry{m_socket, POLLIN, 0};
            // The time limit lets the loop look at m_stop again when nobody connects. Zero
            // (time-out) and a negative result (error) both go round once more, so accept is
            // called only after poll has reported something.
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client >= 0) {
                // Counted before the close, so a client that sees its connection end has already
                // been counted.
                ++m_connections;
                ::close(client);
            }
        }
    }

    int m_socket = -1;
    bool m_listening = false;
    // Written by the test's thread and read by the serving one, while m_connections goes the other
    // way; hence both are atomic.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

} // namespace

// The sandbox's promise that no test reads or writes the keychain of the account running it:
// the keychain item lives in the sandbox's own sealed file, whatever the test does with it.
class tst_TestSandbox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void keychainIsTheSandboxFile_data();
    void keychainIsTheSandboxFile();
    void nothingCarriesOverToTheNextSandbox();

private:
    QTemporaryDir m_busFolder;
    std::unique_ptr<WatchedSessionBus> m_bus;
    QByteArray m_busAddress;
    QByteArray m_runtimeDir;
};

void tst_TestSandbox::initTestCase()
{
    QVERIFY(m_busFolder.isValid());
    m_bus = std::make_unique<WatchedSessionBus>(m_busFolder.filePath(u"bus"_s));
    QVERIFY(m_bus->isListening());
    // Saved before they are overwritten, so that cleanupTestCase() can put them back.
    m_busAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    m_runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    // Both ways a client finds the session bus lead to the watched one.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + QFile::encodeName(m_busFolder.path()) + "/bus");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_busFolder.path()));
}

void tst_TestSandbox::cleanupTestCase()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress);
    qputenv("XDG_RUNTIME_DIR", m_runtimeDir);
    m_bus.reset();
}

// Runs after every data row. The cookie provider is static state that would outlive a row, so it
// is cleared here, and the bus count is checked even when the test function returned early.
void tst_TestSandbox::cleanup()
{
    ServiceRequest::setCookieProvider(nullptr);
    QCOMPARE(m_bus->connections(), 0);
}

void tst_TestSandbox::keychainIsTheSandboxFile_data()
{
    QTest::addColumn<QString>("use");
    QTest::newRow("a web call's cookie without a cookie provider") << u"cookie"_s;
    QTest::newRow("a wrapper that writes and reads the item") << u"wrapper"_s;
    QTest::newRow("a test that forgets the choice") << u"forget"_s;
}

void tst_TestSandbox::keychainIsTheSandboxFile()
{
    QFETCH(QString, use);
    TestSandbox sandbox;
    const QString identifier = QLatin1String(KeychainItemWrapper::utilitiesIdentifier);

    if (use == "cookie"_L1) {
        ServiceRequest::setCookieProvider(nullptr);
        const NetworkRequest request = ServiceRequest::request(
            ServiceRequest::Variant::Json, u"https://127.0.0.1:1"_s, u"Services/GetUserById"_s);
        // The sandbox is new and nothing has been stored in it, so the cookie sent is empty.
        QCOMPARE(request.header("Cookie"), QByteArray());
    } else {
        // Drops the provider chosen so far; the same checks must then still end in the sandbox's
        // file.
        if (use == "forget"_L1)
            KeychainStoreProvider::reset();
        // One temporary wrapper writes and another reads, so the value has to travel through the
        // store and cannot come from a member of the same object.
        KeychainItemWrapper(identifier).setObject("sandbox-cookie"_ba, kSecAttrComment);
        QCOMPARE(KeychainItemWrapper(identifier).objectForKey(kSecAttrComment),
                 QVariant("sandbox-cookie"_ba));
        QCOMPARE(ServiceRequest::cookie(), u"sandbox-cookie"_s);
        const QFileInfo file(KeychainStoreProvider::sealedFilePath());
        QVERIFY(file.exists());
        // The slash closes the folder name: with a root of /tmp/a, a file in /tmp/ab would
        // otherwise pass as well.
        QVERIFY(file.absoluteFilePath().startsWith(QDir(sandbox.root()).absolutePath() + u'/'));
    }
    QCOMPARE(KeychainStoreProvider::shared()->name(), u"sealed file"_s);
    QCOMPARE(m_bus->connections(), 0);
}

void tst_TestSandbox::nothingCarriesOverToTheNextSandbox()
{
    const QString identifier = QLatin1String(KeychainItemWrapper::utilitiesIdentifier);
    {
        // The inner block ends the first sandbox before the second is built; the two never
        // overlap.
        TestSandbox first;
        KeychainItemWrapper(identifier).setObject("first-cookie"_ba, kSecAttrComment);
        QCOMPARE(ServiceRequest::cookie(), u"first-cookie"_s);
    }
    TestSandbox second;
    QCOMPARE(ServiceRequest::cookie(), QString());
    // Checked after the cookie was read, so it also shows that reading an absent item does not
    // create the file.
    QVERIFY(!QFileInfo::exists(KeychainStoreProvider::sealedFilePath()));
}

QTEST_GUILESS_MAIN(tst_TestSandbox)
#include "tst_TestSandbox.moc"
