#pragma once

#include <QNetworkInformation>
#include <QObject>
#include <QString>

#include <optional>

// Watches whether the network can reach a host (the device's connectivity, as the system's
// network information reports it) and posts a change notification, with itself as the object,
// on the main thread to the observers in the order they registered.
class ReachabilityMonitor : public QObject
{
    Q_OBJECT

public:
    enum Status : int { NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };

    static constexpr const char* changedNotification = "ReachabilityChanged";
    // Installation setting "0", "1" or "2": the status reported whatever the network does.
    static constexpr const char* forcedStatusKey = "net/reachabilityStatus";

    // Create it on the main thread.
    explicit ReachabilityMonitor(const QString& hostName, QObject* parent = nullptr);

    QString hostName() const { return m_hostName; }

    // Starts watching; false when no network-information back end loads (the status is then
    // "reachable" unless the setting forces another).
    bool startNotifier();
    void stopNotifier();

    Status currentReachabilityStatus() const;

    // Disconnected or local only → not reachable; cellular → WWAN; anything else → Wi-Fi.
    static Status statusFor(QNetworkInformation::Reachability reachability,
                            QNetworkInformation::TransportMedium medium);

    // For tests: report this status from now on (nullopt: the system's again) and post a change
    // notification at once, as the system would.
    void simulateStatus(std::optional<Status> status);

private:
    void scheduleEvaluation();
    void evaluate();
    void postChange();

    QString m_hostName;
    bool m_running = false;
    bool m_evaluationPending = false;
    std::optional<Status> m_simulated;
    Status m_lastPosted = ReachableViaWiFi;
};
