#pragma once

#include <QAbstractHttpServer>

namespace devserver {

class BackEnd;
class FaultTable;
class RequestJournal;
struct HttpReply;
struct ServiceRequest;

// The service port: takes each request off the TLS connection, applies the scripted fault of its
// service, asks the back end for the answer, writes it (now or after a delay, whole or cut), logs
// one line without body or cookie, and records the exchange in the journal.
class HttpsFrontEnd : public QAbstractHttpServer
{
    Q_OBJECT

public:
    HttpsFrontEnd(BackEnd& backEnd, FaultTable& faults, RequestJournal& journal,
                  QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    BackEnd& m_backEnd;
    FaultTable& m_faults;
    RequestJournal& m_journal;
};

} // namespace devserver
