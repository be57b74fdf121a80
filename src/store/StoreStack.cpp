/*
 * Owns the local store as a chain created on demand: the context asks for the coordinator, which
 * asks for the model and opens the SQLite file. Each link is built once and then reused. Failures
 * to open or save are logged in detail, while the storeFailed signal carries only a short readable
 * message. Connect to that signal before first asking for the context or coordinator, since
 * opening happens during that call.
 */
#include "store/StoreStack.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "store/KestrovaModel.h"

#include <QDir>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcStoreStack, "kestrova.store")

StoreStack::StoreStack(QObject* parent)
    : QObject(parent)
{}

StoreStack::~StoreStack()
{
    // The context goes before the store it writes to.
    m_context.reset();
    m_coordinator.reset();
}

QString StoreStack::storeFileName()
{
    return KestrovaModel::name() + u".sqlite"_s;
}

QString StoreStack::failureMessage(Failure failure)
{
    switch (failure) {
    case Failure::Open:
        return u"The local data could not be opened."_s;
    case Failure::Save:
        return u"The local data could not be saved."_s;
    case Failure::Read:
        return u"The local data could not be read."_s;
    }
    // Reached only by a value outside the listed cases. Without a default label, compilers can
    // warn when a new failure has no message.
    return QString();
}

std::shared_ptr<const ManagedObjectModel> StoreStack::managedObjectModel()
{
    if (!m_model)
        m_model = KestrovaModel::create();
    return m_model;
}

PersistentStoreCoordinator* StoreStack::persistentStoreCoordinator()
{
    // Creation is lazy and has no lock, so first use must be on the main thread.
    Q_ASSERT(MainQueue::isMainThread());
    if (!m_coordinator) {
        m_coordinator = std::make_unique<PersistentStoreCoordinator>(managedObjectModel());
        if (!m_coordinator->addSqliteStore(storeFilePath())) {
            qCCritical(lcStoreStack)
                << "the store could not be opened:" << m_coordinator->lastError();
            // The coordinator is kept even though opening failed. Later calls return it without
            // trying again or reporting again, so a non-null pointer does not prove that a store
            // is open; ask isStoreOpen().
            reportFailure(Failure::Open);
        }
    }
    return m_coordinator.get();
}

ManagedObjectContext* StoreStack::managedObjectContext()
{
    // The first call may open the file and emit storeFailed before it returns.
    if (!m_context)
        m_context = std::make_unique<ManagedObjectContext>(persistentStoreCoordinator());
    return m_context.get();
}

bool StoreStack::isStoreOpen() const
{
    // Does not trigger opening: before first use the answer is simply false.
    return m_coordinator && m_coordinator->isOpen();
}

bool StoreStack::saveContext()
{
    // Nothing to write counts as success, and a save before first use does not create the store.
    if (!m_context || !m_context->hasChanges())
        return true;
    if (m_context->save())
        return true;
    qCCritical(lcStoreStack) << "the store could not be saved:" << m_context->lastError();
    reportFailure(Failure::Save);
    return false;
}

QString StoreStack::applicationDocumentsDirectory() const
{
    return Paths::documentsDirectory();
}

QString StoreStack::storeFilePath() const
{
    // Only joins directory and file name; it neither creates nor checks them.
    return QDir(applicationDocumentsDirectory()).filePath(storeFileName());
}

void StoreStack::reportFailure(Failure failure)
{
    emit storeFailed(failureMessage(failure));
}
