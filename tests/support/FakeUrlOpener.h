#pragma once

#include <QList>
#include <QUrl>

#include <memory>

// Stands in for the system's URL opener while it lives: no browser or mail program starts; it
// records every address asked about and handed on, and answers canOpenUrl as told (yes by
// default). The system's opener is back when it is destroyed.
class FakeUrlOpener
{
public:
    FakeUrlOpener();
    ~FakeUrlOpener();
    FakeUrlOpener(const FakeUrlOpener&) = delete;
    FakeUrlOpener& operator=(const FakeUrlOpener&) = delete;

    void setCanOpen(bool canOpen);
    QList<QUrl> asked() const;
    QList<QUrl> opened() const;
    void clear();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
