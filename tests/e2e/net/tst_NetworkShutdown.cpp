// A call still waiting when the application object goes away ends as cancelled, so no thread
// stays blocked on it. Its own main: the test destroys the application object itself.
#include "platform/net/NetworkSession.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QThread>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    // Accepts the connection and never starts TLS: the call would wait out its time-out.
    QTcpServer mute;
    if (!mute.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "FAIL: no loopback port\n");
        return 1;
    }
    NetworkRequest request;
    request.url = QUrl(QStringLiteral("https://127.0.0.1:%1/Services/X").arg(mute.serverPort()));
    request.setTimeout(std::chrono::minutes(10));

    NetworkResult result;
    std::unique_ptr<QThread> caller(QThread::create(
        [&] { result = NetworkSession::sendSynchronousDataTaskWithRequest(request); }));
    caller->start();
    if (!mute.waitForNewConnection(20000)) {
        std::fprintf(stderr, "FAIL: the call never connected\n");
        return 1;
    }

    app.reset();

    if (!caller->wait(20000)) {
        std::fprintf(stderr,
                     "FAIL: the waiting thread is still blocked after the application ended\n");
        return 1;
    }
    if (result.transportError != TransportError::Cancelled) {
        std::fprintf(stderr, "FAIL: the call ended as %s, not cancelled\n",
                     NetworkResult::kindName(result.transportError));
        return 1;
    }
    std::printf("PASS: the waiting call ended as cancelled when the application ended\n");
    return 0;
}
