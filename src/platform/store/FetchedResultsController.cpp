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

bool FetchedResultsController::performFetch()
{
    m_fetched = true;
    m_objects.clear();
    m_sections.clear();
    if (!m_context)
        return false;
    bool ok = false;
    m_objects = m_context->executeFetchRequest(m_request, &ok);
    buildSections();
    return ok;
}

void FetchedResultsController::buildSections()
{
    if (m_objects.isEmpty())
        return;
    if (m_sectionNameKeyPath.isEmpty()) {
        m_sections.append({QString(), QString(), 0, int(m_objects.size())});
        return;
    }
    for (qsizetype i = 0; i < m_objects.size(); ++i) {
        const QString name =
            ValueText::variantText(m_objects.at(i).value(m_sectionNameKeyPath)).value_or(QString());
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
    return m_objects.at(s.offset + row);
}

FetchedResultsController::IndexPath
FetchedResultsController::indexPathForObject(const ManagedObject& object) const
{
    const qsizetype position = m_objects.indexOf(object);
    if (position < 0)
        return {};
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        const Section& section = m_sections.at(s);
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
    const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(length).toUpper();
}

void FetchedResultsController::contextDidSave(const QStringList& entityNames)
{
    if (!m_fetched || !entityNames.contains(m_request.entityName()))
        return;
    performFetch();
    emit contentChanged();
}
