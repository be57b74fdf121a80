/*
 * Reduces the device's connectivity to three states and posts a notification when the state
 * changes. Signals of Qt's network information queue an evaluation, which compares the current
 * status with the last one posted and stays silent when they match. A simulated status goes before
 * the forced setting, and that before the system's report. Notifications go out on the main
 * thread, directly or through its queue.
 */
#include "platform/net/ReachabilityMonitor.h"

#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcReachability, "kestrova.net.reachability")

ReachabilityMonitor::ReachabilityMonitor(const QString& hostName, QObject* parent)
    : QObject(parent)
    , m_hostName(hostName)
{}

bool ReachabilityMonitor::startNotifier()
{
    // A repeated start must not connect the signals a second time.
    if (m_running)
        return true;
    // The instance is one for the whole process, so it may be loaded already.
    if (QNetworkInformation::instance() == nullptr) {
        // The platform's default first; elsewhere any back end that reports reachability.
        if (!QNetworkInformation::loadDefaultBackend() &&
            !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            qCInfo(lcReachability)
                << "no network-information back end; the host counts as reachable";
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    if (information == nullptr)
        return false;
    qCInfo(lcReachability) << "network information from" << information->backendName();
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            &ReachabilityMonitor::scheduleEvaluation);
    connect(information, &QNetworkInformation::transportMediumChanged, this,
            &ReachabilityMonitor::scheduleEvaluation);
    m_running = true;
    // The status at the start is the baseline: starting posts nothing, only a later difference
    // does.
    m_lastPosted = currentReachabilityStatus();
    return true;
}

void ReachabilityMonitor::stopNotifier()
{
    if (QNetworkInformation* information = QNetworkInformation::instance())
        information->disconnect(this);
    // An evaluation already queued is not withdrawn; it checks this flag when it runs.
    m_running = false;
}

ReachabilityMonitor::Status ReachabilityMonitor::currentReachabilityStatus() const
{
    if (m_simulated)
        return *m_simulated;
    // Spaces around the value are ignored. Any text other than the three digits, such as "3" or
    // nothing at all, leaves the decision to the system's report.
    const QString forced =
        InstallationSettings::instance().text(QLatin1String(forcedStatusKey)).trimmed();
    if (forced == QLatin1String("0"))
        return NotReachable;
    if (forced == QLatin1String("1"))
        return ReachableViaWWAN;
    if (forced == QLatin1String("2"))
        return ReachableViaWiFi;
    const QNetworkInformation* information = QNetworkInformation::instance();
    if (information == nullptr)
        return ReachableViaWiFi;
    // A back end may report reachability but not the medium; the unknown medium then counts as
    // Wi-Fi in statusFor.
    const QNetworkInformation::TransportMedium medium =
        information->supports(QNetworkInformation::Feature::TransportMedium)
            ? information->transportMedium()
            : QNetworkInformation::TransportMedium::Unknown;
    return statusFor(information->reachability(), medium);
}

ReachabilityMonitor::Status
ReachabilityMonitor::statusFor(QNetworkInformation::Reachability reachability,
                               QNetworkInformation::TransportMedium medium)
{
    // Unknown and Site reachability are not refused here: Site over Cellular gives
    // ReachableViaWWAN, and Unknown over an unknown medium gives ReachableViaWiFi.
    if (reachability == QNetworkInformation::Reachability::Disconnected ||
        reachability == QNetworkInformation::Reachability::Local)
        return NotReachable;
    if (medium == QNetworkInformation::TransportMedium::Cellular)
        return ReachableViaWWAN;
    return ReachableViaWiFi;
}

void ReachabilityMonitor::simulateStatus(std::optional<Status> status)
{
    m_simulated = status;
    // The baseline moves along, so a later system signal posts only if the status differs from
    // this one. The post below is unconditional, even for an unchanged status or a monitor that
    // was not started.
    m_lastPosted = currentReachabilityStatus();
    postChange();
}

void ReachabilityMonitor::scheduleEvaluation()
{
    // One system change often moves reachability and medium together: post once for both.
    if (m_evaluationPending)
        return;
    m_evaluationPending = true;
    QTimer::singleShot(0, this, &ReachabilityMonitor::evaluate);
}

void ReachabilityMonitor::evaluate()
{
    // Cleared before anything else, so that a signal arriving during the post queues a new
    // evaluation instead of being lost.
    m_evaluationPending = false;
    if (!m_running)
        return;
    const Status status = currentReachabilityStatus();
    if (status == m_lastPosted)
        return;
    m_lastPosted = status;
    postChange();
}

void ReachabilityMonitor::postChange()
{
    if (MainQueue::isMainThread()) {
        NotificationCenter::defaultCenter().post(QLatin1String(changedNotification), this);
        return;
    }
    // The monitor may be destroyed before the main queue gets to this; the pointer is then null
    // and nothing is posted.
    QPointer<ReachabilityMonitor> self(this);
    MainQueue::async([self] {
        if (self)
            NotificationCenter::defaultCenter().post(QLatin1String(changedNotification),
                                                     self.data());
    });
}
