/*
 * Keeps tables of scene factories, segues and cell identifiers, keyed by strings, and builds view
 * controllers from them on demand. Registration stores entries without checking them against each
 * other, so scenes and segues can be registered in any order; danglingSegues compares the tables
 * afterwards. The listing methods sort what they return, so their order does not depend on how the
 * tables store it.
 */
#include "platform/ui/Storyboard.h"

#include "platform/ui/ViewController.h"

#include <algorithm>

namespace {
QString segueKey(const QString& source, const QString& segue)
{
    // The line break keeps pairs apart: "ab" with "c" and "a" with "bc" would otherwise both
    // become "abc".
    return source + QLatin1Char('\n') + segue;
}
} // namespace

void Storyboard::registerController(const QString& identifier, Factory factory)
{
    m_factories.insert(identifier, std::move(factory));
}

bool Storyboard::hasController(const QString& identifier) const
{
    return m_factories.contains(identifier);
}

ViewController* Storyboard::instantiateViewControllerWithIdentifier(const QString& identifier) const
{
    const auto it = m_factories.constFind(identifier);
    // Callers have to expect null, both for an unknown identifier and from a factory that returns
    // it.
    if (it == m_factories.constEnd())
        return nullptr;
    ViewController* controller = (*it)();
    if (controller != nullptr) {
        // Set once the factory has returned, so a controller's constructor runs before this call
        // supplies either value.
        controller->setStoryboard(this);
        controller->setStoryboardIdentifier(identifier);
    }
    return controller;
}

ViewController* Storyboard::instantiateInitialViewController() const
{
    return instantiateViewControllerWithIdentifier(m_initial);
}

void Storyboard::registerSegue(const QString& sourceIdentifier, const QString& segueIdentifier,
                               const QString& destinationIdentifier, StoryboardSegue::Kind kind)
{
    m_segues.insert(segueKey(sourceIdentifier, segueIdentifier),
                    RegisteredSegue{sourceIdentifier, segueIdentifier,
                                    SegueDefinition{destinationIdentifier, kind}});
}

const Storyboard::SegueDefinition* Storyboard::segue(const QString& sourceIdentifier,
                                                     const QString& segueIdentifier) const
{
    const auto it = m_segues.constFind(segueKey(sourceIdentifier, segueIdentifier));
    // The pointer leads into m_segues itself, so don't hold it across a later registerSegue, which
    // may move or replace the entry.
    return it == m_segues.constEnd() ? nullptr : &it.value().definition;
}

void Storyboard::registerCellIdentifiers(const QString& sceneIdentifier,
                                         const QStringList& identifiers)
{
    m_cells.insert(sceneIdentifier, identifiers);
}

QStringList Storyboard::cellIdentifiers(const QString& sceneIdentifier) const
{
    // A scene without registered cells gives an empty list, the same as one registered with none.
    return m_cells.value(sceneIdentifier);
}

QStringList Storyboard::scenesWithCells() const
{
    QStringList scenes = m_cells.keys();
    scenes.sort();
    return scenes;
}

QStringList Storyboard::controllerIdentifiers() const
{
    QStringList identifiers = m_factories.keys();
    identifiers.sort();
    return identifiers;
}

QList<Storyboard::RegisteredSegue> Storyboard::segues() const
{
    QList<RegisteredSegue> list = m_segues.values();
    std::sort(list.begin(), list.end(), [](const RegisteredSegue& a, const RegisteredSegue& b) {
        // Source first, then identifier: segue "z" of scene "A" comes before segue "a" of scene
        // "B".
        return a.source != b.source ? a.source < b.source : a.identifier < b.identifier;
    });
    return list;
}

QStringList Storyboard::danglingSegues() const
{
    QStringList problems;
    for (const RegisteredSegue& segue : segues()) {
        const QString name = segue.source + QStringLiteral(" → ") + segue.identifier;
        // The two ends are checked separately, so one segue can add two entries: "go" from "A" to
        // "B" with neither scene registered reports "no scene A" and "no scene B".
        if (!hasController(segue.source))
            problems.append(name + QStringLiteral(": no scene ") + segue.source);
        if (!hasController(segue.definition.destination))
            problems.append(name + QStringLiteral(": no scene ") + segue.definition.destination);
    }
    for (const QString& scene : scenesWithCells()) {
        // Cells can be registered under a scene that has no factory, and such a scene is reported
        // here once.
        if (!hasController(scene))
            problems.append(QStringLiteral("cells of ") + scene + QStringLiteral(": no scene"));
    }
    return problems;
}
