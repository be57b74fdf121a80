#pragma once

#include <QByteArray>
#include <QIODevice>

#include <functional>

// The body of one request as the network layer reads it. It rewinds only while a redirect is
// being followed, so that a request whose connection dropped is never written a second time.
class UploadBody : public QIODevice
{
public:
    UploadBody(QByteArray body, QObject* parent);

    // Asked before each rewind: true while a redirect is being followed.
    void setRewindCheck(std::function<bool()> check) { m_rewindCheck = std::move(check); }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_body.size(); }
    bool reset() override;
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray m_body;
    bool rewindAllowed() const { return m_rewindCheck && m_rewindCheck(); }

    std::function<bool()> m_rewindCheck;
};
