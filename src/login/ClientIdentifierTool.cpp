// kestrova-client-identifiers: enciphers the plain client identifiers of the built-in table
// under the given pass phrase and IV, with the application's own string crypter, and writes the
// header the table is compiled from. Run by the build:
//   kestrova-client-identifiers INPUT OUTPUT PASS_PHRASE INIT_VECTOR
#include "platform/foundation/InstallationSettings.h"
#include "security/PXRCrypter.h"
#include "security/SecuritySettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

// Returns the exit status, so that main can report a problem and leave in one statement; the
// non-zero status tells the build that the step failed.
int fail(const QString& message)
{
    std::fprintf(stderr, "kestrova-client-identifiers: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The program's own name counts as the first argument, so four given arguments make five.
    if (arguments.size() != 5)
        return fail(QStringLiteral("usage: INPUT OUTPUT PASS_PHRASE INIT_VECTOR"));
    InstallationSettings& settings = InstallationSettings::instance();
    // Both settings have to be in place before the first identifier is enciphered below.
    settings.setValue(QLatin1String(SecuritySettings::passPhraseKey), arguments.at(3));
    settings.setValue(QLatin1String(SecuritySettings::initVectorKey), arguments.at(4));

    QFile input(arguments.at(1));
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1").arg(input.fileName()));
    QString body;
    // The code becomes the name of a C++ constant, hence lower-case letters only. "demo abc12"
    // gives "demo" and "abc12"; a tab between the two, or a third word, is refused.
    const QRegularExpression line(QStringLiteral("^([a-z]+) +(\\S+)$"));
    int number = 0;
    while (!input.atEnd()) {
        // Counted before blank lines and # lines are skipped, so the number in a message is the
        // line's place in the input file.
        ++number;
        const QString text = QString::fromUtf8(input.readLine()).trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            return fail(QStringLiteral("%1:%2: expected CODE IDENTIFIER")
                            .arg(input.fileName())
                            .arg(number));
        const std::optional<QString> enciphered = PXRCrypter::enciphraData(match.captured(2));
        if (!enciphered)
            return fail(QStringLiteral("%1:%2: the identifier does not encipher")
                            .arg(input.fileName())
                            .arg(number));
        // Both values go into one arg call, so a percent sign in the first is not taken for the
        // second placeholder. A code listed twice would define its constant twice, and the header
        // would not compile.
        body += QStringLiteral("inline constexpr char %1[] = \"%2\";\n")
                    .arg(match.captured(1), *enciphered);
    }

    // Opened only after the whole input has been enciphered. QSaveFile writes to a temporary file,
    // so a failure before the commit leaves the former header as it was.
    QSaveFile output(arguments.at(2));
    if (!output.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(output.fileName()));
    output.write("#pragma once\n\n"
                 "// Made by the build (kestrova-client-identifiers) from "
                 "src/login/ClientIdentifiers.txt:\n"
                 "// each client's identifier enciphered under the build's pass phrase and IV.\n"
                 "namespace ClientIdentifiers {\n");
    output.write(body.toUtf8());
    output.write("} // namespace ClientIdentifiers\n");
    // Puts the new header in place; it also returns false when one of the writes above failed.
    if (!output.commit())
        return fail(QStringLiteral("cannot write %1").arg(output.fileName()));
    return 0;
}
