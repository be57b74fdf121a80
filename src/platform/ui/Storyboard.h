#pragma once

#include "platform/ui/StoryboardSegue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ViewController;

// The screens of the application by identifier, and the segues between them. A controller made
// here knows its storyboard and identifier, so it can perform its own segues.
class Storyboard
{
public:
    using Factory = std::function<ViewController*()>;

    struct SegueDefinition
    {
        QString destination; // identifier of the controller to make, or to unwind to
        StoryboardSegue::Kind kind = StoryboardSegue::Kind::Push;
    };

    // One registered segue, as a check of the whole storyboard reads it.
    struct RegisteredSegue
    {
        QString source;
        QString identifier;
        SegueDefinition definition;
    };

    void registerController(const QString& identifier, Factory factory);
    bool hasController(const QString& identifier) const;
    void setInitialIdentifier(const QString& identifier) { m_initial = identifier; }
    QString initialIdentifier() const { return m_initial; }

    // nullptr for an unknown identifier.
    ViewController* instantiateViewControllerWithIdentifier(const QString& identifier) const;
    ViewController* instantiateInitialViewController() const;

    void registerSegue(const QString& sourceIdentifier, const QString& segueIdentifier,
                       const QString& destinationIdentifier, StoryboardSegue::Kind kind);
    // nullptr when the source has no segue of that identifier.
    const SegueDefinition* segue(const QString& sourceIdentifier,
                                 const QString& segueIdentifier) const;

    // The reuse identifiers of the cells a scene's tables make (the scene's prototypes).
    void registerCellIdentifiers(const QString& sceneIdentifier, const QStringList& identifiers);
    QStringList cellIdentifiers(const QString& sceneIdentifier) const;
    // The scenes that have cell identifiers, sorted.
    QStringList scenesWithCells() const;

    // Every registered controller identifier and segue, sorted (source, then identifier).
    QStringList controllerIdentifiers() const;
    QList<RegisteredSegue> segues() const;
    // One line per segue whose source or destination (also an unwind's) is no registered
    // scene, and per scene with cells that is not registered; empty when everything joins.
    QStringList danglingSegues() const;

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, RegisteredSegue> m_segues; // "source\nsegue" → the segue
    QHash<QString, QStringList> m_cells;
    QString m_initial;
};
