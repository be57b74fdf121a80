#include "platform/net/UploadBody.h"

#include <algorithm>
#include <cstring>

UploadBody::UploadBody(QByteArray body, QObject* parent)
    : QIODevice(parent)
    , m_body(std::move(body))
{
    open(QIODevice::ReadOnly);
}

bool UploadBody::reset()
{
    // The network layer rewinds only to write the request again, even an empty one.
    return rewindAllowed() && QIODevice::seek(0);
}

bool UploadBody::seek(qint64 position)
{
    // Moving back means the request is about to be written again.
    if (position < pos() && !rewindAllowed())
        return false;
    return QIODevice::seek(position);
}

qint64 UploadBody::readData(char* data, qint64 maxSize)
{
    const qint64 available = m_body.size() - pos();
    const qint64 count = std::clamp<qint64>(available, 0, maxSize);
    if (count > 0)
        std::memcpy(data, m_body.constData() + pos(), static_cast<size_t>(count));
    return count;
}

qint64 UploadBody::writeData(const char*, qint64)
{
    return -1;
}
