#pragma once

#include <QJsonArray>
#include <QString>

#include <optional>

class DevServerProcess;

// The orders the back end holds for a representative, read as the application reads them: its
// own sign-in and order download, trusting the back end's CA. The installation settings and the
// cookie it used are cleared afterwards. No answer to the sign-in gives nothing.
class ServerOrders
{
public:
    static std::optional<QJsonArray> download(const DevServerProcess& server, const QString& user,
                                              const QString& password);
};
