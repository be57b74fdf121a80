#pragma once

#include <QTemporaryDir>

#include <memory>

// A fresh private world for one test: every folder under a temporary root, empty user defaults
// and installation settings, the system clock, and a keychain of its own. Restored when
// destroyed.
class TestSandbox
{
public:
    // Where the keychain item lives for the test. Never the Secret Service of the account that
    // runs the tests: a test reaches a Secret Service only when it started a private one.
    enum class Keychain {
        SealedFile,           // the sealed file in the sandbox's private data folder
        PrivateSecretService, // the throw-away keyring of run-with-keyring.sh (checked)
    };

    explicit TestSandbox(Keychain keychain = Keychain::SealedFile);
    ~TestSandbox();
    TestSandbox(const TestSandbox&) = delete;
    TestSandbox& operator=(const TestSandbox&) = delete;

    QString root() const;
    QString documents() const;

    // A folder of the source tree's test data (tests/data/<relative>).
    static QString dataPath(const QString& relative);

    // True when this process runs on the private session bus that run-with-keyring.sh made.
    static bool hasPrivateSecretService();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
