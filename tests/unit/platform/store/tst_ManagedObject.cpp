/*
 * The program tests a failed assertion by running itself twice over: the test starts its own
 * executable as a child process, with the row's name in an environment variable, and main then
 * performs that one use instead of the test suite. A crash thus ends only the child, and the
 * parent judges its exit status and error output.
 */
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/TestSandbox.h"
#include "unit/store/TestModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
// The child process runs one use of a name and exits 0 when it went through.
constexpr const char* childCaseVariable = "TST_MANAGEDOBJECT_CASE";

// Return codes 3 and 4 keep a store that would not open and an unmatched name apart from success.
int runChildCase(const QString& name)
{
    TestSandbox sandbox;
    PersistentStoreCoordinator coordinator(TestModel::create());
    if (!coordinator.addSqliteStore(QDir(sandbox.documents()).filePath(u"child.sqlite"_s)))
        return 3;
    ManagedObjectContext context(&coordinator);
    ManagedObject item = context.insertNewObject(u"Item"_s);
    if (name == "read misspelt"_L1)
        (void)item.value(u"lable"_s);
    else if (name == "write misspelt"_L1)
        item.setValue(u"lable"_s, u"x"_s);
    else if (name == "read attribute"_L1)
        (void)item.value(u"label"_s);
    else if (name == "write attribute"_L1)
        item.setValue(u"label"_s, u"x"_s);
    else if (name == "read derived value"_L1)
        (void)item.value(u"initial"_s);
    else if (name == "read to-one relationship"_L1)
        (void)item.value(u"folder"_s);
    else
        return 4;
    return 0;
}
} // namespace

// A misspelt attribute name must fail a test, not read as an absent value: builds with
// assertions (every test build) stop at it; release builds warn and go on.
class tst_ManagedObject : public QObject
{
    Q_OBJECT
private slots:
    void unknownNameStopsATestBuild_data();
    void unknownNameStopsATestBuild();
};

// The row names double as the child's cases, so they must match the strings compared in
// runChildCase exactly.
void tst_ManagedObject::unknownNameStopsATestBuild_data()
{
    QTest::addColumn<bool>("known");
    QTest::newRow("read misspelt") << false;
    QTest::newRow("write misspelt") << false;
    QTest::newRow("read attribute") << true;
    QTest::newRow("write attribute") << true;
    QTest::newRow("read derived value") << true;
    QTest::newRow("read to-one relationship") << true;
}

void tst_ManagedObject::unknownNameStopsATestBuild()
{
    QFETCH(bool, known);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childCaseVariable),
                       QString::fromUtf8(QTest::currentDataTag()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    const QByteArray errors = child.readAllStandardError();
    // Both the entity and the misspelt name must appear, so an unrelated message does not count.
    const bool warned = errors.contains("Item has no attribute") && errors.contains("lable");
#if defined(QT_NO_DEBUG) && !defined(QT_FORCE_ASSERTS)
    // Qt compiles Q_ASSERT out when QT_NO_DEBUG is defined, unless QT_FORCE_ASSERTS brings it
    // back.
    const bool stops = false;
#else
    const bool stops = true;
#endif
    if (known || !stops) {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    } else {
        // An ordinary exit with code 3 or 4 does not pass as a stop.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, errors.constData());
    }
    // Checked in both kinds of build: a misspelt name must warn and a known one must not.
    QCOMPARE(warned, !known);
}

int main(int argc, char** argv)
{
    // Without the variable qgetenv gives an empty array and the normal test run follows.
    const QByteArray childCase = qgetenv(childCaseVariable);
    if (!childCase.isEmpty()) {
        QCoreApplication app(argc, argv);
        return runChildCase(QString::fromUtf8(childCase));
    }
    QCoreApplication app(argc, argv);
    tst_ManagedObject test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ManagedObject.moc"
