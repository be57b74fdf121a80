/*
 * Holds both ends of a transition through guarded pointers without owning them, so an accessor
 * returns nullptr once the controller at that end has been destroyed.
 */
#include "platform/ui/StoryboardSegue.h"

#include "platform/ui/ViewController.h"

StoryboardSegue::StoryboardSegue(QString identifier, ViewController* source,
                                 ViewController* destination, Kind kind)
    : m_identifier(std::move(identifier))
    , m_source(source)
    , m_destination(destination)
    , m_kind(kind)
{}

ViewController* StoryboardSegue::sourceViewController() const
{
    return m_source;
}

ViewController* StoryboardSegue::destinationViewController() const
{
    return m_destination;
}
