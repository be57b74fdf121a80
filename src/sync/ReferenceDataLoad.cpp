#include "sync/ReferenceDataLoad.h"

#include "net/ServerTrust.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/TestKillPoint.h"
#include "platform/net/NetworkSession.h"
#include "security/DataFileContainer.h"
#include "security/PXRCrypter.h"
#include "sync/JsonSyntax.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QThread>

#include <future>
#include <optional>
#include <system_error>

Q_LOGGING_CATEGORY(lcReferenceLoad, "kestrova.sync.load")

using namespace Qt::Literals::StringLiterals;

namespace {
const QString kStop = u"STOP"_s;
} // namespace

QList<ReferenceDataLoad::Item> ReferenceDataLoad::items(bool canDisburse)
{
    QList<Item> list{
        {u"HCP"_s, u"Services/GetActiveHcpsInARepsReach"_s},
        {u"ORDER"_s, u"Services/GetOrdersByRepId"_s},
        {u"CLIENT"_s, u"Services/GetClientById"_s},
        {u"PRODUCT"_s, u"Services/GetProductByUserId"_s},
        {u"ALLOC"_s, u"Services/GetAllocationByRepId"_s},
        {u"USER"_s, u"Services/GetUserById"_s},
        {u"TERR"_s, u"Services/GetTerritoriesByUserId"_s},
        {u"FSA"_s, u"Services/GetFSAByUserId"_s},
    };
    if (canDisburse) {
        list.append({u"DISB"_s, u"Services/GetDisbursementsByRepId"_s});
        list.append({u"REPINV"_s, u"Services/GetRepInventoryByRepId"_s});
    }
    list.append({QLatin1String(populatingClient), u"Pop_HCP"_s});
    return list;
}

QByteArray ReferenceDataLoad::clientRequestBody(const QString& encipheredClientId)
{
    QJsonObject body;
    if (!encipheredClientId.isEmpty()) {
        if (const std::optional<QString> plain = PXRCrypter::deciphraData(encipheredClientId))
            body.insert(u"clientId"_s, *plain);
    }
    return ServiceRequest::jsonBody(body);
}

void ReferenceDataLoad::run(const Hooks& hooks)
{
    Q_ASSERT(!MainQueue::isMainThread());
    QElapsedTimer timer;
    timer.start();
    const QList<Item> list = items(canDisburse);
    stop_process_motion.clear();
    ended_session_stop.clear();

    const bool online = hooks.deepToolbarUpdate ? hooks.deepToolbarUpdate() : true;
    if (!online)
        stop_process_motion = kStop;

    // The serial queue: one thread that takes the items in order, one at a time.
    std::unique_ptr<QThread> queue(QThread::create([&] {
        for (const Item& item : list) {
            if (stopped())
                break;
            runItem(item, hooks);
        }
    }));
    queue->setObjectName(QLatin1String(queueName));
    queue->start();
    queue->wait();
    // No file is left being replaced once the load is over.
    if (!replacementsSucceeded(true))
        stop_process_motion = kStop;
    elapsedSeconds = double(timer.nsecsElapsed()) / 1e9;
}

void ReferenceDataLoad::runItem(const Item& item, const Hooks& hooks)
{
    if ((hooks.isOnline && !hooks.isOnline()) || isCancelled(hooks))
        stop_process_motion = kStop;
    // A file that could not replace its old one stops the load like a failed call.
    if (!replacementsSucceeded(false))
        stop_process_motion = kStop;
    if (stopped())
        return;
    if (hooks.showProgress)
        hooks.showProgress(localized(u"Loading"_s), item.kind.toLower());
    urlsvc = item.path;
    url = QUrl();
    if (item.kind == QLatin1String(populatingClient)) {
        // Every file is imported from its new copy, or nothing at all.
        if (!replacementsSucceeded(true)) {
            stop_process_motion = kStop;
            return;
        }
        if (hooks.showProgress)
            hooks.showProgress(localized(u"Downloading info"_s), item.kind.toLower());
        if (hooks.importAll && !hooks.importAll())
            stop_process_motion = kStop;
        return;
    }

    NetworkRequest request = ServiceRequest::request(
        ServiceRequest::Variant::Json, baseurl, item.path,
        item.kind == u"CLIENT"_s ? clientRequestBody(encipheredClientId) : QByteArray());
    request.setTimeout(timeout);
    ServerTrust::applyTo(request);
    url = request.url;
    if (hooks.isOnline && !hooks.isOnline()) {
        stop_process_motion = kStop;
        return;
    }
    QElapsedTimer timer;
    timer.start();
    NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(request);
    const qint64 downloaded = timer.elapsed();
    if (TestKillPoint::armed())
        TestKillPoint::reach(u"download:"_s + item.kind);
    // A reply that comes after the screen went is dropped: another sign-in may own the files.
    if (isCancelled(hooks)) {
        stop_process_motion = kStop;
        return;
    }
    if (result.hasTransportError() || result.httpStatus != 200) {
        qCInfo(lcReferenceLoad).noquote()
            << item.kind << "stopped the load:"
            << (result.hasTransportError()
                    ? QString::fromLatin1(NetworkResult::kindName(result.transportError))
                    : QString::number(result.httpStatus.value_or(0)));
        stop_process_motion = kStop;
        return;
    }
    // Judged only: a reply that is not a JSON array or object is the page the server answers
    // once the sign-in has ended. The importers parse it afterwards. The judging runs beside
    // the encryption and writing of the data file, which replaces the previous file only once
    // the reply has passed.
    std::future<bool> judging;
    const auto judge = [&body = result.body] { return JsonSyntax::isArrayOrObject(body); };
    try {
        judging = std::async(std::launch::async, judge);
    } catch (const std::system_error&) {
        std::promise<bool> judged;
        judged.set_value(judge());
        judging = judged.get_future();
    }
    std::optional<bool> isJson;
    const auto passed = [&] {
        if (!isJson)
            isJson = judging.get();
        return *isJson;
    };
    // A file that cannot be written stops the load like a failed call: the previous file
    // stays, and nothing is imported from it.
    DataFileContainer::Replacement replacement =
        DataFileContainer::writeDataFileToReplace(item.kind, result.body, passPhrase, passed);
    if (!passed()) {
        stop_process_motion = kStop;
        ended_session_stop = kStop;
        return;
    }
    if (!replacement) {
        qCWarning(lcReferenceLoad).noquote()
            << "the data file of" << item.kind << "was not written";
        stop_process_motion = kStop;
        return;
    }
    queueReplacement(item.kind, std::move(replacement.flush), std::move(replacement.replace));
    qCInfo(lcReferenceLoad).noquote()
        << item.kind << result.body.size() << "bytes: call" << downloaded
        << "ms, judged and written" << timer.elapsed() - downloaded << "ms";
}

void ReferenceDataLoad::queueReplacement(const QString& kind, std::function<bool()> flush,
                                         std::function<bool()> replace)
{
    auto task = [earlier = m_replaced, kind, flush = std::move(flush),
                 replace = std::move(replace)]() mutable {
        const bool flushed = flush();
        // An earlier file not replaced stops the load: this one is dropped, its old file stays.
        bool replaced = false;
        if (!earlier.valid() || earlier.get()) {
            replaced = flushed && replace();
            if (!replaced)
                qCWarning(lcReferenceLoad).noquote()
                    << "the data file of" << kind << "was not written";
        }
        flush = {};
        replace = {};
        return replaced;
    };
    try {
        m_replaced = std::async(std::launch::async, task).share();
    } catch (const std::system_error&) {
        std::promise<bool> done;
        done.set_value(task());
        m_replaced = done.get_future().share();
    }
}

bool ReferenceDataLoad::replacementsSucceeded(bool wait)
{
    if (!m_replaced.valid())
        return true;
    if (!wait && m_replaced.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return true;
    const bool succeeded = m_replaced.get();
    if (wait)
        m_replaced = {};
    return succeeded;
}
