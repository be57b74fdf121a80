#pragma once

#include "platform/ui/StoryboardSegue.h"

#include <QHash>
#include <QString>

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

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, SegueDefinition> m_segues; // "source\nsegue" → definition
    QString m_initial;
};
