/*
 * Follows a keychain item through blank, added, updated and deleted states, counting the writes
 * that reach the store. The build flag picks the back end, and init puts one fresh store both in
 * m_store and in KeychainStoreProvider. Tests change the item through one wrapper and usually
 * check it through a new one, because a wrapper also answers from its own memory and can differ
 * from what is stored. writeCount and failingWrite belong to the store object, so the tests must
 * work on that same m_store.
 */
#include "security/KeychainItemWrapper.h"
#include "platform/security/KeychainKeys.h"
#include "platform/security/SecretServiceKeychainStore.h"
#include "security/DataFileContainer.h"
#include "security/KeychainStoreProvider.h"
#include "security/SecuritySettings.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <thread>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

#ifndef KESTROVA_TEST_SECRET_SERVICE
#error "build with KESTROVA_TEST_SECRET_SERVICE set to 0 (sealed file) or 1 (Secret Service)"
#endif

// The keychain item's read and write rules, run against one real back end: the sealed file, or
// the Secret Service of a throw-away GNOME keyring (see run-with-keyring.sh).
class KeychainItemWrapperTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void blankItemBeforeAnyWrite();
    void firstWriteAddsTheItem_data();
    void firstWriteAddsTheItem();
    void noWriteWithoutChange_data();
    void noWriteWithoutChange();
    void rememberSequenceKeepsTheComment();
    void resetDeletesTheStoredItem();
    void wrappersOnTwoThreadsLoseNothing();
    void failedWritesAreLoggedAndRetried();
    void itemsAreKeptApartByIdentifier();
#if KESTROVA_TEST_SECRET_SERVICE
    void automaticChoiceFindsTheSecretService();
#else
    void sealedFileIsPrivateAndSealed();
    void unreadableFileIsSetAside();
#endif

private:
    // Makes a new store object at each call, over the same keyring or file, so items written
    // through one are found through another while the counters stay separate.
    std::shared_ptr<KeychainItemStore> makeStore() const;
    // A new wrapper over m_store has no memory of earlier changes, so what it returns comes from
    // the store.
    std::unique_ptr<KeychainItemWrapper> wrapper() const;

    std::unique_ptr<TestSandbox> m_sandbox;
    std::shared_ptr<KeychainItemStore> m_store;
};

namespace {
const QString identifier = u"PXR_Utilities"_s;
// init removes the items of these two identifiers only. A test using a third must add its removal
// there, or the item stays in the keyring for later tests.
const QString otherIdentifier = u"PXR_Other"_s;

// Only the sealed file tests call this; without the attribute the other build would warn about an
// unused function.
[[maybe_unused]] int modeOf(const QString& path)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}
} // namespace

std::shared_ptr<KeychainItemStore> KeychainItemWrapperTest::makeStore() const
{
#if KESTROVA_TEST_SECRET_SERVICE
    return KeychainStoreProvider::makeSecretServiceStore();
#else
    return KeychainStoreProvider::makeSealedFileStore(KeychainStoreProvider::sealedFilePath());
#endif
}

std::unique_ptr<KeychainItemWrapper> KeychainItemWrapperTest::wrapper() const
{
    return std::make_unique<KeychainItemWrapper>(identifier, QString(), m_store);
}

// When this function fails, Qt Test runs none of the test functions, so the removals in init never
// reach a keyring outside the private bus.
void KeychainItemWrapperTest::initTestCase()
{
#if KESTROVA_TEST_SECRET_SERVICE
    // Checked before any call, so the account's own Secret Service is never asked.
    QVERIFY2(TestSandbox::hasPrivateSecretService(),
             "not on the private bus of run-with-keyring.sh (ctest starts the test through it)");
    QVERIFY2(SecretServiceKeychainStore::isAvailable(),
             "no Secret Service: run this test through run-with-keyring.sh (ctest does)");
#endif
}

void KeychainItemWrapperTest::init()
{
    m_sandbox = std::make_unique<TestSandbox>(KESTROVA_TEST_SECRET_SERVICE
                                                  ? TestSandbox::Keychain::PrivateSecretService
                                                  : TestSandbox::Keychain::SealedFile);
    // The keyring outlives a test; start every test without items.
    const auto cleaner = makeStore();
    cleaner->remove({{kSecAttrGeneric, identifier}});
    cleaner->remove({{kSecAttrGeneric, otherIdentifier}});
    // A second store, because a removal counts as a write: the tests expect writeCount to start at
    // 0.
    m_store = makeStore();
    // Wrappers built without a store argument get theirs from the provider, so it must hand out
    // the same counted store.
    KeychainStoreProvider::reset(m_store);
}

// The provider and m_store both hold the store; both let go before the sandbox with its files is
// removed.
void KeychainItemWrapperTest::cleanup()
{
    KeychainStoreProvider::reset();
    m_store.reset();
    m_sandbox.reset();
}

void KeychainItemWrapperTest::blankItemBeforeAnyWrite()
{
    const auto item = KeychainItemWrapper::initWithIdentifier(identifier);
    // Before a write the comment has no value at all, whereas account and value data are present
    // but empty. Code that asks whether a comment was ever stored depends on this difference.
    QVERIFY(!item->objectForKey(kSecAttrComment).isValid());
    QCOMPARE(item->objectForKey(kSecAttrAccount), QVariant(QString()));
    QCOMPARE(item->objectForKey(kSecValueData), QVariant(QByteArray()));
    QCOMPARE(item->objectForKey(kSecAttrGeneric), QVariant(identifier));
    QCOMPARE(m_store->writeCount(), 0);
    // Creating a wrapper and reading from it must not add an item as a side effect.
    QCOMPARE(m_store->find({{kSecAttrGeneric, identifier}}).status,
             KeychainItemStore::Status::NotFound);
}

void KeychainItemWrapperTest::firstWriteAddsTheItem_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");
    const QByteArray cookie = "ASP.NET_SessionId=abc; path=/"_ba;
    QTest::newRow("comment, as at sign-in")
        << kSecAttrComment << QVariant(cookie) << QVariant(cookie);
    // Text given for the comment comes back as bytes after a reload, so readers of a stored
    // comment should expect a QByteArray.
    QTest::newRow("comment given as text")
        << kSecAttrComment << QVariant(QString::fromLatin1(cookie)) << QVariant(cookie);
    QTest::newRow("service") << kSecAttrService << QVariant(u"org.kestrova.app"_s)
                             << QVariant(u"org.kestrova.app"_s);
    // The first add always carries the placeholder; only a later update stores value data.
    QTest::newRow("value data first")
        << kSecValueData << QVariant("enciphered"_ba) << QVariant(QByteArray());
}

void KeychainItemWrapperTest::firstWriteAddsTheItem()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    wrapper()->setObject(value, key);
    // One setObject call on a blank item makes exactly one write, not an add followed by an
    // update.
    QCOMPARE(m_store->writeCount(), 1);

    const auto fresh = wrapper();
    QCOMPARE(fresh->objectForKey(key), stored);
    QCOMPARE(fresh->objectForKey(kSecAttrAccount), QVariant(QString()));
    QCOMPARE(fresh->objectForKey(kSecValueData), QVariant(QByteArray()));
    QCOMPARE(fresh->objectForKey(kSecAttrGeneric), QVariant(identifier));
    QCOMPARE(fresh->objectForKey(kSecAttrAccessible), QVariant(kSecAttrAccessibleAfterFirstUnlock));
    // Adding the item for the sake of another key must not bring an empty comment into being.
    if (key != kSecAttrComment)
        QVERIFY(!fresh->objectForKey(kSecAttrComment).isValid());
}

void KeychainItemWrapperTest::noWriteWithoutChange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");
    QTest::addColumn<bool>("writes");
    QTest::newRow("same account") << kSecAttrAccount << QVariant(u"user"_s) << QVariant(u"user"_s)
                                  << false;
    QTest::newRow("same comment") << kSecAttrComment << QVariant("c=1"_ba) << QVariant("c=1"_ba)
                                  << false;
    QTest::newRow("nil is ignored")
        << kSecAttrAccount << QVariant(u"user"_s) << QVariant() << false;
    QTest::newRow("other account")
        << kSecAttrAccount << QVariant(u"user"_s) << QVariant(u"user2"_s) << true;
    // The characters are equal, but a QString and a QByteArray count as different values, so this
    // writes although the stored bytes would be the same.
    QTest::newRow("text is not bytes")
        << kSecAttrComment << QVariant("c=1"_ba) << QVariant(u"c=1"_s) << true;
}

void KeychainItemWrapperTest::noWriteWithoutChange()
{
    QFETCH(QString, key);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);
    QFETCH(bool, writes);
    const auto item = wrapper();
    item->setObject(first, key);
    // Taken after the first value, whose write adds the item; only the second call is being
    // measured.
    const int before = m_store->writeCount();
    item->setObject(second, key);
    QCOMPARE(m_store->writeCount(), before + (writes ? 1 : 0));
    // An invalid value leaves the first one in place. In the text row the wrapper returns the
    // QString as given; the change to bytes shows only after a reload.
    QCOMPARE(item->objectForKey(key), second.isValid() ? second : first);
}

void KeychainItemWrapperTest::rememberSequenceKeepsTheComment()
{
    const QByteArray cookie = "session=42"_ba;
    wrapper()->setObject(cookie, kSecAttrComment);

    const int before = m_store->writeCount();
    // Loads the stored comment when it is created. The reset keeps that comment in memory, and the
    // add caused by the next setObject writes it back.
    const auto item = wrapper();
    item->resetKeychainItem();
    item->setObject(u"org.kestrova.app"_s, kSecAttrService);
    item->setObject(u"ZW5jaXBoZXJlZA=="_s, kSecAttrAccount);
    // Value data has to follow another key here. After the reset there is no stored item, and the
    // first add would store the empty placeholder in its place.
    item->setObject("cGFzc3dvcmQ="_ba, kSecValueData);
    // Delete, add (with the placeholder), then two updates.
    QCOMPARE(m_store->writeCount(), before + 4);

    const auto fresh = wrapper();
    QCOMPARE(fresh->objectForKey(kSecAttrService), QVariant(u"org.kestrova.app"_s));
    QCOMPARE(fresh->objectForKey(kSecAttrAccount), QVariant(u"ZW5jaXBoZXJlZA=="_s));
    QCOMPARE(fresh->objectForKey(kSecValueData), QVariant("cGFzc3dvcmQ="_ba));
    QCOMPARE(fresh->objectForKey(kSecAttrComment), QVariant(cookie));
    // The add also fills in label and description, so they read as empty text rather than as
    // missing.
    QCOMPARE(fresh->objectForKey(kSecAttrLabel), QVariant(QString()));
    QCOMPARE(fresh->objectForKey(kSecAttrDescription), QVariant(QString()));
}

void KeychainItemWrapperTest::resetDeletesTheStoredItem()
{
    wrapper()->setObject("c=1"_ba, kSecAttrComment);
    const auto item = wrapper();
    item->setObject(u"user"_s, kSecAttrAccount);
    item->resetKeychainItem();
    QCOMPARE(item->objectForKey(kSecAttrAccount), QVariant(QString()));
    // The comment now lives only in this wrapper's memory. The stored item is gone, so a new
    // wrapper sees none until this one writes again.
    QCOMPARE(item->objectForKey(kSecAttrComment), QVariant("c=1"_ba));
    QCOMPARE(m_store->find({{kSecAttrGeneric, identifier}}).status,
             KeychainItemStore::Status::NotFound);
    QVERIFY(!wrapper()->objectForKey(kSecAttrComment).isValid());
}

// Each thread loads the item, changes its own key and writes. If a write put back the other key as
// it was at loading, a late value write could turn c19 into an older comment.
void KeychainItemWrapperTest::wrappersOnTwoThreadsLoseNothing()
{
    // Must stay above 1: if the value thread comes first, its v0 goes into the add and is replaced
    // by the placeholder, so only later rounds store a value. The c19 and v19 below are rounds -
    // 1.
    constexpr int rounds = 20;
    // Each round makes a fresh wrapper, as every user of the item does, and changes one key.
    auto writer = [this](const QString& key, char prefix) {
        for (int i = 0; i < rounds; ++i) {
            KeychainItemWrapper item(identifier, QString(), m_store);
            item.setObject(QByteArray(prefix + QByteArray::number(i)), key);
        }
    };
    // Both threads only copy the m_store pointer and do not reassign it; they are joined before
    // the final check reads the item.
    std::thread comments(writer, kSecAttrComment, 'c');
    std::thread values(writer, kSecValueData, 'v');
    comments.join();
    values.join();

    const auto fresh = wrapper();
    QCOMPARE(fresh->objectForKey(kSecAttrComment), QVariant("c19"_ba));
    QCOMPARE(fresh->objectForKey(kSecValueData), QVariant("v19"_ba));
}

void KeychainItemWrapperTest::failedWritesAreLoggedAndRetried()
{
    const auto item = wrapper();
    // Fails the next write only. ignoreMessage has to come before the call that logs, and it fails
    // the test if the message does not arrive.
    m_store->failingWrite().failNth(1);
    QTest::ignoreMessage(QtWarningMsg, "Adding the keychain item failed: failed");
    item->setObject("c=1"_ba, kSecAttrComment);
    // The failed add leaves the new value in the wrapper while the store still has no item, so the
    // two disagree for now.
    QCOMPARE(item->objectForKey(kSecAttrComment), QVariant("c=1"_ba));
    QVERIFY(!wrapper()->objectForKey(kSecAttrComment).isValid());

    item->setObject(u"org.kestrova.app"_s, kSecAttrService);
    // Setting the service tries the add again and takes the pending comment along; neither has to
    // be set twice.
    QCOMPARE(wrapper()->objectForKey(kSecAttrComment), QVariant("c=1"_ba));

    m_store->failingWrite().failNth(1);
    QTest::ignoreMessage(QtWarningMsg, "Updating the keychain item failed: failed");
    item->setObject(u"user"_s, kSecAttrAccount);
    // The service update before this one succeeded, so an item exists, but its account is still
    // the empty text from the add.
    QCOMPARE(wrapper()->objectForKey(kSecAttrAccount), QVariant(QString()));
    // The change that failed goes with the next write.
    item->setObject("secret"_ba, kSecValueData);
    const auto fresh = wrapper();
    QCOMPARE(fresh->objectForKey(kSecAttrAccount), QVariant(u"user"_s));
    QCOMPARE(fresh->objectForKey(kSecValueData), QVariant("secret"_ba));
}

void KeychainItemWrapperTest::itemsAreKeptApartByIdentifier()
{
    wrapper()->setObject("c=1"_ba, kSecAttrComment);
    KeychainItemWrapper other(otherIdentifier, QString(), m_store);
    QVERIFY(!other.objectForKey(kSecAttrComment).isValid());
    other.setObject("c=2"_ba, kSecAttrComment);
    // The reset deletes by identifier, so the first item, with the same key filled, has to survive
    // it.
    other.resetKeychainItem();
    QCOMPARE(wrapper()->objectForKey(kSecAttrComment), QVariant("c=1"_ba));
}

#if KESTROVA_TEST_SECRET_SERVICE
void KeychainItemWrapperTest::automaticChoiceFindsTheSecretService()
{
    // Drops the store that init installed, so the next shared() call has to choose. The log line
    // is expected beforehand because the choice is made inside that call.
    KeychainStoreProvider::reset();
    QTest::ignoreMessage(QtInfoMsg, "Keychain item store: Secret Service.");
    const auto store = KeychainStoreProvider::shared();
    QCOMPARE(store->name(), u"Secret Service"_s);
    KeychainItemWrapper(identifier).setObject("c=3"_ba, kSecAttrComment);
    // Reads through m_store, a different store object from the chosen one, which shows that both
    // reach the same keyring.
    QCOMPARE(wrapper()->objectForKey(kSecAttrComment), QVariant("c=3"_ba));
}
#else
void KeychainItemWrapperTest::sealedFileIsPrivateAndSealed()
{
    const auto item = wrapper();
    item->setObject("cookie-value-1"_ba, kSecAttrComment);
    item->setObject(u"account-name-1"_s, kSecAttrAccount);
    const QString path = KeychainStoreProvider::sealedFilePath();
    QCOMPARE(modeOf(path), 0600);
    // The folder is private as well: others can neither list nor enter it.
    QCOMPARE(modeOf(QFileInfo(path).absolutePath()), 0700);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray sealed = file.readAll();
    QVERIFY(!sealed.contains("cookie-value-1"));
    QVERIFY(!sealed.contains("account-name-1"));
    // The sealed file is an ordinary data file container under the installation's pass phrase.
    const auto plain = DataFileContainer::decrypt(sealed, SecuritySettings::passPhrase());
    QVERIFY(plain);
    // The name appears as it stands in the opened text, so its absence from the sealed bytes is
    // due to encryption and not to some other spelling.
    QVERIFY(plain->contains("account-name-1"));
}

void KeychainItemWrapperTest::unreadableFileIsSetAside()
{
    const QString path = KeychainStoreProvider::sealedFilePath();
    // A well-formed container under another password, so the failure lies in opening it and not in
    // its shape. It is planted after init built m_store, which therefore has to look at the file
    // again when used.
    const QByteArray foreign = DataFileContainer::encrypt("[]"_ba, u"another pass"_s).value();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(foreign);
    file.close();

    // Reading treats the file as holding no item and leaves it alone. The warning is expected only
    // from here on, as the first write is what moves the file aside.
    QVERIFY(!wrapper()->objectForKey(kSecAttrComment).isValid());
    QTest::ignoreMessage(QtWarningMsg, "The sealed keychain file could not be read; it was kept as "
                                       "\"keychain.sealed.unreadable\" and a new one is started.");
    wrapper()->setObject("c=1"_ba, kSecAttrComment);
    QCOMPARE(wrapper()->objectForKey(kSecAttrComment), QVariant("c=1"_ba));
    QFile aside(path + u".unreadable"_s);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    // The old file is kept byte for byte, so it could still be opened with its own password.
    QCOMPARE(aside.readAll(), foreign);
}
#endif

QTEST_GUILESS_MAIN(KeychainItemWrapperTest)
#include "KeychainItemWrapperTest.moc"
