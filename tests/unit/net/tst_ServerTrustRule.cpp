/*
 * Exercises two halves of the server certificate rule: the decision on a leaf certificate, given
 * the environment name and the pinned certificate, and the loading of that pinned certificate from
 * a configured path. Both work on DER bytes, so the test files are brought into that form before
 * they are compared.
 */
#include "net/ServerTrust.h"
#include "platform/foundation/InstallationSettings.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <QSslCertificate>
#include <QTest>

#include <memory>

// The rule's decision for a leaf that passed the system's evaluation, and the reading of the
// pinned certificate from the installation settings.
class ServerTrustRuleTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup() { m_sandbox.reset(); }

    void leafDecision_data();
    void leafDecision();
    void pinnedCertificateFile_data();
    void pinnedCertificateFile();

private:
    static QByteArray der(const QString& pemFile);
    std::unique_ptr<TestSandbox> m_sandbox;
};

// Returns an empty array when the file cannot be opened or holds no certificate, so callers have
// to check before using the bytes.
QByteArray ServerTrustRuleTest::der(const QString& pemFile)
{
    QFile file(TestSandbox::dataPath(pemFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QSslCertificate(file.readAll(), QSsl::Pem).toDer();
}

void ServerTrustRuleTest::leafDecision_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("leafIsPinned");
    QTest::addColumn<bool>("pinInstalled");
    QTest::addColumn<bool>("accepted");
    // Exactly "qa" and "www" accept a leaf that differs from the pinned one. The match is strict
    // about case and blanks, so "QA" and "qa " need the pinned leaf.
    QTest::newRow("qa, other leaf") << QStringLiteral("qa") << false << true << true;
    QTest::newRow("www, other leaf") << QStringLiteral("www") << false << true << true;
    // With "www" the outcome does not depend on a pin being installed.
    QTest::newRow("www, no pin installed") << QStringLiteral("www") << false << false << true;
    QTest::newRow("QA, other leaf") << QStringLiteral("QA") << false << true << false;
    QTest::newRow("WWW, other leaf") << QStringLiteral("WWW") << false << true << false;
    QTest::newRow("qa with a blank, other leaf") << QStringLiteral("qa ") << false << true << false;
    QTest::newRow("QA, pinned leaf") << QStringLiteral("QA") << true << true << true;
    QTest::newRow("empty, pinned leaf") << QString() << true << true << true;
    // With no pin there is nothing the leaf could equal, so an environment outside the two exact
    // names refuses it.
    QTest::newRow("QA, no pin installed") << QStringLiteral("QA") << false << false << false;
}

void ServerTrustRuleTest::leafDecision()
{
    QFETCH(QString, environment);
    QFETCH(bool, leafIsPinned);
    QFETCH(bool, pinInstalled);
    QFETCH(bool, accepted);
    const QByteArray pinned = der(QStringLiteral("net/pinned.pem"));
    const QByteArray leaf = leafIsPinned ? pinned : der(QStringLiteral("net/other.pem"));
    // Two unreadable files would both be empty and compare as equal, which could make a row pass
    // for the wrong reason.
    QVERIFY(!pinned.isEmpty() && !leaf.isEmpty());
    QCOMPARE(ServerTrust::acceptsLeaf(leaf, environment, pinInstalled ? pinned : QByteArray()),
             accepted);
}

void ServerTrustRuleTest::pinnedCertificateFile_data()
{
    QTest::addColumn<QString>("file"); // under tests/data; empty: a missing file
    QTest::addColumn<bool>("found");
    // The file's encoding does not matter: both forms have to yield the same DER bytes.
    QTest::newRow("DER") << QStringLiteral("net/pinned.der") << true;
    QTest::newRow("PEM") << QStringLiteral("net/pinned.pem") << true;
    QTest::newRow("missing file") << QString() << false;
}

void ServerTrustRuleTest::pinnedCertificateFile()
{
    QFETCH(QString, file);
    QFETCH(bool, found);
    const QString path = file.isEmpty() ? m_sandbox->root() + QStringLiteral("/none.cer")
                                        : TestSandbox::dataPath(file);
    InstallationSettings::instance().setValue(QLatin1String(ServerTrust::pinnedCertificateKey),
                                              path);
    // Has to be announced before the call that logs. It also makes the warning compulsory, as Qt
    // Test fails the row if no message matching "pinned" appears.
    if (!found)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pinned")));
    // A file that cannot be found gives empty bytes, the same value acceptsLeaf receives above for
    // "no pin installed".
    QCOMPARE(ServerTrust::pinnedCertificateDer(),
             found ? der(QStringLiteral("net/pinned.pem")) : QByteArray());
}

QTEST_APPLESS_MAIN(ServerTrustRuleTest)
#include "tst_ServerTrustRule.moc"
