/*
 * Builds the request form in its different modes from three sources that it reads: fields of the
 * app delegate, rows in the store and user defaults. Scenes for a request in progress set the
 * client, the HCP, the mode and the working lines and then open an empty form. Scenes for a stored
 * order insert a signed order and open the form on it in view mode. In both paths the data comes
 * first and the form last, because the form is opened once and is reloaded only by withOptions.
 * The helpers that work on an open form accept null, so a scene can pass on the result of opening
 * it unchecked.
 */
#include "screenshots/RequestFormModeScenes.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "orders/SignatureValue.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Window.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormTable.h"
#include "request_form/RequestFormTableView.h"
#include "store/ActiveOrder.h"
#include "support/RequestFormSession.h"
#include "support/SampleOrders.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTest>
#include <QtMath>

using namespace Qt::Literals::StringLiterals;

namespace {
// The client of the demo: scheduling, shipping acknowledgement, the SMS option, full signature
// options and both carriers.
void demoClient(AppDelegate& app)
{
    // Options are held as text, with YES for on. Fields that are not assigned here keep the value
    // the app already has.
    app.globalClientName = u"demo"_s;
    app.globalClientOptionCanDisburse = u"YES"_s;
    app.globalClientOptionDspMultCarrier = u"YES"_s;
    app.clientOptionCanScheduleOrders = u"YES"_s;
    app.clientOptionShipAcknowlegement = u"YES"_s;
    app.clientOptionShowPhoneToSendSMS = u"YES"_s;
    app.clientOptionShowFullSignatureOptionsOnOrders = u"YES"_s;
    app.clientOptionShowFullSignatureOptionsOnDisbursements = u"YES"_s;
    app.globalShipType = u"Ground"_s;
    app.globalShipTypeSelected = u"ATS Ground"_s;
    app.globalShipDays = u"2"_s;
}

// The HCP of the request, as the HCP picker leaves it.
void chosenHcp(AppDelegate& app)
{
    // Replaces the whole dictionary, so the form cannot show a mixture of this HCP and an earlier
    // one.
    app.globalHcpDictionary = {
        {u"firstname"_s, u"Hélène"_s},
        {u"lastname"_s, u"Bélanger"_s},
        {u"facility"_s, u"Clinique médicale du Plateau"_s},
        {u"suite"_s, u"210"_s},
        {u"address1"_s, u"4521, rue Saint-Denis"_s},
        {u"city"_s, u"Montréal"_s},
        {u"province"_s, u"QC"_s},
        {u"postal"_s, u"H2J 2L4"_s},
        {u"phone"_s, u"514-555-0142"_s},
        {u"fax"_s, u"514-555-0143"_s},
        {u"email"_s, u"h.belanger@cliniqueplateau.example"_s},
    };
    app.globalHcpChosen = u"EXISTING"_s;
    app.globalProductChosen = u"EXISTING"_s;
    app.globalShipInfo = u"Reception desk, 2nd floor"_s;
}

// Working lines of territory T01: available, low stock (orange), no allocation left (gray).
void workingLines(ManagedObjectContext& context, bool lots)
{
    // The last three columns decide how a line looks. With the low level of 5 set below, Névralis
    // with 4 in stock and Ostéofix with 3 are low, while Sérénol has 80 in stock but an allocation
    // of 0. The other three have both stock and allocation.
    const struct
    {
        const char* name;
        const char* description;
        const char* lot;
        qint64 allocation;
        qint64 inventory;
        qint64 typed;
    } lines[] = {
        {"Cardiolex", "10 mg tablets, box of 30", "L2409A", 40, 120, 4},
        {"Névralis", "5 mg capsules, blister of 14", "N7731", 12, 4, 2},
        {"Sérénol", "20 mg tablets, box of 28", "S0142", 0, 80, 0},
        {"Pulmivent", "100 µg inhaler", "P5510", 25, 60, 1},
        {"Ostéofix", "1 g sachets, box of 10", "O3302", 30, 3, 0},
        {"Glucéva", "5 mg tablets, box of 30", "G8820", 18, 45, 6},
    };
    for (const auto& l : lines) {
        ManagedObject line = context.insertNewObject(ActiveOrder::entityName());
        line.setValue(u"territoryid"_s, u"T01"_s);
        // The id is the first three letters in capitals, so Cardiolex gives CAR and Névralis gives
        // NÉV. The name is decoded before it is cut, because cutting the UTF-8 bytes could split
        // an accented letter. A new product needs a name that starts differently from the others
        // to keep the ids distinct.
        line.setValue(u"productid"_s, QString::fromUtf8(l.name).left(3).toUpper());
        line.setValue(u"productname"_s, QString::fromUtf8(l.name));
        line.setValue(u"productdescription"_s, QString::fromUtf8(l.description));
        // Lot numbers are stored only when the caller asks for them, which requestInProgress does
        // for a disbursement; otherwise the key stays unset.
        if (lots)
            line.setValue(u"productlotnumber"_s, QString::fromUtf8(l.lot));
        // The literals are widened to qint64 so that they are stored with the same integer type as
        // the quantities from the table.
        line.setValue(u"max_computed"_s, qint64(10));
        line.setValue(u"avail_allocation"_s, l.allocation);
        line.setValue(u"avail_inventory"_s, l.inventory);
        line.setValue(u"lowlevelquantity"_s, qint64(5));
        line.setValue(u"ordermax"_s, qint64(10));
        // A line with nothing typed gets no user_input at all instead of a stored zero. That
        // applies to Sérénol and Ostéofix.
        if (l.typed > 0)
            line.setValue(u"user_input"_s, l.typed);
    }
    context.save();
    // This must be the same territory as the one written to the lines above, or they would belong
    // to another territory than the current one. It goes to the user defaults and is not part of
    // the context's save.
    UserDefaultKeys::territoryId.write(u"T01"_s);
}

// A signature drawn on the pad: two loops and a flourish, in the pad's own coordinates.
QString drawnSignature()
{
    QStringList points;
    // Samples 91 points with t running from 0 to 1. x goes from 40 to 400, while y swings around
    // 80 in two full sine waves, whose height shrinks from 35 to 21, plus a faster ripple of 10.
    // The stroke therefore starts at 40, 90 and ends at 400, 70.
    for (int i = 0; i <= 90; ++i) {
        const double t = i / 90.0;
        const double x = 40 + 360 * t;
        const double y = 80 - 35 * qSin(t * 4 * M_PI) * (1 - 0.4 * t) + 10 * qCos(t * 9 * M_PI);
        points.append(SignatureValue::pointText(QPointF(x, y)));
    }
    // Ends the first stroke. Without the marker, its last point at 400, 70 would run on into the
    // flourish, which starts at 60, 128.
    points.append(SignatureValue::penUpMarker);
    // The flourish is a second stroke of 21 points that bends upwards: it passes 220, 113 at i =
    // 10 and ends at 380, 68.
    for (int i = 0; i <= 20; ++i)
        points.append(SignatureValue::pointText(QPointF(60 + 16 * i, 128 - 0.15 * i * i)));
    points.append(SignatureValue::penUpMarker);
    // The points and markers are turned into one string, the form in which an order keeps its
    // signature.
    return SignatureValue::SignatureConvertBase64(points);
}

// A signature photographed on paper, as the camera leaves it.
QString photographedSignature()
{
    QImage image(480, 180, QImage::Format_RGB32);
    // A QImage made from a size has undefined pixels, so the paper colour has to be filled in
    // before anything is drawn.
    image.fill(QColor(0xf4, 0xf1, 0xea));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1c, 0x22, 0x3a), 4, Qt::SolidLine, Qt::RoundCap));
    // Each curve begins where the previous one ended, so the three make one unbroken line from 40,
    // 120 through 170, 90 and 270, 100 to 430, 70.
    QPainterPath path(QPointF(40, 120));
    path.cubicTo(90, 20, 130, 170, 170, 90);
    path.cubicTo(200, 40, 230, 150, 270, 100);
    path.cubicTo(310, 60, 350, 140, 430, 70);
    painter.drawPath(path);
    // The thinner, paler pen is set after the signature has been drawn, so it affects only the
    // ruled line at y = 150.
    painter.setPen(QPen(QColor(0x9a, 0x95, 0x8c), 2));
    painter.drawLine(30, 150, 450, 150);
    // Painting has to be finished before the image is encoded; the painter would otherwise still
    // be active on it while it is read.
    painter.end();
    return SignatureValue::ImageConvertBase64(image);
}

// Inserts a signed order with three lines and saves it. The status decides the details: a hold
// reason for OnHold, lot numbers for Disbursement, shipping data for Shipped. A caller that
// changes the returned order has to save the context again.
Order storedOrder(ManagedObjectContext& context, const QString& status)
{
    // All dates come from this one reading. In a run on 20 May the order is created and signed on
    // 11 May and, if shipped, leaves on 13 May.
    const QDateTime now = QDateTime::currentDateTime();
    const bool disbursement = status == u"Disbursement"_s;
    // Designated initializers have to follow the order in which the struct declares its members,
    // so a new field must be put in its declared place.
    Order order = SampleOrders::insert(
        context, {.reference = u"400731"_s,
                  .status = status,
                  .projectcode = u"TEMP"_s,
                  .refprefix = u"SR"_s,
                  .firstName = u"Élise"_s,
                  .lastName = u"Bélanger"_s,
                  .postalCode = u"H2X 1Y4"_s,
                  .created = now.addDays(-9),
                  .signedAt = now.addDays(-9),
                  .statusReason = status == u"OnHold"_s ? u"Awaiting licence renewal"_s : QString(),
                  .territoryId = u"T01"_s,
                  .shippingType = u"GROUND"_s,
                  .instructions = u"Leave with the receptionist"_s,
                  .lines = {{u"Cardiolex"_s, qint64(4), u"10 mg tablets, box of 30"_s,
                             disbursement ? u"L2409A"_s : QString()},
                            {u"Glucéva"_s, qint64(6), u"5 mg tablets, box of 30"_s,
                             disbursement ? u"G8820"_s : QString()},
                            {u"Névralis"_s, qint64(2), u"5 mg capsules, blister of 14"_s,
                             disbursement ? u"N7731"_s : QString()}}});
    // The remaining fields are written by key on the order that was just inserted, so they need
    // the save at the end to reach the store.
    order.setValue(u"shipping_facilityname"_s, u"Clinique médicale du Plateau"_s);
    order.setValue(u"shipping_suite"_s, u"210"_s);
    order.setValue(u"shipping_addressline1"_s, u"4521, rue Saint-Denis"_s);
    order.setValue(u"shipping_city"_s, u"Montréal"_s);
    order.setValue(u"shipping_province"_s, u"QC"_s);
    order.setValue(u"shipping_email"_s, u"e.belanger@cliniqueplateau.example"_s);
    order.setValue(u"shipping_phone"_s, u"514-555-0142"_s);
    order.setValue(u"shipping_fax"_s, u"514-555-0143"_s);
    order.setValue(u"ship_acknowledgement_type"_s, u"both"_s);
    order.setValue(u"signature_request_type"_s, u"fax"_s);
    order.setValue(u"related_orders"_s, u"400732, 400733"_s);
    // Orders with another status keep both keys unset, so the form has no ship date or tracking
    // number for them.
    if (status == u"Shipped"_s) {
        order.setValue(u"dateshipped"_s, now.addDays(-7));
        order.setValue(u"trackingnumbers"_s, u"{1Z999AA10123456784,-1}"_s);
    }
    // Every stored order gets the drawn signature first; the photo scene overwrites it afterwards.
    order.setValue(u"signature"_s, drawnSignature());
    context.save();
    return order;
}

// Signed in on the Orders tab with the form presented over the order list, as the list opens it.
OrderDetailViewController_iPad* openForm(Window& window, const ManagedObject& order = {},
                                         bool disbursementView = false)
{
    AlertPresenter::instance().reset(); // the login screen's configuration found no server
    // An empty order, the default, opens a new request, while a stored one opens that order. The
    // result can be null, and the code that goes on to use the form checks for it.
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(
        qobject_cast<TabBarController*>(window.rootViewController()), order, disbursementView);
    QTest::qWait(20);
    return form;
}

void scrollToEnd(OrderDetailViewController_iPad* form)
{
    if (form == nullptr)
        return;
    // The scroll range is known only after the rows are laid out, and the maximum is read just
    // once. Without this wait the bar could stop short of the end.
    QTest::qWait(10);
    QScrollBar* bar = form->myTableView->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Gives the table time to move and repaint at its new position before the scene ends.
    QTest::qWait(10);
}

// A request in progress with an HCP and lines; the form's options as the representative set them.
OrderDetailViewController_iPad* requestInProgress(AppDelegate& app, Window& window,
                                                  const QString& mode)
{
    demoClient(app);
    chosenHcp(app);
    // An empty mode leaves the app's mode untouched, which is how the scenes for a new request
    // call this.
    if (!mode.isEmpty())
        app.globalMode = mode;
    // Only DISBURSEMENT puts lot numbers on the lines; a draft, a template and a new request go
    // without.
    workingLines(*app.managedObjectContext(), mode == u"DISBURSEMENT"_s);
    return openForm(window);
}

void withOptions(OrderDetailViewController_iPad* form)
{
    if (form == nullptr)
        return;
    // This has to be a reference. A copy would take the assignments below and leave the form
    // unchanged.
    RequestFormState& state = form->state();
    state.isShippingNotificationEnabled = true;
    state.targetNotificationList = {u"h.belanger@cliniqueplateau.example"_s,
                                    u"reception@cliniqueplateau.example"_s};
    state.selectedMonths = 2;
    state.timesToRepeat = 6;
    state.isSignatureRequestEnabled = true;
    state.isSignatureRequestEnabledbyEmail = true;
    state.signatureRequestEmail = u"h.belanger@cliniqueplateau.example"_s;
    // The fields were written directly into the state, so the form must be told to rebuild its
    // rows from them.
    form->reloadData();
}

void disclaimers(AppDelegate& app)
{
    // The texts of both languages are set together, so the English and French scenes can share
    // this function and differ only in the preferred language.
    app.globalDisclaimerDisplay = u"1"_s;
    app.globalLegalDisclaimerEng =
        u"Samples are for the use of the requesting professional's patients only and may not be sold."_s;
    app.globalLegalDisclaimerFre = u"Les échantillons sont réservés aux patients du professionnel "
                                   u"demandeur et ne peuvent être vendus."_s;
    app.globalLegalDisclaimerEng2 = u"By signing, you confirm the quantities requested above."_s;
    app.globalLegalDisclaimerFre2 =
        u"En signant, vous confirmez les quantités demandées ci-dessus."_s;
}
} // namespace

void RequestFormModeScenes::appendTo(QList<ScreenshotScenes::Scene>& scenes)
{
    // No HCP and no working lines are set up here, so the form opens with nothing but the client's
    // options.
    scenes.append({u"70-request-empty"_s, [](AppDelegate& app, Window& window) {
                       demoClient(app);
                       openForm(window);
                   }});
    scenes.append({u"71-request-new"_s, [](AppDelegate& app, Window& window) {
                       requestInProgress(app, window, QString());
                   }});
    // The options are applied before scrolling, because the rows they add move the end of the
    // table.
    scenes.append({u"72-request-new-options"_s, [](AppDelegate& app, Window& window) {
                       OrderDetailViewController_iPad* form =
                           requestInProgress(app, window, QString());
                       withOptions(form);
                       scrollToEnd(form);
                   }});
    scenes.append({u"73-request-draft"_s, [](AppDelegate& app, Window& window) {
                       requestInProgress(app, window, u"DRAFT"_s);
                   }});
    scenes.append({u"74-request-disbursement"_s, [](AppDelegate& app, Window& window) {
                       requestInProgress(app, window, u"DISBURSEMENT"_s);
                   }});
    // The third function of a scene gets neither the app nor the window, so it can only prepare
    // settings kept outside them, here the template's name in the user defaults.
    scenes.append(
        {u"75-request-template"_s,
         [](AppDelegate& app, Window& window) { requestInProgress(app, window, u"TEMPLATE"_s); },
         [] { UserDefaultKeys::templateName.write(u"Monthly samples — Bélanger"_s); }});
    // Returns a scene function for one stored order. The values are captured by copy because the
    // scene runs after this call has ended, when a reference to the status would no longer be
    // valid.
    const auto stored = [](const QString& status, bool end, bool photo) {
        return [status, end, photo](AppDelegate& app, Window& window) {
            demoClient(app);
            app.globalMode = u"VIEW"_s;
            Order order = storedOrder(*app.managedObjectContext(), status);
            // Replaces the drawn signature and saves again before the form opens, so the form
            // reads the photograph.
            if (photo) {
                order.setValue(u"signature"_s, photographedSignature());
                app.managedObjectContext()->save();
            }
            // The disbursement view follows from the status alone: Disbursement gives true,
            // Shipped and OnHold give false.
            OrderDetailViewController_iPad* form =
                openForm(window, order, status == u"Disbursement"_s);
            if (end)
                scrollToEnd(form);
        };
    };
    // The first two scenes build the same shipped order; one shows the top of the form, the other
    // its end with the drawn signature.
    scenes.append({u"76-order-shipped"_s, stored(u"Shipped"_s, false, false)});
    scenes.append({u"77-order-drawn-signature"_s, stored(u"Shipped"_s, true, false)});
    scenes.append({u"78-order-photo-signature"_s, stored(u"Shipped"_s, true, true)});
    scenes.append({u"79-order-on-hold"_s, stored(u"OnHold"_s, false, false)});
    scenes.append({u"80-order-disbursement"_s, stored(u"Disbursement"_s, false, false)});
    // The disclaimers go into the app before the form is opened, and the picture is taken at the
    // end of the table.
    const auto withDisclaimers = [](AppDelegate& app, Window& window) {
        disclaimers(app);
        scrollToEnd(requestInProgress(app, window, QString()));
    };
    scenes.append({u"81-request-disclaimers-en"_s, withDisclaimers});
    // Runs the same function as the English scene; the difference lies wholly in the language set
    // here.
    scenes.append({u"81-request-disclaimers-fr"_s, withDisclaimers,
                   [] { Localization::setPreferredLanguages({u"fr-CA"_s}); }});
    scenes.append({u"83-request-focused-line"_s, [](AppDelegate& app, Window& window) {
                       OrderDetailViewController_iPad* form =
                           requestInProgress(app, window, QString());
                       if (form == nullptr)
                           return;
                       // The first product line, then the arrow down to the second.
                       const int section = form->table().section(RequestFormTable::Role::Lines);
                       // The section is looked up by its role, so the scene still finds the lines
                       // if sections are added above them. Rows count from zero, and a missing
                       // cell ends the scene with the form as it stands.
                       QWidget* line = form->myTableView->cellForRow({section, 0});
                       if (line == nullptr)
                           return;
                       // The first line must hold the focus before the key is sent, because the
                       // arrow moves on from the line that has it.
                       line->setFocus(Qt::TabFocusReason);
                       QTest::keyClick(line, Qt::Key_Down);
                   }});
    scenes.append({u"82-request-line-delete"_s, [](AppDelegate& app, Window& window) {
                       OrderDetailViewController_iPad* form =
                           requestInProgress(app, window, QString());
                       if (form == nullptr)
                           return;
                       const int section = form->table().section(RequestFormTable::Role::Lines);
                       // Row 1 is the second product line. The swipe goes through the table's cell
                       // as a user's would, and the wait after it lets the cell react.
                       RequestFormSession::swipeLeft(form->myTableView->cellForRow({section, 1}));
                       QTest::qWait(10);
                   }});
}
