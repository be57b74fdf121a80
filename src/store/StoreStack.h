#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ManagedObjectContext;
class ManagedObjectModel;
class PersistentStoreCoordinator;

// The application's store: the model "Kestrova_iOS", the file "Kestrova_iOS.sqlite" in the
// documents folder and the one main-thread context, each made on first use and kept. A store
// failure is reported through storeFailed with the text for the user; the file is never
// deleted or recreated, and the failing call returns false so its caller stops.
class StoreStack : public QObject
{
    Q_OBJECT

public:
    enum class Failure { Open, Save, Read };

    explicit StoreStack(QObject* parent = nullptr);
    ~StoreStack() override;

    static QString storeFileName();
    static QString failureMessage(Failure failure);

    // Never null. When the store cannot be opened, storeFailed is emitted once and the context
    // works on no store: fetches give no rows and saves fail.
    ManagedObjectContext* managedObjectContext();
    std::shared_ptr<const ManagedObjectModel> managedObjectModel();
    PersistentStoreCoordinator* persistentStoreCoordinator();

    bool hasContext() const { return m_context != nullptr; }
    bool isStoreOpen() const;

    // Saves when the context exists and has unsaved changes; a failed save is a store failure.
    bool saveContext();

    QString applicationDocumentsDirectory() const;
    QString storeFilePath() const;

    // For the other points where a screen cannot go on without the store (a table's first
    // fetch, a save the road depends on).
    void reportFailure(Failure failure);

signals:
    void storeFailed(const QString& message);

private:
    std::shared_ptr<ManagedObjectModel> m_model;
    std::unique_ptr<PersistentStoreCoordinator> m_coordinator;
    std::unique_ptr<ManagedObjectContext> m_context;
};
