#pragma once

#include "ServiceRequest.h"

#include <QJsonArray>
#include <QList>

namespace devserver {

// The last requests of the service port with what they were answered, kept for tests that must
// see what the application sent (its headers and body). Read only through the control port;
// never written to the log.
class RequestJournal
{
public:
    struct Entry
    {
        ServiceRequest request;
        int status = 0; // 0: no answer was sent (a hanging fault)
        QString fault;
        QList<QByteArray> setCookies;
    };

    static constexpr qsizetype kCapacity = 500;

    void record(Entry entry);
    void clear();
    QJsonArray toJson() const;

private:
    QList<Entry> m_entries;
};

} // namespace devserver
