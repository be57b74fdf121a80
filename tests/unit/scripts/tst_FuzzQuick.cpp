/*
 * Runs the fuzz-quick script end to end and judges it by exit status and output. For each row it
 * writes a small CMake project to a temporary folder, configures it with Ninja, and then starts
 * the script with environment variables that point it at that build folder. It needs cmake, Ninja
 * and bash on the path, and KESTROVA_SOURCE_DIR set to the source tree.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// scripts/fuzz-quick against build folders of a tiny project: its fuzz targets are stand-ins
// (a custom target and a test labelled "fuzz" that passes or fails), so no fuzzer is built.
class tst_FuzzQuick : public QObject
{
    Q_OBJECT

private slots:
    void exitStatus_data();
    void exitStatus();
};

namespace {

QString script()
{
    // Without the variable the path is relative to the working directory; the existence check at
    // the start of the test then reports a missing script.
    return QDir(qEnvironmentVariable("KESTROVA_SOURCE_DIR")).filePath(u"scripts/fuzz-quick"_s);
}

// Returns false if the program does not finish normally within 120 seconds, and leaves exitCode
// and output untouched. A non-zero exit code still returns true, since judging it is up to the
// caller.
bool run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
         int* exitCode, QByteArray* output)
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Error output is merged in, so the texts looked for and the failure messages cover both
    // streams.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return false;
    *exitCode = process.exitCode();
    *output = process.readAll();
    return true;
}

} // namespace

void tst_FuzzQuick::exitStatus_data()
{
    QTest::addColumn<QString>("targets"); // CMake text that declares the stand-in targets
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QByteArray>("says");
    // The target builds nothing and its test merely exits with 0. ${CMAKE_COMMAND} is expanded by
    // CMake, not here.
    const QString passing = u"add_custom_target(fuzz_stand_in)\n"
                            "add_test(NAME fuzz_stand_in COMMAND ${CMAKE_COMMAND} -E true)\n"
                            "set_tests_properties(fuzz_stand_in PROPERTIES LABELS fuzz)\n"_s;
    QTest::newRow("no fuzz target: a broken fuzz build fails")
        << QString() << false << "no fuzz targets"_ba;
    // An empty last column demands nothing of the output, because every byte array contains the
    // empty one.
    QTest::newRow("a target that finds nothing") << passing << true << QByteArray();
    // replace() changes a string in place, so it works on a copy. The command "-E false" exits
    // with a failure, which makes the labelled test fail.
    QTest::newRow("a target that finds a crash")
        << QString(passing).replace(u"-E true"_s, u"-E false"_s) << false << QByteArray();
}

void tst_FuzzQuick::exitStatus()
{
    QFETCH(QString, targets);
    QFETCH(bool, succeeds);
    QFETCH(QByteArray, says);
    QVERIFY(QFile::exists(script()));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(u"source"_s);
    const QString build = dir.filePath(u"build"_s);
    QVERIFY(QDir().mkpath(source));
    QFile lists(QDir(source).filePath(u"CMakeLists.txt"_s));
    QVERIFY(lists.open(QIODevice::WriteOnly));
    // NONE enables no language, so no compiler is needed. enable_testing() comes before the row's
    // text so that its add_test() calls take effect.
    lists.write(QString(u"cmake_minimum_required(VERSION 3.16)\nproject(stand_in NONE)\n"
                        "enable_testing()\n"_s +
                        targets)
                    .toUtf8());
    // Closing flushes the text to disk before cmake reads it.
    lists.close();

    // Starts from the inherited environment because the child processes still need PATH.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"KESTROVA_FUZZ_BUILD_DIR"_s, build);
    env.insert(u"KESTROVA_FUZZ_SECONDS"_s, u"1"_s);
    int exitCode = -1;
    QByteArray output;
    QVERIFY(run(u"cmake"_s, {u"-S"_s, source, u"-B"_s, build, u"-G"_s, u"Ninja"_s}, env, &exitCode,
                &output));
    // Configuring has to succeed first; otherwise a failure of the script would say nothing about
    // the row.
    QVERIFY2(exitCode == 0, output.constData());

    // Passing the script to bash means that it needs no executable permission.
    QVERIFY(run(u"bash"_s, {script()}, env, &exitCode, &output));
    QVERIFY2((exitCode == 0) == succeeds, output.constData());
    QVERIFY2(output.contains(says), output.constData());
}

QTEST_GUILESS_MAIN(tst_FuzzQuick)
#include "tst_FuzzQuick.moc"
