/*
 * Keeps one list of registrations behind a mutex and hands each post to the entries that match it.
 * Posting copies the matching entries under the lock, then calls the handlers with the lock
 * released, so a handler may add, remove or post again without deadlock. Before each call the live
 * list is checked once more, because the copy may be out of date by then.
 */
#include "platform/foundation/NotificationCenter.h"

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(QObject* observer, const QString& name, const void* object,
                                     Handler handler)
{
    {
        QMutexLocker lock(&m_mutex);
        m_entries.append(Entry{observer, observer, name, object, std::move(handler)});
    }
    // With no receiver object given, the lambda runs directly in the thread that destroys the
    // observer.
    QObject::connect(observer, &QObject::destroyed, [this, observer] { removeObserver(observer); });
}

void NotificationCenter::removeObserver(QObject* observer)
{
    QMutexLocker lock(&m_mutex);
    // Compares the raw pointer: when destroyed is emitted, the QPointer in the entry is already
    // null and could not identify it.
    m_entries.removeIf([observer](const Entry& entry) { return entry.identity == observer; });
}

void NotificationCenter::removeObserver(QObject* observer, const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_entries.removeIf([observer, &name](const Entry& entry) {
        return entry.identity == observer && entry.name == name;
    });
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    QList<Entry> targets;
    {
        QMutexLocker lock(&m_mutex);
        for (const Entry& entry : std::as_const(m_entries)) {
            if (entry.name == name && (entry.object == nullptr || entry.object == object))
                targets.append(entry);
        }
    }
    const Notification notification{name, object, userInfo};
    for (const Entry& entry : std::as_const(targets)) {
        // An observer removed by an earlier handler of this same post is not called.
        if (!entry.observer)
            continue;
        // The QPointer test above catches a destroyed observer; this search catches one that is
        // alive but was unregistered.
        bool stillRegistered = false;
        {
            QMutexLocker lock(&m_mutex);
            for (const Entry& current : std::as_const(m_entries))
                stillRegistered =
                    stillRegistered || (current.identity == entry.identity && current.name == name);
        }
        if (stillRegistered)
            entry.handler(notification);
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const Entry& entry : m_entries)
        count += entry.name == name ? 1 : 0;
    return count;
}
