// The application as main() runs it, with unsaved work in its store and a working default the
// clean-up drops, for the termination tests. It prints "ready" once launched and reads commands
// on its standard input: "quit" (the last window closed), "session-end" (the desktop session's
// request to commit the data). KESTROVA_PROBE_FAILING_COMMITS makes that many commits fail.
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "storyboard/ApplicationMain.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    return ApplicationMain::run(argc, argv, [](AppDelegate& app, ApplicationLifecycle& lifecycle) {
        ManagedObjectContext* context = app.managedObjectContext();
        context->insertNewObject(QStringLiteral("Order"))
            .setValue(QStringLiteral("projectcode"), QStringLiteral("OFFLINE"));
        UserDefaultKeys::territoryId.write(QStringLiteral("T-1"));
        const int failing = qEnvironmentVariableIntValue("KESTROVA_PROBE_FAILING_COMMITS");
        if (failing > 0)
            StoreFaultInjection::failNextCommits(failing);

        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
        QObject::connect(input, &QSocketNotifier::activated, qApp, [input, &lifecycle] {
            char line[64] = {};
            const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
            if (got <= 0) {
                input->setEnabled(false);
                return;
            }
            const QByteArray command = QByteArray(line, got).trimmed();
            if (command == "quit")
                QCoreApplication::quit();
            else if (command == "session-end")
                lifecycle.sessionWillEnd();
        });
        std::printf("ready\n");
        std::fflush(stdout);
    });
}
