/*
 * Runs a fetch request and presents the result as sections and rows. performFetch fills the list
 * of ids and either all records or, in batches, null handles that readBatch replaces on demand;
 * buildSections then cuts the list into consecutive runs. Lookups translate between section and
 * row and one flat position that indexes ids and records alike. After the first fetch, a save that
 * names the entity repeats the whole fetch while tracking is on.
 */
#include "platform/store/FetchedResultsController.h"

#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"

FetchedResultsController::FetchedResultsController(ManagedObjectContext* context,
                                                   const FetchRequest& request,
                                                   const QString& sectionNameKeyPath,
                                                   const QString& cacheName, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_request(request)
    , m_sectionNameKeyPath(sectionNameKeyPath)
    , m_cacheName(cacheName)
{
    if (context)
        connect(context, &ManagedObjectContext::didSave, this,
                &FetchedResultsController::contextDidSave);
}

void FetchedResultsController::deleteCacheWithName(const QString&) {}

bool FetchedResultsController::fetchesInBatches() const
{
    return m_batches && m_sectionNameKeyPath.isEmpty() && m_request.fetchBatchSize() > 0;
}

bool FetchedResultsController::performFetch()
{
    m_fetched = true;
    m_objects.clear();
    m_ids.clear();
    m_batchRead.clear();
    m_sections.clear();
    // Counts as failed until the context has answered, so the early return below leaves the flag
    // right.
    m_fetchFailed = true;
    if (!m_context)
        return false;
    bool ok = false;
    if (fetchesInBatches()) {
        m_ids = m_context->executeFetchRequestForObjectIds(m_request, &ok);
        m_objects = QList<ManagedObject>(m_ids.size());
        const qsizetype size = pageSize();
        // Rounded up: 130 ids with a page of 64 give (130 + 63) / 64 = 3 batches, the last holding
        // two records. The divisor is positive because batching requires a positive batch size.
        m_batchRead = QList<bool>((m_ids.size() + size - 1) / size, false);
    } else {
        m_objects = m_context->executeFetchRequest(m_request, &ok);
        m_ids.reserve(m_objects.size());
        for (const ManagedObject& object : std::as_const(m_objects))
            m_ids.append(object.objectId());
    }
    buildSections();
    m_fetchFailed = !ok;
    return ok;
}

const QList<ManagedObject>& FetchedResultsController::fetchedObjects() const
{
    // Outside batch mode the list of flags is empty, so this loop reads nothing.
    for (qsizetype batch = 0; batch < m_batchRead.size(); ++batch)
        readBatch(batch * pageSize());
    return m_objects;
}

qsizetype FetchedResultsController::pageSize() const
{
    // A screenful or two at a time: a table shows a handful of rows of a long list, and a
    // search reads the records of its first screen only.
    return qMin<qsizetype>(m_request.fetchBatchSize(), 64);
}

void FetchedResultsController::readBatch(qsizetype position) const
{
    // The flags were laid out with the page size at the time of the fetch, so the request's batch
    // size must stay unchanged until the next one.
    const qsizetype size = pageSize();
    const qsizetype batch = position / size;
    if (batch < 0 || batch >= m_batchRead.size() || m_batchRead.at(batch) || !m_context)
        return;
    // Marked before the read, so a batch whose records are partly gone is not queried again at
    // each access.
    m_batchRead[batch] = true;
    const qsizetype first = batch * size;
    const QList<qint64> ids = m_ids.mid(first, size);
    // A record deleted since the fetch is left out and stays a null handle.
    const QList<ManagedObject> records = m_context->existingObjects(m_request.entityName(), ids);
    // One pass pairs both lists, which relies on the records coming in the order of the ids. Ids
    // 7, 8, 9 with records 7 and 9 fill the first and third places and leave the second null.
    qsizetype next = 0;
    for (qsizetype i = 0; i < ids.size() && next < records.size(); ++i) {
        if (records.at(next).objectId() == ids.at(i))
            m_objects[first + i] = records.at(next++);
    }
}

void FetchedResultsController::buildSections()
{
    if (m_ids.isEmpty())
        return;
    if (m_sectionNameKeyPath.isEmpty()) {
        m_sections.append({QString(), QString(), 0, int(m_ids.size())});
        return;
    }
    for (qsizetype i = 0; i < m_objects.size(); ++i) {
        const QString name =
            ValueText::variantText(m_objects.at(i).value(m_sectionNameKeyPath)).value_or(QString());
        // Only the preceding section is compared, so the names A, A, B, A give three sections of
        // 2, 1 and 1 rows. The sort keys must keep equal names together.
        if (m_sections.isEmpty() || m_sections.last().name != name)
            m_sections.append({name, sectionIndexTitleForSectionName(name), int(i), 0});
        ++m_sections.last().numberOfObjects;
    }
}

ManagedObject FetchedResultsController::objectAt(int section, int row) const
{
    if (section < 0 || section >= m_sections.size())
        return {};
    const Section& s = m_sections.at(section);
    if (row < 0 || row >= s.numberOfObjects)
        return {};
    const qsizetype position = s.offset + row;
    // A record found missing when its batch was read stays null, and the caller gets that null
    // handle.
    if (m_objects.at(position).isNull())
        readBatch(position);
    return m_objects.at(position);
}

FetchedResultsController::IndexPath
FetchedResultsController::indexPathForObject(const ManagedObject& object) const
{
    if (object.isNull() || object.isDeleted())
        return {};
    // An id finds a record even while its batch is unread; an object whose id is 0 is compared by
    // handle instead.
    const qsizetype position =
        object.objectId() != 0 ? m_ids.indexOf(object.objectId()) : m_objects.indexOf(object);
    if (position < 0)
        return {};
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections.at(s);
        // Sections follow each other without gaps, so the first one that ends beyond the position
        // contains it: with sizes 3 and 4, position 5 is section 1, row 2.
        if (position < section.offset + section.numberOfObjects)
            return {int(s), int(position - section.offset)};
    }
    return {};
}

QStringList FetchedResultsController::sectionIndexTitles() const
{
    QStringList titles;
    titles.reserve(m_sections.size());
    for (const Section& section : m_sections)
        titles.append(section.indexTitle);
    return titles;
}

int FetchedResultsController::sectionForSectionIndexTitle(const QString& title, int index) const
{
    // Titles can repeat, so the given index wins when its section carries the title; otherwise the
    // first match is taken.
    if (index >= 0 && index < m_sections.size() && m_sections.at(index).indexTitle == title)
        return index;
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        if (m_sections.at(s).indexTitle == title)
            return int(s);
    }
    return -1;
}

QString FetchedResultsController::sectionIndexTitleForSectionName(const QString& name)
{
    if (name.isEmpty())
        return QString(QLatin1String(""));
    // A character stored as a surrogate pair takes two units and must not be cut in half.
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

void FetchedResultsController::contextDidSave(const QStringList& entityNames)
{
    if (!m_fetched || !m_tracksSaves || !entityNames.contains(m_request.entityName()))
        return;
    performFetch();
    // Sent after a failed fetch as well, when there are no rows left; fetchFailed tells the two
    // cases apart.
    emit contentChanged();
}
