#include "login/SignInRules.h"
#include "platform/foundation/Localization.h"
#include "support/TestSandbox.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// Set in a child process started under a given locale: it prints what the application would
// show there, one line each.
constexpr const char* childVariable = "TST_LOCALIZATION_CHILD";

// The language code, a symbolic key's text, and the welcome alert's title ("-" for none).
QStringList shownUnderThisLocale()
{
    const SignInRules::Message welcome = SignInRules::welcomeMessage(
        Localization::firstLanguageCode(), OptionalText(u"1"_s), OptionalText(u"Hello"_s),
        OptionalText(u"Bonjour"_s), OptionalText(), u"demo"_s);
    return {Localization::firstLanguageCode(), localized(u"MyUsageDescription"_s),
            welcome.shown ? welcome.title : u"-"_s};
}

constexpr auto kUsageEnglish =
    u"Your year-to-date usage by product, against the current allocation and month by month";
constexpr auto kUsageFrench = u"Votre utilisation depuis le début de l'année par produit, par "
                              u"rapport à l'allocation en cours et mois par mois";
} // namespace

// Which language the texts come in: the system's preferred languages, where a C or POSIX
// locale (a machine with no language set up) is no preference and gives English, as does a
// language without a table of its own for the symbolic keys.
class tst_Localization : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup()
    {
        Localization::setPreferredLanguages({});
        m_sandbox.reset();
    }

    void systemLocale_data();
    void systemLocale();
    void preferredLanguages_data();
    void preferredLanguages();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

void tst_Localization::systemLocale_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value, the others unset
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QString>("welcome");
    const QString english = QString::fromUtf16(kUsageEnglish);
    const QString french = QString::fromUtf16(kUsageFrench);
    QTest::newRow("LANG=C.UTF-8") << QStringList{u"LANG=C.UTF-8"_s} << u"en"_s << english
                                  << u"Welcome!"_s;
    QTest::newRow("LANG=C") << QStringList{u"LANG=C"_s} << u"en"_s << english << u"Welcome!"_s;
    QTest::newRow("LANG=POSIX") << QStringList{u"LANG=POSIX"_s} << u"en"_s << english
                                << u"Welcome!"_s;
    QTest::newRow("LC_ALL=C over French")
        << QStringList{u"LANG=fr_CA.UTF-8"_s, u"LC_ALL=C"_s} << u"en"_s << english << u"Welcome!"_s;
    QTest::newRow("nothing set") << QStringList{} << u"en"_s << english << u"Welcome!"_s;
    QTest::newRow("LANG=en_CA.UTF-8")
        << QStringList{u"LANG=en_CA.UTF-8"_s} << u"en"_s << english << u"Welcome!"_s;
    QTest::newRow("LANG=fr_CA.UTF-8")
        << QStringList{u"LANG=fr_CA.UTF-8"_s} << u"fr"_s << french << u"Bienvenue!"_s;
    QTest::newRow("LANGUAGE=fr:en under C") << QStringList{u"LANG=C.UTF-8"_s, u"LANGUAGE=fr:en"_s}
                                            << u"fr"_s << french << u"Bienvenue!"_s;
    // A language without tables: the English texts; the welcome is for English and French.
    QTest::newRow("LANG=de_DE.UTF-8")
        << QStringList{u"LANG=de_DE.UTF-8"_s} << u"de"_s << english << u"-"_s;
}

void tst_Localization::systemLocale()
{
    QFETCH(QStringList, environment);
    QProcess child;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"LANG"_s, u"LANGUAGE"_s, u"LC_ALL"_s, u"LC_MESSAGES"_s})
        variables.remove(name);
    for (const QString& setting : std::as_const(environment))
        variables.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    variables.insert(QString::fromLatin1(childVariable), u"1"_s);
    child.setProcessEnvironment(variables);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList shown =
        QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QTEST(shown.value(0), "language");
    QTEST(shown.value(1), "usage");
    QTEST(shown.value(2), "welcome");
}

void tst_Localization::preferredLanguages_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("usage");
    const QString english = QString::fromUtf16(kUsageEnglish);
    const QString french = QString::fromUtf16(kUsageFrench);
    QTest::newRow("C") << QStringList{u"C"_s} << u"en"_s << english;
    QTest::newRow("C.UTF-8") << QStringList{u"C.UTF-8"_s} << u"en"_s << english;
    QTest::newRow("POSIX") << QStringList{u"POSIX"_s} << u"en"_s << english;
    QTest::newRow("C, then French") << QStringList{u"C"_s, u"fr-CA"_s} << u"fr"_s << french;
    QTest::newRow("English") << QStringList{u"en-CA"_s} << u"en"_s << english;
    QTest::newRow("French") << QStringList{u"fr-CA"_s, u"en"_s} << u"fr"_s << french;
    QTest::newRow("Catalan is not C") << QStringList{u"ca-ES"_s} << u"ca"_s << english;
}

void tst_Localization::preferredLanguages()
{
    QFETCH(QStringList, languages);
    QFETCH(QString, first);
    Localization::setPreferredLanguages(languages);
    QCOMPARE(Localization::firstLanguageCode(), first);
    QCOMPARE(Localization::preferredLanguages().first().left(2), first);
    QTEST(localized(u"MyUsageDescription"_s), "usage");
    // A text that is its own key stays itself in every language without an entry for it.
    QCOMPARE(localized(u"No such text"_s), u"No such text"_s);
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty(childVariable)) {
        // The system's languages alone: no sandbox, which would set English, and no settings
        // file is read.
        QCoreApplication app(argc, argv);
        for (const QString& line : shownUnderThisLocale())
            std::printf("%s\n", line.toUtf8().constData());
        return 0;
    }
    QCoreApplication app(argc, argv);
    tst_Localization test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Localization.moc"
