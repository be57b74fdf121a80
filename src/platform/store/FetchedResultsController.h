#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ManagedObjectContext;

// The rows of a fetch request for a table: grouped into sections by a key path (consecutive
// rows with the same section name), with section index titles, fetched again after every save
// that writes its entity ("content changed").
class FetchedResultsController : public QObject
{
    Q_OBJECT

public:
    struct Section
    {
        QString name;
        QString indexTitle;
        int offset = 0;
        int numberOfObjects = 0;
    };
    struct IndexPath
    {
        int section = -1;
        int row = -1;
        bool isValid() const { return section >= 0 && row >= 0; }
    };

    // The cache name is accepted for callers that name one; results are not cached between runs.
    FetchedResultsController(ManagedObjectContext* context, const FetchRequest& request,
                             const QString& sectionNameKeyPath = QString(),
                             const QString& cacheName = QString(), QObject* parent = nullptr);

    // Nothing is cached on disk, so there is nothing to delete.
    static void deleteCacheWithName(const QString& name);

    FetchRequest& fetchRequest() { return m_request; }
    const FetchRequest& fetchRequest() const { return m_request; }
    const QString& sectionNameKeyPath() const { return m_sectionNameKeyPath; }
    const QString& cacheName() const { return m_cacheName; }

    // Large lists: the fetch takes only the rows' order, and the records of a batch (the
    // request's batch size, at most 64) are read when one of them is first asked for. For a
    // controller without sections and a request with a batch size; set before the fetch.
    void setFetchesInBatches(bool batches) { m_batches = batches; }
    // Off while its owner stores a change that moves no record in or out of the results (a
    // value no predicate or sort reads): the saves of that time fetch nothing again.
    void setTracksSaves(bool tracks) { m_tracksSaves = tracks; }
    bool fetchesInBatches() const;

    // False when the fetch failed; the controller then holds no rows.
    bool performFetch();
    // Whether the last fetch (asked for, or made again after a save) failed.
    bool fetchFailed() const { return m_fetchFailed; }

    // Every fetched record (in batches: all batches are read first).
    const QList<ManagedObject>& fetchedObjects() const;
    // The row ids of the fetched records, in order.
    const QList<qint64>& fetchedObjectIds() const { return m_ids; }
    const QList<Section>& sections() const { return m_sections; }
    int numberOfSections() const { return int(m_sections.size()); }
    ManagedObject objectAt(int section, int row) const;
    IndexPath indexPathForObject(const ManagedObject& object) const;

    // One per section: the capitalised first letter of its name.
    QStringList sectionIndexTitles() const;
    int sectionForSectionIndexTitle(const QString& title, int index) const;
    static QString sectionIndexTitleForSectionName(const QString& name);

signals:
    void contentChanged();

private:
    void contextDidSave(const QStringList& entityNames);
    void buildSections();
    qsizetype pageSize() const;
    void readBatch(qsizetype position) const;

    QPointer<ManagedObjectContext> m_context;
    FetchRequest m_request;
    QString m_sectionNameKeyPath;
    QString m_cacheName;
    bool m_fetched = false;
    bool m_fetchFailed = false;
    bool m_batches = false;
    bool m_tracksSaves = true;
    QList<qint64> m_ids;
    // In batches, a null handle stands for a record not read yet.
    mutable QList<ManagedObject> m_objects;
    mutable QList<bool> m_batchRead;
    QList<Section> m_sections;
};
