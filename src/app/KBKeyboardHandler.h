#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class KBKeyboardHandlerDelegate;
struct Notification;

// Watches the on-screen keyboard and tells its delegate by how much the keyboard's size
// changed. A keyboard that only moves, or shows again at the same height, reports nothing.
class KBKeyboardHandler : public QObject
{
    Q_OBJECT
public:
    explicit KBKeyboardHandler(QObject* parent = nullptr);
    ~KBKeyboardHandler() override;

    // Not owned; the handler never keeps its delegate alive. Pass the delegate's QObject so
    // a deleted delegate is never called.
    void setDelegate(KBKeyboardHandlerDelegate* delegate, QObject* lifetime);
    KBKeyboardHandlerDelegate* delegate() const;

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }

    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide(const Notification& notification);
    void retrieveFrameFromNotification(const Notification& notification);
    void notifySizeChanged(const QSizeF& delta, const Notification& notification);

private:
    KBKeyboardHandlerDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateLifetime;
    QRectF m_frame;
};
