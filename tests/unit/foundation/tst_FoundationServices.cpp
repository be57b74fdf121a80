/*
 * Checks the small services the application rests on: stored defaults, notifications, calls to the
 * main thread, the settings file, text folding and translation. Each test gets a new TestSandbox
 * before it starts and drops it afterwards. UserDefaults, InstallationSettings and Localization
 * are reached as shared objects or static functions, so a test sets up what it reads, while the
 * notification tests use a centre of their own.
 */
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextFolding.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

#include <memory>

class tst_FoundationServices : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The first check on the defaults depends on a store
    // that does not hold the key yet.
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup() { m_sandbox.reset(); }

    void userDefaultsKeepEmptyApartFromAbsent();
    void userDefaultsSurviveReopen();
    void notificationsInRegistrationOrder();
    void notificationObserverGoneWithItsObject();
    void syncOnMainFromWorker();
    void installationSettingsFromFile();
    void folding_data();
    void folding();
    void localization_data();
    void localization();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

// A stored empty text is a value, and only removal makes the key absent. Callers can therefore
// tell "set to nothing" from "never set" by has_value.
void tst_FoundationServices::userDefaultsKeepEmptyApartFromAbsent()
{
    UserDefaults& defaults = UserDefaults::standard();
    QVERIFY(!defaults.string(QStringLiteral("k")).has_value());
    defaults.setString(QStringLiteral("k"), QString());
    QVERIFY(defaults.string(QStringLiteral("k")).has_value());
    // QString compares null and empty as equal, so this does not promise that a null text comes
    // back null.
    QCOMPARE(*defaults.string(QStringLiteral("k")), QString());
    defaults.removeObject(QStringLiteral("k"));
    QVERIFY(!defaults.contains(QStringLiteral("k")));
}

void tst_FoundationServices::userDefaultsSurviveReopen()
{
    UserDefaults& defaults = UserDefaults::standard();
    const QDateTime stamp =
        QDateTime::fromString(QStringLiteral("2026-12-18T10:00:00Z"), Qt::ISODate);
    defaults.setObject(QStringLiteral("LAST_USED"), stamp);
    // The accented key and the comma in the value are what a settings file format could easily
    // spoil.
    defaults.setString(QStringLiteral("PXŘ_accent"), QStringLiteral("é, with comma"));
    // The values must be on disk before the reopen below, which reads them back from the file.
    QVERIFY(defaults.synchronize());
    const QString path = defaults.filePath();
    defaults.setFilePath(path); // reopen from disk
    QCOMPARE(defaults.date(QStringLiteral("LAST_USED")).value(), stamp);
    QCOMPARE(defaults.string(QStringLiteral("PXŘ_accent")).value(),
             QStringLiteral("é, with comma"));
    QVERIFY(defaults.allKeys().contains(QStringLiteral("PXŘ_accent")));
    // Neither the group nor others may read the file. The mask leaves the owner's permissions out
    // of the comparison.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

// Observers are called in the order they were added; b is added before a so that the order of
// names cannot pass for it. A null sender at registration means any sender.
void tst_FoundationServices::notificationsInRegistrationOrder()
{
    NotificationCenter center;
    QObject a, b, c;
    QStringList calls;
    // Only the address of this variable matters, as the identity of a sender.
    int sender = 0;
    center.addObserver(&b, QStringLiteral("n"), nullptr,
                       [&](const Notification&) { calls << QStringLiteral("b"); });
    center.addObserver(&a, QStringLiteral("n"), &sender,
                       [&](const Notification&) { calls << QStringLiteral("a"); });
    center.addObserver(&c, QStringLiteral("other"), nullptr,
                       [&](const Notification&) { calls << QStringLiteral("c"); });
    // Reaches b, then a. The second post has no sender and reaches b alone, which makes b, a, b; c
    // listens for another name and is not called.
    center.post(QStringLiteral("n"), &sender);
    center.post(QStringLiteral("n"), nullptr); // a observes only its sender
    QCOMPARE(calls, (QStringList{u"b"_s, u"a"_s, u"b"_s}));
}

// Deleting the observer is enough to end its registration. Otherwise the post would run a callback
// for an object that is gone.
void tst_FoundationServices::notificationObserverGoneWithItsObject()
{
    NotificationCenter center;
    int calls = 0;
    auto* observer = new QObject;
    center.addObserver(observer, QStringLiteral("n"), nullptr,
                       [&](const Notification&) { ++calls; });
    delete observer;
    center.post(QStringLiteral("n"));
    QCOMPARE(calls, 0);
    QCOMPARE(center.observerCount(QStringLiteral("n")), 0);
}

void tst_FoundationServices::syncOnMainFromWorker()
{
    QThread* ranOn = nullptr;
    bool returnedAfter = false;
    // The worker hands a function to the main thread and must not go on until it has run. ranOn
    // records where it ran.
    QThread* worker = QThread::create([&] {
        MainQueue::syncOnMain([&] { ranOn = QThread::currentThread(); });
        // True only if the function had already run when syncOnMain returned; a call that merely
        // queued it could leave ranOn null here.
        returnedAfter = ranOn != nullptr;
    });
    worker->start();
    // Keeps the main thread's event loop turning while it waits. A blocking worker->wait() would
    // deadlock, with each thread waiting for the other.
    QTRY_VERIFY(worker->isFinished());
    delete worker;
    QCOMPARE(ranOn, QCoreApplication::instance()->thread());
    QVERIFY(returnedAfter);
    // On the main thread it is a direct call.
    bool direct = false;
    // Queuing the function and waiting for it here would never end, as this thread would have to
    // run it itself.
    MainQueue::syncOnMain([&] { direct = true; });
    QVERIFY(direct);
}

// Finds the file through the command line, loads it, and reads values by "section/key". Both ways
// of giving the option are covered, "--config path" and "--config=path".
void tst_FoundationServices::installationSettingsFromFile()
{
    const QString path = QDir(m_sandbox->root()).filePath(QStringLiteral("kestrova.conf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[bundle]\nPXREnvironment=www\n[net]\nbaseUrl=https://a.example/x, y\n");
    // Closing writes out QFile's buffer, so that load sees the whole text.
    file.close();
    InstallationSettings& settings = InstallationSettings::instance();
    settings.load(InstallationSettings::pathFromArguments({u"kestrova"_s, u"--config"_s, path}));
    QCOMPARE(settings.text(QStringLiteral("bundle/PXREnvironment")), QStringLiteral("www"));
    // The blank after an unquoted comma is lost: "x, y" in the file reads as "x,y".
    QCOMPARE(settings.text(QStringLiteral("net/baseUrl")), QStringLiteral("https://a.example/x,y"));
    QCOMPARE(InstallationSettings::pathFromArguments({u"k"_s, u"--config=/x.conf"_s}),
             QStringLiteral("/x.conf"));
}

// Case and accents are ignored but the order of characters is not: Ř matches R, while PX_R fails
// against PXR_ at its third character.
void tst_FoundationServices::folding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("begins");
    QTest::newRow("case") << QStringLiteral("pxr_a") << QStringLiteral("PXR_") << true;
    QTest::newRow("diacritic") << QStringLiteral("PXŘ_a") << QStringLiteral("PXR_") << true;
    QTest::newRow("accented name") << QStringLiteral("Hélène") << QStringLiteral("hele") << true;
    QTest::newRow("no match") << QStringLiteral("PX_R") << QStringLiteral("PXR_") << false;
}

void tst_FoundationServices::folding()
{
    QFETCH(QString, text);
    QFETCH(QString, prefix);
    QFETCH(bool, begins);
    QCOMPARE(TextFolding::beginsWith(
                 text, prefix, TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive),
             begins);
}

// English texts serve as their own keys, so a language without a table, or a table without the
// entry, shows the key itself.
void tst_FoundationServices::localization_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("English is the key")
        << QStringList{u"en-CA"_s} << u"Idle Session"_s << u"Idle Session"_s;
    QTest::newRow("French from the table")
        << QStringList{u"fr-CA"_s, u"en"_s} << u"Idle Session"_s << u"Session inactive"_s;
    QTest::newRow("French without an entry: the key")
        << QStringList{u"fr"_s} << u"No such text"_s << u"No such text"_s;
    QTest::newRow("another language: the key")
        << QStringList{u"de-DE"_s} << u"Idle Session"_s << u"Idle Session"_s;
}

void tst_FoundationServices::localization()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, key);
    QFETCH(QString, text);
    Localization::setPreferredLanguages(languages);
    QCOMPARE(localized(key), text);
    // The language code is the part before the region, "fr" for "fr-CA". Taking two characters
    // works because the rows use two-letter codes only.
    QCOMPARE(Localization::firstLanguageCode(), languages.first().left(2));
}

// No window is needed, but the main-thread test does need the application object and its event
// loop.
QTEST_GUILESS_MAIN(tst_FoundationServices)
#include "tst_FoundationServices.moc"
