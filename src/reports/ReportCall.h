#pragma once

#include "platform/net/NetworkResult.h"

#include <QByteArray>
#include <QString>

// One report call: the JSON recipe with the web cookie, posted to the stored base URL, and the
// wait for its end on every outcome (60 seconds at most). A pinned call also carries the
// server-trust rule.
class ReportCall
{
public:
    enum class Trust { System, Pinned };

    static NetworkResult post(const QString& path, const QByteArray& body = {},
                              Trust trust = Trust::System);
};
