#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QTimer;
class QWidget;

// The shared status overlay: a spinner with a status text, or a short-lived success, error or
// information mark. One at a time; a new status replaces the shown one. Main thread only (calls
// from other threads are handed to it).
class StatusOverlay : public QObject
{
    Q_OBJECT
public:
    enum class Kind { None, Progress, Success, Error, Info };

    static void show();
    static void showWithStatus(const QString& status);
    // A progress status shown for owner (a screen; main thread) ends when the owner is
    // destroyed while it still shows: whatever would have ended it went with the owner.
    static void show(QObject* owner);
    static void showWithStatus(const QString& status, QObject* owner);
    static void showSuccessWithStatus(const QString& status);
    static void showErrorWithStatus(const QString& status);
    static void showInfoWithStatus(const QString& status);
    static void dismiss();

    static bool isVisible();
    static Kind kind();
    static QString status();
    // Every status shown since the last call to clearHistory (tests).
    static QStringList history();
    static void clearHistory();

    // How long success, error and info marks stay.
    static constexpr int markDurationMs = 1500;

private:
    StatusOverlay() = default;
    static StatusOverlay& instance();
    void showKind(Kind kind, const QString& status, QObject* owner = nullptr);
    void hide();

    Kind m_kind = Kind::None;
    QString m_status;
    QStringList m_history;
    QPointer<QWidget> m_view;
    QPointer<QLabel> m_label;
    QPointer<QLabel> m_mark;
    QTimer* m_timer = nullptr;
    QMetaObject::Connection m_ownerGone;
};
