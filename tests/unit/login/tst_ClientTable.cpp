/*
 * Deciphers the built-in client table with the values in force, then runs the identifier tool for
 * another pass phrase and IV and reads the header it writes. PXRCrypter takes its values from
 * InstallationSettings, so the second test moves between the two sets by storing values and
 * clearing them again, and the order of those steps decides which set a call uses.
 */
#include "login/ClientTable.h"

#include "platform/foundation/InstallationSettings.h"
#include "security/PXRCrypter.h"
#include "security/SecuritySettings.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The built-in client table's identifiers: enciphered by the build under its pass phrase and IV,
// they read under those values; a build for other values carries identifiers that read under
// those others.
class tst_ClientTable : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup() { m_sandbox.reset(); }

    void identifiersReadUnderTheBuildsValues_data();
    void identifiersReadUnderTheBuildsValues();
    void buildForOtherValues();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

namespace {

// Gives an empty string for a code that is not in the table.
QString encipheredId(const QString& code)
{
    for (const ClientTable::Row& row : ClientTable::rows()) {
        if (code == QLatin1String(row.code))
            return QLatin1String(row.clientId);
    }
    return {};
}

// The values stay in force for later deciphraData() calls until the settings are cleared.
void useValues(const QString& passPhrase, const QString& initVector)
{
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(QLatin1String(SecuritySettings::passPhraseKey), passPhrase);
    settings.setValue(QLatin1String(SecuritySettings::initVectorKey), initVector);
}

} // namespace

void tst_ClientTable::identifiersReadUnderTheBuildsValues_data()
{
    // The two clients the development back end serves, and one it does not.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("demo") << u"demo"_s << u"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"_s;
    QTest::newRow("brightmoor") << u"brightmoor"_s << u"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1002"_s;
    QTest::newRow("mirabel") << u"mirabel"_s << u"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1015"_s;
}

void tst_ClientTable::identifiersReadUnderTheBuildsValues()
{
    QFETCH(QString, code);
    QFETCH(QString, identifier);
    const QString enciphered = encipheredId(code);
    // Also stops an unknown code here, since encipheredId() would return an empty string.
    QCOMPARE(enciphered.size(), 64);
    QCOMPARE(PXRCrypter::deciphraData(enciphered), std::optional<QString>(identifier));
    // Every row reads.
    QCOMPARE(ClientTable::rows().size(), 15);
    for (const ClientTable::Row& row : ClientTable::rows())
        QVERIFY2(PXRCrypter::deciphraData(QLatin1String(row.clientId)), row.code);
}

void tst_ClientTable::buildForOtherValues()
{
    const QString passPhrase = u"Q7wErTy9Zx"_s;
    const QString initVector = u"00112233445566778899AABBCCDDEEFF"_s;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString header = dir.filePath(u"ClientIdentifiers.h"_s);
    QProcess tool;
    tool.start(QStringLiteral(KESTROVA_CLIENT_IDENTIFIER_TOOL),
               {QStringLiteral(KESTROVA_CLIENT_IDENTIFIER_LIST), header, passPhrase, initVector});
    // False as well when the tool could not be started, not only after 30 seconds. The exit code
    // below means something only after a normal exit.
    QVERIFY(tool.waitForFinished(30000));
    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
             tool.readAllStandardError().constData());

    QFile file(header);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The first group is the constant's name, used as the client code; the second is the
    // enciphered text.
    const QRegularExpression entry(u"inline constexpr char (\\w+)\\[\\] = \"([^\"]+)\";"_s);
    int entries = 0;
    for (const QRegularExpressionMatch& match : entry.globalMatch(text)) {
        ++entries;
        const QString code = match.captured(1);
        const QString other = match.captured(2);
        // Read before useValues(), while the build's own values still apply. Checking that it is
        // set keeps the comparison below from passing on two empty results.
        const std::optional<QString> identifier = PXRCrypter::deciphraData(encipheredId(code));
        QVERIFY2(identifier, qPrintable(code));
        QVERIFY2(other != encipheredId(code), qPrintable(code));
        // Under the other build's values its identifier is the same client's.
        useValues(passPhrase, initVector);
        QCOMPARE(PXRCrypter::deciphraData(other), identifier);
        // Under the wrong values deciphering may fail or yield other text; either is accepted, as
        // long as it is not the identifier.
        QVERIFY(PXRCrypter::deciphraData(encipheredId(code)) != identifier);
        // Brings the build's values back for the next entry, whose first step reads the table
        // under them.
        InstallationSettings::instance().clear();
    }
    // Without this count, a header in which the pattern matched nothing would pass unnoticed.
    QCOMPARE(entries, int(ClientTable::rows().size()));
}

QTEST_GUILESS_MAIN(tst_ClientTable)
#include "tst_ClientTable.moc"
