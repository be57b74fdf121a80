/*
 * Appends the scenes that open a request's option screens, each as a name and a function that
 * brings a running app to the state to be captured. Every scene starts with requestForm, which
 * seeds the store with HCPs, pushes the form on the HCPs tab and returns it, or null when a cast
 * or the storyboard gives nothing. The scene then prepares what its screen needs, opens that
 * screen by segue or as an alert, and may pick a row, scroll or type. appendTo only registers the
 * functions, so nothing in them happens until a scene is run.
 */
#include "screenshots/OrderOptionScenes.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/TabBarController.h"
#include "orders/OrderScenes.h"
#include "orders/OrderSelectViewController.h"
#include "orders/OrderTableView.h"
#include "orders/TemplateSelection.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/RepeatOrder.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormTable.h"
#include "request_form/RequestFormTableView.h"
#include "request_form/TemplateMenu.h"
#include "store/OrderTemplate.h"
#include "storyboard/MainStoryboard.h"
#include "support/SampleHcps.h"
#include "support/SampleOrders.h"
#include "support/SignedInTabs.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Signed in on the HCPs tab with the request form pushed on its stack.
ViewController* requestForm(AppDelegate& app, Window& window)
{
    // The reset comes before any scene presents an alert of its own, so it cannot remove what the
    // scene is about to show.
    AlertPresenter::instance().reset();
    // The HCPs are inserted before the tab is shown, so the list under the form can find them when
    // it first loads.
    SampleHcps::insertAll(*app.managedObjectContext(), 12);
    auto* tabs = qobject_cast<TabBarController*>(window.rootViewController());
    if (tabs == nullptr)
        return nullptr;
    SignedInTabs::show(tabs, TabBarController::HcpsTag);
    // qobject_cast gives null both for a missing controller and for one of another class, so the
    // single check below covers both cases.
    auto* navigation =
        qobject_cast<NavigationController*>(tabs->viewControllerWithTag(TabBarController::HcpsTag));
    if (navigation == nullptr)
        return nullptr;
    ViewController* form =
        MainStoryboard::instance().instantiateViewControllerWithIdentifier(AppScenes::requestForm);
    if (form == nullptr)
        return nullptr;
    navigation->pushViewController(form, false);
    // Runs the event loop for 20 ms so that posted layout work is done before a scene reads the
    // form's size or performs a segue on it.
    QTest::qWait(20);
    return form;
}

// Inserts three templates whose names hold accents, an apostrophe and markup characters, so the
// picture shows how the list draws each of them.
void addTemplates(ManagedObjectContext& context)
{
    const struct
    {
        const char* name;
        const char* first;
        const char* last;
        int daysAgo;
    } rows[] = {{"Monthly samples — Bélanger", "Hélène", "Bélanger", 3},
                {"Quarterly O'Brien", "Noah", "O'Brien", 40},
                {"<b>Clinic</b> starter kit", "Chloé", "Roy", 90}};
    // One reading of the clock serves all rows, so their distances stay exact. With a run on 10
    // June the three templates are dated 7 June, 1 May and 12 March.
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& row : rows) {
        // The header wraps the object already inserted in the context, and the code relies on the
        // setters writing to that object: the wrapper is gone before the save after the loop.
        OrderTemplate header(context.insertNewObject(OrderTemplate::entityName()));
        header.setTemplatename(QString::fromUtf8(row.name));
        header.setShipping_firstname(QString::fromUtf8(row.first));
        header.setShipping_lastname(QString::fromUtf8(row.last));
        header.setDatecreated(now.addDays(-row.daysAgo));
    }
    context.save();
}

// The popover source has to be set before the alert is presented, because the presenter gets
// nothing but the alert and so must find its anchor there.
void present(const std::shared_ptr<AlertController>& alert, QWidget* anchor, const QRectF& rect)
{
    alert->setPopoverSource(anchor, rect);
    AlertPresenter::instance().present(alert);
}
} // namespace

// Adds to the end of the caller's list and leaves the entries already there alone. The number in a
// name does not give the position: 65 is appended before 64.
void OrderOptionScenes::appendTo(QList<ScreenshotScenes::Scene>& scenes)
{
    scenes.append(
        {u"60-template-list"_s, [](AppDelegate& app, Window& window) {
             ViewController* form = requestForm(app, window);
             if (form == nullptr)
                 return;
             // The templates must be saved before the segue, since the list screen is opened by it
             // and is not reloaded afterwards.
             addTemplates(*app.managedObjectContext());
             form->performSegueWithIdentifier(OrderScenes::useOrderTemplateSegue, nullptr);
             QTest::qWait(20);
             // Rows count from zero, so this selects the second one; which template that is
             // depends on the list's own order. If the segue presented nothing, the cast gives
             // null and the form stays as it is.
             if (auto* list = qobject_cast<TemplateSelection*>(form->presentedViewController()))
                 list->didSelectRow(1);
         }});
    scenes.append({u"61-template-menu"_s, [](AppDelegate& app, Window& window) {
                       ViewController* form = requestForm(app, window);
                       if (form == nullptr)
                           return;
                       present(TemplateMenu::makeMenu(true, {}, {}), form,
                               TemplateMenu::anchorRect(form->size(), form->x()));
                   }});
    scenes.append({u"62-template-name"_s, [](AppDelegate& app, Window& window) {
                       ViewController* form = requestForm(app, window);
                       if (form == nullptr)
                           return;
                       auto dialogue = TemplateMenu::makeNameDialogue({});
                       // The dialogue is presented without a popover source, unlike the menu and
                       // the repeat sheet, which go through present.
                       AlertPresenter::instance().present(dialogue);
                       // The wait gives the dialogue time to take the focus, because the typed
                       // text goes to whichever widget the window then reports as focused. With
                       // none, the dialogue is captured with no text typed.
                       QTest::qWait(10);
                       if (auto* field = window.focusWidget())
                           QTest::keyClicks(field, u"Monthly samples"_s);
                   }});
    scenes.append({u"63-repeat-sheet"_s, [](AppDelegate& app, Window& window) {
                       ViewController* form = requestForm(app, window);
                       if (form == nullptr)
                           return;
                       // The anchor is a rectangle of one by one at the middle of the form: a form
                       // of 1000 by 700 gives the point 500, 350.
                       present(RepeatOrder::makeSheet(RepeatOrder::periodValues(1), 2, {}), form,
                               QRectF(form->width() / 2.0, form->height() / 2.0, 1, 1));
                   }});
    scenes.append({u"65-signature-request"_s, [](AppDelegate& app, Window& window) {
                       // The lower rows of a new request: both carriers, the notification to
                       // the HCP's three addresses, the repeat row, a request by SMS and e-mail.
                       app.globalMode.reset();
                       // All fields of the app are set before requestForm is called, since the
                       // form is created there and this scene never asks it to reload.
                       app.globalHcpChosen = u"NEW"_s;
                       app.globalClientOptionDspMultCarrier = u"YES"_s;
                       app.clientOptionShowPhoneToSendSMS = u"YES"_s;
                       app.clientOptionCanScheduleOrders = u"YES"_s;
                       app.clientOptionShipAcknowlegement = u"YES"_s;
                       // The assignment replaces the whole dictionary, so no key of an earlier HCP
                       // is left. The three e-mail addresses travel as one comma-separated string.
                       app.globalHcpDictionary = {
                           {u"firstname"_s, u"Hélène"_s},
                           {u"lastname"_s, u"Bélanger"_s},
                           {u"identitymanagerid"_s, u"IM100009"_s},
                           {u"shiptoaddressid"_s, u"SA0300011"_s},
                           {u"postal"_s, u"H2X 1Y4"_s},
                           {u"email"_s, u"one9@clinic.test,two9@clinic.test,three9@clinic.test"_s},
                           {u"phone"_s, u"4505550112"_s},
                           {u"fax"_s, u"4505550113"_s}};
                       // The cast to the concrete form is needed for its state, its table and the
                       // enable methods; a null from requestForm passes through it and is caught
                       // by the same check.
                       auto* form =
                           qobject_cast<OrderDetailViewController_iPad*>(requestForm(app, window));
                       if (form == nullptr)
                           return;
                       // The form may already have switched the notification on by itself, so the
                       // call is made only when the state says it is off.
                       if (!form->state().isShippingNotificationEnabled)
                           form->enableShippingNotification();
                       // The signature request is enabled first and its two channels after it, so
                       // the rows for e-mail and SMS belong to a request that is already on.
                       form->enableSignatureRequest();
                       form->enableSignatureRequestByEmail();
                       form->enableSignatureRequestBySms();
                       // The rows must be laid out before the carrier row's position is read
                       // below. Scrolling to that position less 40 leaves a strip above the row: a
                       // y of 600 gives an offset of 560.
                       QTest::qWait(20);
                       // From the carrier row down.
                       if (RequestFormCell* carrier = form->myTableView->firstCellWithIdentifier(
                               RequestFormTable::carrierCell))
                           form->myTableView->scrollToContentOffset(carrier->y() - 40);
                   }});
    scenes.append({u"64-related-orders"_s, [](AppDelegate& app, Window& window) {
                       ViewController* form = requestForm(app, window);
                       if (form == nullptr)
                           return;
                       // The orders are inserted and saved before the segue, so the picker can
                       // find them when it opens.
                       SampleOrders::insertShowcase(*app.managedObjectContext(),
                                                    QDateTime::currentDateTime());
                       app.managedObjectContext()->save();
                       form->performSegueWithIdentifier(OrderScenes::relatedOrdersSegue, nullptr);
                       QTest::qWait(20);
                       // This screen is looked for on top of the navigation stack, not as a
                       // presented controller. If the segue pushed nothing, the top is still the
                       // form and the cast gives null.
                       auto* picker = qobject_cast<OrderSelectViewController*>(
                           form->navigationController()->topViewController());
                       if (picker == nullptr)
                           return;
                       picker->didSelectRow(0);
                   }});
}
