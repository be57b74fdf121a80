#include "login/ClientConfigurationLoader.h"

#include "app/AppDelegate.h"
#include "login/ClientConfiguration.h"
#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "net/ServerTrust.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/ValueText.h"
#include "platform/net/NetworkSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Window.h"
#include "security/DataFileReader.h"
#include "security/PXRCrypter.h"
#include "store/SharedFetches.h"

#include <QJsonDocument>

namespace {
const QString clientKind = QStringLiteral("CLIENT");
const QString clientFileName = QStringLiteral("dataCLIENT.ktdata");

// A stored copy of a value as the server sent it: text stays text, a number stays a number.
QVariant asReceived(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (value.isArray() || value.isObject())
        return ValueText::jsonText(value).value_or(QString());
    return value.toVariant();
}

QString passPhrase()
{
    AppDelegate* app = AppDelegate::shared();
    return app != nullptr ? textOrEmpty(app->storagePivot) : QString();
}

void fail(ViewController* screen, const QString& message, const std::function<void()>& onFailure)
{
    if (onFailure)
        onFailure();
    ScreenRoutines::basicMessage(screen, QStringLiteral("Error!"), message, QStringLiteral("OK"));
}
} // namespace

void ClientConfigurationLoader::updateClientData(ViewController* screen,
                                                 const OptionalText& baseUrl,
                                                 const OptionalText& clientId,
                                                 const std::function<void()>& onFailure)
{
    if (CheckingInternet::doDeepCheckingInternetService(true) != 0) {
        QJsonObject body;
        if (clientId) {
            if (const std::optional<QString> plain = PXRCrypter::deciphraData(*clientId))
                body.insert(QStringLiteral("clientId"), *plain);
        }
        NetworkRequest request = ServiceRequest::request(
            ServiceRequest::Variant::Json, textOrEmpty(baseUrl),
            QStringLiteral("Services/GetClientById"), ServiceRequest::jsonBody(body));
        ServerTrust::applyTo(request);
        // The main thread waits next, up to the call's time-out: the overlay says so, painted
        // over the login screen before the wait begins.
        StatusOverlay::show();
        if (Window* window = Window::keyWindow())
            window->paintNow();
        const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(request);
        StatusOverlay::dismiss();
        if (result.hasTransportError() || result.httpStatus != 200) {
            fail(screen, QStringLiteral("Connection is not available"), onFailure);
            return;
        }
        const QJsonDocument document = QJsonDocument::fromJson(result.body);
        // Not JSON (an expired cookie's page) or an empty object: ignored without a word.
        if (document.isObject() && !document.object().isEmpty())
            updateCurrentClientInfo(document.object());
        return;
    }

    const DataFileReader::Result file = DataFileReader::read(clientKind, passPhrase());
    switch (file.outcome) {
    case DataFileReader::Outcome::Missing:
    case DataFileReader::Outcome::Unreadable:
        return; // nothing to apply, nothing to say
    case DataFileReader::Outcome::NotJson:
        fail(screen, QStringLiteral("Error reading Client's Data from file"), onFailure);
        return;
    case DataFileReader::Outcome::Empty:
        fail(screen, QStringLiteral("Client's Data from file could not be validated"), onFailure);
        return;
    case DataFileReader::Outcome::Valid:
        // A JSON array is never a configuration.
        if (file.document.isObject())
            updateCurrentClientInfo(file.document.object());
        return;
    }
}

void ClientConfigurationLoader::updateCurrentClientInfo(const QJsonObject& configuration)
{
    MainQueue::async([configuration] { apply(configuration, Loader::Login); });
}

bool ClientConfigurationLoader::popClientData(QStringList& loadErrorMsg)
{
    const DataFileReader::Result file = DataFileReader::read(clientKind, passPhrase());
    const auto record = [&loadErrorMsg](const char* problem) {
        loadErrorMsg.append(clientFileName + QLatin1Char(' ') + QLatin1String(problem));
    };
    switch (file.outcome) {
    case DataFileReader::Outcome::Missing:
        return false; // nothing was sent: nothing to record, the options stay
    case DataFileReader::Outcome::Unreadable:
        record("File Not Sent From Server");
        return false;
    case DataFileReader::Outcome::NotJson:
        // A file that does not decrypt reads as one that does not parse.
        record("Error Reading File From Server");
        record("File From Server Could Not Be Validated");
        return false;
    case DataFileReader::Outcome::Empty:
        record("File From Server Could Not Be Validated");
        return false;
    case DataFileReader::Outcome::Valid:
        break;
    }
    if (!file.document.isObject()) {
        // The server sends an object; an array is never a configuration.
        record("File From Server Could Not Be Validated");
        return false;
    }
    return apply(file.document.object(), Loader::Reload);
}

bool ClientConfigurationLoader::apply(const QJsonObject& configuration, Loader loader)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return false;
    ManagedObjectContext* context = app->managedObjectContext();

    // One stored copy: each configuration replaces the one before, with the credentials' options
    // in one change of the store (the old copy and options stay when any part fails).
    context->beginBulkChange();
    context->deleteAllObjects(QStringLiteral("ClientInfo"));
    ManagedObject record = context->insertNewObject(QStringLiteral("ClientInfo"));
    for (const ClientConfiguration::Key& key : ClientConfiguration::keyTable()) {
        const QJsonValue value = configuration.value(QLatin1String(key.json));
        const QString attribute = QLatin1String(key.attribute);
        switch (key.conversion) {
        case ClientConfiguration::Conversion::Enciphered:
            if (const OptionalText text = ClientConfiguration::text(value))
                record.setValue(attribute, PXRCrypter::enciphraData(*text).value_or(QString()));
            break;
        case ClientConfiguration::Conversion::AsReceived:
            if (!value.isNull() && !value.isUndefined())
                record.setValue(attribute, asReceived(value));
            break;
        case ClientConfiguration::Conversion::Text:
        case ClientConfiguration::Conversion::Flag:
            if (const OptionalText text = ClientConfiguration::convert(key, configuration))
                record.setValue(attribute, *text);
            break;
        }
    }
    ClientConfiguration::applyOptions(*app, configuration, loader == Loader::Login);

    if (loader == Loader::Reload) {
        record.setValue(QStringLiteral("global_LowLevelAlloc_Percent"), QStringLiteral("30"));
        const QList<ManagedObject> credentials =
            context->executeFetchRequest(SharedFetches::currentCredentialsRequest());
        if (!credentials.isEmpty()) {
            ManagedObject current = credentials.last();
            const QJsonValue backOrder =
                configuration.value(QStringLiteral("Options_OrderType_AllowsBackOrder"));
            const QJsonValue allocationBackOrder =
                configuration.value(QStringLiteral("Options_OrderType_AllowsAllocationBackOrder"));
            current.setValue(QStringLiteral("allow_backorder"),
                             ClientConfiguration::text(backOrder).value_or(QString()));
            current.setValue(QStringLiteral("allow_backorder_allocation"),
                             ClientConfiguration::text(allocationBackOrder).value_or(QString()));
        }
    }
    // A failed save here is not the user's concern: the options are already in force.
    return context->endBulkChange();
}
