/*
 * Prepares a request form when it loads and works out its title and button state.
 * applyStateSteps() changes the form's state and the process-wide values, and it reads the current
 * mode, so globalMode has to be set before it runs. title() and barButtons() change nothing: each
 * picks a value by mode, then lets one overriding condition replace it.
 */
#include "request_form/RequestFormLoad.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "login/ClientTable.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/SignatureControl.h"
#include "platform/foundation/Localization.h"
#include "request_form/RequestFormState.h"

using namespace Qt::Literals::StringLiterals;
using Mode = RequestFormMode::Mode;

namespace {
// "%@ {%@}": both parts localised one by one.
QString braced(const QString& first, const QString& second)
{
    // The second part is a translation key too, so a template name that matches a key is shown
    // translated.
    return localized(first) + u" {"_s + localized(second) + u'}';
}
} // namespace

// Both sides are lowered, so letter case does not matter; an absent name never matches.
bool RequestFormLoad::isClientWithoutDrafts(const OptionalText& clientName)
{
    return clientName && clientName->toLower() == ClientTable::clientWithoutDraftScope().toLower();
}

// Client name and option are compared exactly, unlike the case-blind match in
// isClientWithoutDrafts().
bool RequestFormLoad::shippingNotificationEnabled(Mode mode)
{
    const AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return false;
    return app->globalClientName == ClientTable::shippingNotificationClient() &&
           app->clientOptionShipAcknowlegement == u"YES"_s && mode != Mode::Disbursement;
}

void RequestFormLoad::applyStateSteps(RequestFormState& state)
{
    AppDelegate* app = AppDelegate::shared();
    // 1. The form's own start values.
    state.resetForLoad();
    // Has to follow resetForLoad(), which replaces the whole state and would wipe the address.
    state.globalBaseUrl = UserDefaultKeys::globalBaseUrl.read().value_or(QString());
    // 3. The class-level values and the product lists.
    OrderDetailClassValues::resetForFormLoad();
    if (app != nullptr) {
        // Created only when absent, so lists that already hold products survive another form load.
        if (!app->globalProductsRmv)
            app->globalProductsRmv = QStringList();
        if (!app->globalProductsScrn)
            app->globalProductsScrn = QStringList();
        // 5. A carrier to start from.
        if (!app->globalShipType) {
            // The carrier code and its localised name are set together; a carrier already chosen
            // keeps both.
            app->globalShipType = u"ground"_s;
            app->globalShipTypeSelected = localized(u"Ground"_s);
        }
    }
    // 7. The pad starts empty; the products kept for the detail screen go.
    SignatureControl::clearSignature();
    if (!UserDefaultKeys::detailProducts.read().value_or(QStringList()).isEmpty())
        UserDefaultKeys::detailProducts.remove();
    // 12. The shipping notification.
    state.isShippingNotificationEnabled = shippingNotificationEnabled(RequestFormMode::current());
    // 13. The HCP's addresses as the first notification targets.
    if (app != nullptr && app->globalHcpDictionary.contains(u"email"_s)) {
        const QString email = app->globalHcpDictionary.value(u"email"_s);
        // The list is empty after the reset, so repeated loads do not pile up targets. The split
        // neither trims nor drops empty parts: "a, b" gives "a" and " b", and an empty text gives
        // one empty target.
        state.targetNotificationList += email.split(u',');
    }
}

QString RequestFormLoad::title(Mode mode, bool disbursementView, const OptionalText& templateName)
{
    QString title = localized(u"Sample Request"_s);
    switch (mode) {
    case Mode::View:
        title = localized(u"Order Details"_s);
        break;
    case Mode::Template:
        title = braced(u"Template -"_s, templateName.value_or(QString()));
        break;
    case Mode::Draft:
        title = braced(u"Sample Request"_s, u"Draft Mode"_s);
        break;
    case Mode::Disbursement:
        title = localized(u"Disbursement Request"_s);
        break;
    case Mode::NewRequest:
    case Mode::Other:
        break;
    }
    // Applied last, so a disbursement view replaces the title of whichever mode was chosen above.
    if (disbursementView)
        title = localized(u"Disbursement Details"_s);
    return title;
}

RequestFormLoad::BarButtons RequestFormLoad::barButtons(Mode mode, const OptionalText& clientName)
{
    BarButtons buttons = BarButtons::Normal;
    switch (mode) {
    case Mode::View:
    case Mode::Disbursement:
        buttons = BarButtons::Collapsed;
        break;
    case Mode::Template:
        buttons = BarButtons::Disabled;
        break;
    case Mode::Draft:
        buttons = BarButtons::TemplateEnabled;
        break;
    case Mode::NewRequest:
    case Mode::Other:
        break;
    }
    // Comes after the switch so that this client's buttons collapse even in template and draft
    // mode.
    if (isClientWithoutDrafts(clientName))
        buttons = BarButtons::Collapsed;
    return buttons;
}
