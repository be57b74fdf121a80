#pragma once

#include <QTemporaryDir>

#include <memory>

// A fresh private world for one test: every folder under a temporary root, empty user defaults
// and installation settings, the system clock. Restored when destroyed.
class TestSandbox
{
public:
    TestSandbox();
    ~TestSandbox();
    TestSandbox(const TestSandbox&) = delete;
    TestSandbox& operator=(const TestSandbox&) = delete;

    QString root() const;
    QString documents() const;

    // A folder of the source tree's test data (tests/data/<relative>).
    static QString dataPath(const QString& relative);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
