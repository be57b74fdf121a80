/*
 * Turns the command line into a DevServerOptions value, or into an exit code when the program
 * should stop. parse() checks syntax, number ranges, the data set's name and the form of each
 * fault, so that mistakes are reported on stderr before a server exists. The help text and the
 * option defaults draw on the same constants and functions as the rest of the program.
 */
#include "DevServerOptions.h"

#include "FaultTable.h"
#include "ReferenceData.h"
#include "SampleData.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

// The accounts and the fault grammar are fetched from the classes that define them, while the
// control commands are spelled out here and must be kept in step with ControlFrontEnd::answer().
QString description()
{
    return u"The development back end of Kestrova: an HTTPS server on 127.0.0.1 that answers the "
           "application's web services from generated sample data.\n\n"
           "On start it prints one line:\n"
           "  kestrova-devserver listening on https://127.0.0.1:PORT control=CPORT ca=CAFILE "
           "cert=DERFILE\n"
           "CAFILE is the certificate authority (PEM) the application must trust; DERFILE the "
           "server certificate (DER), for a pinned certificate.\n\n"
           "Demo accounts (user / password, with the default seed and size):\n"_s +
           SampleData::demoAccountsText() +
           u"Clients: c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001 (disbursements and offline mode "
           u"allowed), c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1002 (neither).\n\n"
           "Faults (--fault SERVICE=FAULT, repeatable; SERVICE as the application writes the "
           "path, e.g. Services/GetClientById or /Account/SignIn, or * for every service):\n  "_s +
           FaultRule::grammar() +
           u"\n\nControl port (plain HTTP on 127.0.0.1):\n"
           "  GET  /status                       ports, files, seed, size, live sessions, faults\n"
           "  GET  /requests                     the last requests with headers, body, status\n"
           "  GET  /faults                       the faults in force\n"
           "  POST /faults?service=S&spec=FAULT  sets (spec=none clears) a service's fault\n"
           "  POST /faults/clear[?service=S]     clears one service's fault, or all\n"
           "  POST /sessions/expire              ends every session (next calls get the login "
           "page)\n"
           "  POST /reset                        back to the start: data, no sessions, the "
           "command line's faults, empty journal"_s;
}

// An option that is not set leaves *value alone, so the caller's initial value serves as the
// default. Both bounds are allowed: with 0 to 65535, "65535" passes, while "65536" and "12x" print
// the message and return false.
bool readNumber(const QCommandLineParser& parser, const QString& name, qint64 low, qint64 high,
                qint64* value)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const qint64 number = parser.value(name).toLongLong(&ok);
    if (!ok || number < low || number > high) {
        // The casts match %lld, since qint64 need not be the same type as long long.
        std::fprintf(stderr, "kestrova-devserver: --%s needs a whole number from %lld to %lld\n",
                     qPrintable(name), static_cast<long long>(low), static_cast<long long>(high));
        return false;
    }
    *value = number;
    return true;
}

} // namespace

QString DevServerOptions::defaultStateDirectory()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable and an empty one both lead to .local/state in the home folder.
    if (base.isEmpty())
        base = QDir::home().filePath(u".local/state"_s);
    return QDir(base).filePath(u"kestrova-devserver"_s);
}

// *exitCode is written only when nothing is returned: 0 after the help text, 2 after a mistake.
// The caller must not read it otherwise.
std::optional<DevServerOptions> DevServerOptions::parse(const QStringList& arguments, int* exitCode)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addHelpOption();
    parser.addOptions({
        {u"state-dir"_s,
         u"Folder for the CA, certificate and keys (default %1)."_s.arg(defaultStateDirectory()),
         u"dir"_s},
        {u"port"_s, u"HTTPS port on 127.0.0.1; 0 picks a free one (default)."_s, u"port"_s},
        {u"control-port"_s, u"Control port on 127.0.0.1; 0 picks a free one (default)."_s,
         u"port"_s},
        {u"seed"_s,
         u"Seed of the sample-data generator (default %1)."_s.arg(SampleData::kDefaultSeed),
         u"n"_s},
        {u"size"_s,
         u"Scale of the sample data: 2 x size representatives per client (default %1)."_s.arg(
             SampleData::kDefaultSize),
         u"n"_s},
        {u"data-set"_s,
         u"Reference data of each representative: small (demo and tests, default) or large "
         "(20,000 HCPs, 50,000 orders, for benchmarks)."_s,
         u"name"_s},
        {u"session-lifetime"_s, u"Seconds a session stays valid (default 28800)."_s, u"s"_s},
        {u"fault"_s, u"A scripted fault, SERVICE=FAULT (repeatable)."_s, u"fault"_s},
    });
    // parse() only reports errors, whereas process() would end the program itself; that is why
    // errors and the help option are handled by hand here.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "kestrova-devserver: %s\n", qPrintable(parser.errorText()));
        *exitCode = 2;
        return std::nullopt;
    }
    if (parser.isSet(u"help"_s)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        *exitCode = 0;
        return std::nullopt;
    }
    // There are no positional arguments, so a stray word, such as a value whose option was
    // forgotten, is refused rather than ignored.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "kestrova-devserver: unexpected argument %s\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        *exitCode = 2;
        return std::nullopt;
    }

    DevServerOptions options;
    // Made absolute, so the file paths later printed in the ready line work from any working
    // folder.
    options.stateDirectory = parser.isSet(u"state-dir"_s)
                                 ? QDir(parser.value(u"state-dir"_s)).absolutePath()
                                 : defaultStateDirectory();
    // All are qint64 so that one reader serves them; the seed's upper limit, 4,294,967,295, would
    // not fit an int.
    qint64 port = 0, controlPort = 0, seed = SampleData::kDefaultSeed,
           size = SampleData::kDefaultSize, lifetime = options.sessionLifetimeSeconds;
    // Stops at the first bad number, so one message is printed. The longest lifetime, 365 days, is
    // 31,536,000 seconds and fits the int it is stored in.
    if (!readNumber(parser, u"port"_s, 0, 65535, &port) ||
        !readNumber(parser, u"control-port"_s, 0, 65535, &controlPort) ||
        !readNumber(parser, u"seed"_s, 0, 0xffffffffLL, &seed) ||
        !readNumber(parser, u"size"_s, 1, SampleData::kMaxSize, &size) ||
        !readNumber(parser, u"session-lifetime"_s, 1, 365LL * 24 * 60 * 60, &lifetime)) {
        *exitCode = 2;
        return std::nullopt;
    }
    // The ranges checked above keep the port, seed and lifetime casts from losing anything.
    options.port = quint16(port);
    options.controlPort = quint16(controlPort);
    options.seed = quint32(seed);
    options.size = int(size);
    options.sessionLifetimeSeconds = int(lifetime);
    options.faults = parser.values(u"fault"_s);
    if (parser.isSet(u"data-set"_s)) {
        options.dataSet = parser.value(u"data-set"_s);
        // This test guards the DevServer constructor, which dereferences the result of named() for
        // the same text.
        if (!devserver::ReferenceData::Scale::named(options.dataSet)) {
            std::fprintf(stderr, "kestrova-devserver: --data-set is small or large\n");
            *exitCode = 2;
            return std::nullopt;
        }
    }

    // A trial table that is thrown away: it only finds badly formed faults early. Whether the
    // service exists is tested later by DevServer::setFault(), which has the back end to ask, so a
    // fault accepted here can still fail in start().
    FaultTable check;
    for (const QString& fault : std::as_const(options.faults)) {
        QString error;
        if (!check.setFromText(fault, &error)) {
            std::fprintf(stderr, "kestrova-devserver: --fault %s: %s\n", qPrintable(fault),
                         qPrintable(error));
            *exitCode = 2;
            return std::nullopt;
        }
    }
    return options;
}

} // namespace devserver
