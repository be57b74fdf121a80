#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace devserver {

// The command line of kestrova-devserver.
struct DevServerOptions
{
    QString stateDirectory;
    quint16 port = 0;        // 0: a free port
    quint16 controlPort = 0; // 0: a free port
    quint32 seed = 1;
    int size = 1;
    QString dataSet = QStringLiteral("small"); // reference data: "small" or "large"
    int sessionLifetimeSeconds = 8 * 60 * 60;
    QStringList faults; // "SERVICE=SPEC" as given

    // Parses the arguments; prints help or an error and returns nothing when the caller should
    // exit (exitCode says with what).
    static std::optional<DevServerOptions> parse(const QStringList& arguments, int* exitCode);
    static QString defaultStateDirectory();
};

} // namespace devserver
