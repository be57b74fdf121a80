#pragma once

#include <QPointer>
#include <QString>

class ViewController;

// One transition between screens, handed to the source's preparation before it happens.
class StoryboardSegue
{
public:
    enum class Kind {
        Push,
        Modal,
        FormSheet,
        Unwind,
        // A presented screen's way back to a fresh copy of the screen that presented it: the
        // destination takes that screen's place (in its navigation stack, or presented where it
        // was presented), and the source and that screen go.
        ReplacePresenter,
    };

    StoryboardSegue(QString identifier, ViewController* source, ViewController* destination,
                    Kind kind);

    QString identifier() const { return m_identifier; }
    ViewController* sourceViewController() const;
    ViewController* destinationViewController() const;
    Kind kind() const { return m_kind; }

    // Called by the source's preparation when the transition must not happen after all (the
    // screen it would open could not be prepared): the destination is dropped.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

private:
    QString m_identifier;
    QPointer<ViewController> m_source;
    QPointer<ViewController> m_destination;
    Kind m_kind;
    bool m_cancelled = false;
};
