/*
 * Checks CertificateHostName::matches() against real certificates, without any network connection.
 * initTestCase() generates them once, matches_data() pairs a certificate name with a host and the
 * expected answer, and matches() loads the PEM file for each row and compares.
 */
#include "platform/net/CertificateHostName.h"

#include "TestCertificates.h"

#include <QFile>
#include <QSslCertificate>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Which hosts a certificate stands for: its DNS and IP alternative names alone, once it has any.
class tst_CertificateHostName : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void matches_data();
    void matches();

private:
    QSslCertificate certificate(const QString& name) const;

    // Owns the temporary folder with the PEM files, so it has to live through all rows.
    std::unique_ptr<TestCertificates> m_certificates;
};

void tst_CertificateHostName::initTestCase()
{
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->error()));
    // These are signed by the "ca" that the constructor made, so the validity check above must
    // come first.
    const QString ca = u"ca"_s;
    QVERIFY(m_certificates->makeServer(u"wildcard"_s, ca, u"DNS:*.example.test"_s,
                                       u"www.example.test"_s));
    QVERIFY(m_certificates->makeServer(u"partialWildcard"_s, ca, u"DNS:w*.example.test"_s));
    QVERIFY(m_certificates->makeServer(u"topWildcard"_s, ca, u"DNS:*.test"_s));
    QVERIFY(m_certificates->makeServer(u"ipv6"_s, ca, u"IP:::1,DNS:Host.Example.Test"_s));
    QVERIFY(m_certificates->makeServer(u"emailOnly"_s, ca, u"email:rep@example.test"_s,
                                       u"127.0.0.1"_s));
}

// Gives a null certificate when the file cannot be read. matches() rejects that first, since
// otherwise a row expecting false could pass without testing anything.
QSslCertificate tst_CertificateHostName::certificate(const QString& name) const
{
    QFile file(m_certificates->certificateFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return QSslCertificate();
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

void tst_CertificateHostName::matches_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("matches");
    QTest::newRow("IP entry") << u"loopback"_s << u"127.0.0.1"_s << true;
    QTest::newRow("DNS entry") << u"loopback"_s << u"localhost"_s << true;
    QTest::newRow("DNS entry, other case, final dot") << u"loopback"_s << u"LocalHost."_s << true;
    QTest::newRow("another IP address") << u"loopback"_s << u"127.0.0.2"_s << false;
    QTest::newRow("common name only names the host")
        << u"elsewhereCnIp"_s << u"127.0.0.1"_s << false;
    QTest::newRow("an IP address is no DNS entry") << u"ipAsName"_s << u"127.0.0.1"_s << false;
    QTest::newRow("wildcard: one label") << u"wildcard"_s << u"www.example.test"_s << true;
    // The star stands for one label: it would have to cover "a.b" here, and nothing at all in the
    // next row.
    QTest::newRow("wildcard: not two labels") << u"wildcard"_s << u"a.b.example.test"_s << false;
    QTest::newRow("wildcard: not the bare name") << u"wildcard"_s << u"example.test"_s << false;
    QTest::newRow("partial wildcard refused")
        << u"partialWildcard"_s << u"www.example.test"_s << false;
    // By labels alone *.test would fit example.test; the row expects a refusal because the star
    // sits directly under a top-level name.
    QTest::newRow("wildcard over a top-level name refused")
        << u"topWildcard"_s << u"example.test"_s << false;
    // The entry was written as "IP:::1", which is the prefix "IP:" followed by the address ::1.
    QTest::newRow("IPv6 entry") << u"ipv6"_s << u"::1"_s << true;
    QTest::newRow("IPv6 entry, bracketed host") << u"ipv6"_s << u"[::1]"_s << true;
    QTest::newRow("DNS entry in other case") << u"ipv6"_s << u"host.example.test"_s << true;
    // Without DNS or IP entries the system's own check (common name) decides.
    QTest::newRow("no host entries") << u"emailOnly"_s << u"127.0.0.1"_s << true;
}

void tst_CertificateHostName::matches()
{
    QFETCH(QString, certificate);
    QFETCH(QString, host);
    QFETCH(bool, matches);
    // The fetched variables hide the member functions of the same names, hence this-> here and the
    // class name in the comparison below.
    const QSslCertificate leaf = this->certificate(certificate);
    QVERIFY(!leaf.isNull());
    QCOMPARE(CertificateHostName::matches(leaf, host), matches);
}

QTEST_GUILESS_MAIN(tst_CertificateHostName)
#include "tst_CertificateHostName.moc"
