#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

// A notification: a name, the object that posted it (compared by identity) and extra values.
struct Notification
{
    QString name;
    const void* object = nullptr;
    QVariantMap userInfo;
};

// Delivers posted notifications synchronously, on the posting thread, to the observers of that
// name (and object, when the observer named one) in the order they registered. An observer is
// dropped when its QObject is destroyed.
class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // object nullptr observes every sender.
    void addObserver(QObject* observer, const QString& name, const void* object, Handler handler);
    void removeObserver(QObject* observer);
    void removeObserver(QObject* observer, const QString& name);
    void post(const QString& name, const void* object = nullptr, const QVariantMap& userInfo = {});
    int observerCount(const QString& name) const;

private:
    struct Entry
    {
        QPointer<QObject> observer;
        QObject* identity = nullptr;
        QString name;
        const void* object = nullptr;
        Handler handler;
    };

    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};
