#include "platform/foundation/Paths.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "security/DataFileContainer.h"
#include "security/PXRCrypter.h"
#include "security/SecuritySettings.h"
#include "store/HealthCareProfessional.h"
#include "store/StoreStack.h"
#include "support/DevServerProcess.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifndef KESTROVA_TEST_SECRET_SERVICE
#error "KESTROVA_TEST_SECRET_SERVICE must be 0 or 1"
#endif

using namespace Qt::StringLiterals;

// One working day of a real application process with planted values: repa1 signs in with
// remember-me, loads, sends an order online, saves one offline and a draft, synchronises and
// logs off. Then every file under its folders, its temporary folder and home folder (settings
// included), and everything the application and the back end printed, are searched. The
// password, its enciphered form and the back end's cookie values appear nowhere in clear (the
// keychain holds them: the Secret Service, or the sealed file, encrypted); the values of the
// HCP the orders went to (name, e-mail, postal code) appear only in the SQLite store.
class tst_SecretsAndPersonalData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void workingDay();

private:
    struct Needle
    {
        QString what;
        QString value;
        bool storeAllowed; // may stand in the SQLite store
    };
    // Where a value stands in clear: file paths relative to the root, or output names.
    static QStringList findings(const QMap<QString, QByteArray>& places, const QString& value);

    std::unique_ptr<DevServerProcess> m_server;
};

namespace {
const QString g_user = u"repa1"_s;
const QString g_password = u"Demo-repa1"_s;

// The forms a text can take in a file: UTF-8, Latin-1, UTF-16 (either order).
QList<QByteArray> encodings(const QString& value)
{
    QList<QByteArray> forms{value.toUtf8()};
    const QByteArray latin = value.toLatin1();
    if (!forms.contains(latin))
        forms.append(latin);
    QByteArray little;
    QByteArray big;
    for (const QChar c : value) {
        little.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    forms.append(little);
    forms.append(big);
    return forms;
}

bool isStoreFile(const QString& path)
{
    return QFileInfo(path).fileName().startsWith(StoreStack::storeFileName());
}
} // namespace

void tst_SecretsAndPersonalData::initTestCase()
{
    if (KESTROVA_TEST_SECRET_SERVICE && !TestSandbox::hasPrivateSecretService())
        QSKIP("needs the private Secret Service of run-with-keyring.sh");
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void tst_SecretsAndPersonalData::cleanupTestCase()
{
    Paths::setRoot(QString());
    if (m_server)
        QVERIFY(m_server->stop());
}

QStringList tst_SecretsAndPersonalData::findings(const QMap<QString, QByteArray>& places,
                                                 const QString& value)
{
    QStringList found;
    const QList<QByteArray> forms = encodings(value);
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        for (const QByteArray& form : forms) {
            if (it.value().contains(form)) {
                found.append(it.key());
                break;
            }
        }
    }
    return found;
}

void tst_SecretsAndPersonalData::workingDay()
{
    QTemporaryDir root;
    const QString home = root.filePath(u"kestrova"_s);
    const QString temporary = root.filePath(u"tmp"_s);
    const QString userHome = root.filePath(u"home"_s);
    for (const QString& folder : {home, temporary, userHome})
        QVERIFY(QDir().mkpath(folder));

    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Everything the application logs, at every level.
    environment.insert(u"QT_LOGGING_RULES"_s, u"kestrova.*=true"_s);
    environment.insert(u"KESTROVA_HOME"_s, home);
    environment.insert(u"TMPDIR"_s, temporary);
    environment.insert(u"HOME"_s, userHome);
    environment.insert(u"XDG_CONFIG_HOME"_s, userHome + u"/.config"_s);
    environment.insert(u"XDG_DATA_HOME"_s, userHome + u"/.local/share"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, userHome + u"/.cache"_s);
    environment.remove(u"KESTROVA_CONFIG"_s);
    if (!KESTROVA_TEST_SECRET_SERVICE)
        environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s); // no Secret Service to be found
    driver.setProcessEnvironment(environment);
    driver.start(QStringLiteral(SECRETS_DRIVER),
                 {m_server->baseUrl().toString(), m_server->caFile(), u"auto"_s});
    QVERIFY(driver.waitForFinished(240000));
    const QByteArray output = driver.readAllStandardOutput();
    const QByteArray errors = driver.readAllStandardError();
    QVERIFY2(output.trimmed().endsWith("DONE"),
             QByteArray(output + errors.right(3000)).constData());

    // The planted values: the credentials, the cookies the back end set at the sign-in, and the
    // HCP the order went to (the first stored HCP).
    QList<Needle> needles{
        {u"password"_s, g_password, false},
        {u"enciphered password"_s, PXRCrypter::enciphraData(g_password).value(), false}};
    int signIns = 0;
    for (const QJsonValue& request : m_server->requests()) {
        const QJsonObject call = request.toObject();
        if (!call.value("path"_L1).toString().endsWith(u"Account/SignIn"_s))
            continue;
        ++signIns;
        for (const QJsonValue& cookie : call.value("setCookies"_L1).toArray()) {
            const QString text = cookie.toString();
            const QString value = text.section(u';', 0, 0).section(u'=', 1);
            QVERIFY(value.size() >= 16);
            needles.append({u"cookie "_s + text.section(u'=', 0, 0), value, false});
        }
    }
    QCOMPARE(signIns, 1);
    QCOMPARE(needles.size(), 4);
    Paths::setRoot(home);
    {
        StoreStack stack;
        const QList<ManagedObject> hcps = stack.managedObjectContext()->executeFetchRequest(
            FetchRequest(HealthCareProfessional::entityName()));
        QVERIFY(!hcps.isEmpty());
        const ManagedObject& hcp = hcps.first();
        for (const char* key : {"firstname", "lastname", "email", "postal"}) {
            const QString value = hcp.value(QLatin1String(key)).toString();
            QVERIFY2(value.size() >= 4, key);
            needles.append({u"HCP "_s + QLatin1String(key), value, true});
        }
    }

    // Every file the run left, and what it printed.
    QMap<QString, QByteArray> places;
    QDirIterator files(root.path(), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        places.insert(path.mid(root.path().size() + 1), file.readAll());
    }
    QVERIFY(places.size() > 5);
    places.insert(u"(application output)"_s, output);
    places.insert(u"(application log)"_s, errors);
    places.insert(u"(back end log)"_s, m_server->log());
    QVERIFY(errors.contains("kestrova."));

    for (const Needle& needle : std::as_const(needles)) {
        QStringList found = findings(places, needle.value);
        if (needle.storeAllowed) {
            // The search finds them where they belong, and nowhere else.
            const qsizetype inStore = found.removeIf(isStoreFile);
            QVERIFY2(inStore > 0, qPrintable(needle.what + u" not found in the store"_s));
        }
        QVERIFY2(found.isEmpty(),
                 qPrintable(needle.what + u" in clear in: "_s + found.join(u", "_s)));
    }

    // The keychain holds the cookie and the remembered password: the sealed file encrypted, or
    // else the Secret Service and no file at all.
    const QString sealed = QDir(Paths::privateDataDirectory()).filePath(u"keychain.sealed"_s);
    if (KESTROVA_TEST_SECRET_SERVICE) {
        QVERIFY(!QFile::exists(sealed));
    } else {
        QFile file(sealed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> plain =
            DataFileContainer::decrypt(file.readAll(), SecuritySettings::storagePivot());
        QVERIFY(plain.has_value());
        // Inside it, the items' attributes and secrets (Base64) hold the cookie and the
        // enciphered password.
        QByteArray held;
        const auto collect = [&held](const QJsonValue& value, const auto& self) -> void {
            if (value.isObject()) {
                for (const QJsonValue& inner : value.toObject())
                    self(inner, self);
            } else if (value.isArray()) {
                for (const QJsonValue& inner : value.toArray())
                    self(inner, self);
            } else if (value.isString()) {
                const QByteArray text = value.toString().toUtf8();
                held += text + '\n' + QByteArray::fromBase64(text) + '\n';
            }
        };
        const QJsonDocument items = QJsonDocument::fromJson(*plain);
        QVERIFY(items.isArray());
        collect(items.array(), collect);
        for (const Needle& needle : std::as_const(needles)) {
            if (needle.what.startsWith(u"cookie"_s) || needle.what == u"enciphered password"_s)
                QVERIFY2(held.contains(needle.value.toUtf8()), qPrintable(needle.what));
        }
    }
    Paths::setRoot(QString());
}

QTEST_GUILESS_MAIN(tst_SecretsAndPersonalData)
#include "tst_SecretsAndPersonalData.moc"
