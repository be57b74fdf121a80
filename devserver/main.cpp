/*
 * Starts the server from the command line options, prints its ready line and runs the event loop
 * until something quits it. Signals reach the loop through a pipe: the handler writes a byte and
 * the notifier on the read end calls quit().
 */
#include "DevServer.h"
#include "DevServerOptions.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int g_quitPipe[2] = {-1, -1};

// A signal handler is limited to async-signal-safe calls; write() is one, Qt's quit() is not.
void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_quitPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the server closes its ports and frees everything
// the ordinary way (the sanitizer builds check that).
void quitOnSignals(QCoreApplication& app)
{
    if (::pipe(g_quitPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrova-devserver"));

    int exitCode = 0;
    const std::optional<devserver::DevServerOptions> options =
        devserver::DevServerOptions::parse(QCoreApplication::arguments(), &exitCode);
    if (!options)
        return exitCode;

    devserver::DevServer server(*options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "kestrova-devserver: %s\n", qPrintable(error));
        return 1;
    }
    // The handlers go in before the ready line, so a caller that signals on reading it still gets
    // the orderly end.
    quitOnSignals(app);
    std::printf("%s\n", qPrintable(server.readyLine()));
    // A piped stdout is buffered; without the flush the reader could wait for the line while the
    // loop runs.
    std::fflush(stdout);
    return app.exec();
}
