/*
 * Gives UrlOpener two functions, one asked whether an address can be opened and one told to open
 * it, each logging to its own list in the shared State.
 */
#include "support/FakeUrlOpener.h"

#include "platform/ui/UrlOpener.h"

struct FakeUrlOpener::State
{
    bool canOpen = true;
    QList<QUrl> asked;
    QList<QUrl> opened;
};

FakeUrlOpener::FakeUrlOpener()
    : m_state(std::make_shared<State>())
{
    // The functions hold the state weakly: one called after the fake is gone answers false and
    // records nothing.
    std::weak_ptr<State> state = m_state;
    UrlOpener::setBackend({[state](const QUrl& url) {
                               auto s = state.lock();
                               if (!s)
                                   return false;
                               s->asked.append(url);
                               return s->canOpen;
                           },
                           [state](const QUrl& url) {
                               auto s = state.lock();
                               if (!s)
                                   return false;
                               s->opened.append(url);
                               // Opening reports success even after setCanOpen(false), so a caller
                               // that skips the question still shows up in opened.
                               return true;
                           }});
}

FakeUrlOpener::~FakeUrlOpener()
{
    UrlOpener::resetBackend();
}

void FakeUrlOpener::setCanOpen(bool canOpen)
{
    m_state->canOpen = canOpen;
}

QList<QUrl> FakeUrlOpener::asked() const
{
    return m_state->asked;
}

QList<QUrl> FakeUrlOpener::opened() const
{
    return m_state->opened;
}

void FakeUrlOpener::clear()
{
    // Only the records go; the canOpen answer stays as it was set.
    m_state->asked.clear();
    m_state->opened.clear();
}
