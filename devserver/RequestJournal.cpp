/*
 * Keeps a bounded list of answered requests, oldest first, and turns it into JSON on demand.
 */
#include "RequestJournal.h"

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

void RequestJournal::record(Entry entry)
{
    // Makes room before appending, so the list never exceeds kCapacity: the 501st entry pushes out
    // the first.
    if (m_entries.size() >= kCapacity)
        m_entries.removeFirst();
    m_entries.append(std::move(entry));
}

void RequestJournal::clear()
{
    m_entries.clear();
}

QJsonArray RequestJournal::toJson() const
{
    QJsonArray array;
    for (const Entry& entry : m_entries) {
        QJsonArray headers;
        // Written as [name, value] pairs and not as object keys, so repeated headers and their
        // order survive.
        for (const auto& [name, value] : entry.request.headers)
            headers.append(QJsonArray{QString::fromLatin1(name), QString::fromUtf8(value)});
        QJsonArray setCookies;
        for (const QByteArray& value : entry.setCookies)
            setCookies.append(QString::fromUtf8(value));
        // Bodies are decoded as UTF-8, so bytes that are not valid UTF-8 do not come through
        // unchanged.
        array.append(QJsonObject{
            {u"method"_s, entry.request.method},
            {u"path"_s, entry.request.path},
            {u"headers"_s, headers},
            {u"body"_s, QString::fromUtf8(entry.request.body)},
            {u"status"_s, entry.status},
            {u"fault"_s, entry.fault},
            {u"setCookies"_s, setCookies},
        });
    }
    return array;
}

} // namespace devserver
