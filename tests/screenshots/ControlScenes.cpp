/*
 * Builds screenshot scenes that show single controls in chosen states, with fixed sample data.
 * Each scene function creates a plain titled screen, places widgets on it at fixed coordinates and
 * returns; the screen is presented afterwards, from the event loop. Some scenes first set state
 * that lives outside their widgets, such as the app's mode or the static signature data, so that
 * state has to be in place before the controls are made. The scenes are handed on as named
 * functions in a list.
 */
#include "screenshots/ControlScenes.h"

#include "app/AppDelegate.h"
#include "dashboard/CircleGraph.h"
#include "dashboard/ProductCellDelegate.h"
#include "orders/MESegmentedControl.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/SignatureControl.h"
#include "orders/SignatureValue.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NumberBadgeView.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "reports/FacilityGrid.h"
#include "support/SampleFacilityRecords.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QtMath>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A plain screen with a heading, holding whatever the scene places on it.
class Gallery : public ViewController
{
public:
    explicit Gallery(const QString& heading)
    {
        setAccessibleName(heading);
        // The style sheet below selects by this name, which keeps the grey background off the
        // child widgets.
        setObjectName(u"gallery"_s);
        setStyleSheet(u"#gallery { background: #f2f2f7; }"_s);
        auto* title = new QLabel(heading, this);
        title->setStyleSheet(u"font-size: 20px; font-weight: bold; color: #1c1c1e;"_s);
        title->setGeometry(30, 20, 900, 30);
    }
    std::shared_ptr<void> keep; // what the scene's widgets need to outlive the set-up
};

// The screen is presented once the scene has placed its widgets on it.
Gallery* present(Window& window, const QString& heading)
{
    // The zero timer fires only when control is back in the event loop, after the scene function
    // has finished. The gallery is the timer's context, so nothing runs if it is deleted before
    // then. The window is captured by reference and must still exist at that point.
    auto* gallery = new Gallery(heading);
    QTimer::singleShot(0, gallery, [gallery, &window] {
        window.rootViewController()->presentViewController(gallery, false);
    });
    return gallery;
}

// A signature as a hand writes it: a few connected loops and a flourish, one stroke each.
QList<QList<QPointF>> handwriting()
{
    QList<QList<QPointF>> strokes;
    // Loops along the line (a prolate cycloid), taller in the middle.
    QList<QPointF> name;
    // Nine turns over 361 points give 40 steps a turn, enough for the curve to look smooth.
    const double turns = 9;
    for (int i = 0; i <= 360; ++i) {
        const double t = i / 360.0;
        const double theta = t * 2 * M_PI * turns;
        // The drift per radian spreads 420 pixels over all turns, so the name runs from x = 70 to
        // x = 490. It comes to about 7.4, less than the swing of 13 below, and that is why the pen
        // moves backwards for part of each turn and draws loops instead of waves.
        const double advance = 420.0 / (2 * M_PI * turns);
        const double x = 70 + advance * theta - 13 * std::sin(theta);
        // The half-height grows from 16 at the ends to 30 in the middle, and the last term lifts
        // the line by 8 pixels towards the right, since y points down.
        const double y = 105 - (16 + 14 * std::sin(t * M_PI)) * std::cos(theta) - 8 * t;
        name.append(QPointF(x, y));
    }
    strokes.append(name);
    QList<QPointF> flourish;
    for (int i = 0; i <= 80; ++i) {
        const double t = i / 80.0;
        // Runs from (70, 150) to (550, 132) and sags on the way: halfway it is at (310, 153).
        flourish.append(QPointF(70 + t * 480, 150 + 12 * std::sin(t * M_PI) - t * 18));
    }
    strokes.append(flourish);
    QList<QPointF> dot;
    dot.append(QPointF(520, 60));
    dot.append(QPointF(526, 64));
    strokes.append(dot);
    return strokes;
}

// Places a signature control on a white frame with a caption below. The frame is 12 pixels larger
// on every side and is created first, so it lies behind the control.
SignatureControl* pad(Gallery* gallery, const QString& caption)
{
    auto* frame = new QLabel(gallery);
    frame->setGeometry(150, 120, 724, 224);
    frame->setStyleSheet(u"background: white; border: 1px solid #c7c7cc; border-radius: 6px;"_s);
    auto* signature = new SignatureControl(gallery);
    signature->setGeometry(162, 132, 700, 200);
    auto* label = new QLabel(caption, gallery);
    label->setGeometry(150, 355, 724, 24);
    label->setStyleSheet(u"color: #6e6e73; font-size: 14px;"_s);
    return signature;
}

void drawnSignature(AppDelegate&, Window& window)
{
    Gallery* gallery = present(window, u"Signature pad: drawn by the HCP"_s);
    // The signature points are static and outlive a control, so strokes from an earlier scene have
    // to be cleared before new ones are drawn.
    SignatureControl::clearSignature();
    OrderDetailClassValues::resetForFormLoad();
    SignatureControl* signature = pad(gallery, u"Tap To Enter Signature"_s);
    signature->grab(); // the first pass makes the point list
    for (const QList<QPointF>& stroke : handwriting()) {
        for (const QPointF& point : stroke)
            signature->processPoint(point);
        // As a finger lifts: the touch-down of the next stroke, then the pen-up.
        QMouseEvent release(QEvent::MouseButtonRelease, stroke.last(), stroke.last(),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // Built second but sent first: the press comes before the release, both at the stroke's
        // last point.
        QMouseEvent press(QEvent::MouseButtonPress, stroke.last(), stroke.last(), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(signature, &press);
        QApplication::sendEvent(signature, &release);
    }
    // The count is read once, after all strokes are in, and the label does not follow later
    // changes.
    auto* count = new QLabel(
        u"%1 points recorded"_s.arg(SignatureControl::globsigCoordinates()->size()), gallery);
    count->setGeometry(150, 385, 724, 24);
    count->setStyleSheet(u"color: #6e6e73; font-size: 13px;"_s);
}

void storedSignature(AppDelegate& app, Window& window)
{
    app.globalMode = u"VIEW"_s;
    Gallery* gallery = present(window, u"Signature pad: a stored signature (order details)"_s);
    QStringList points;
    for (const QList<QPointF>& stroke : handwriting()) {
        for (const QPointF& point : stroke)
            points.append(SignatureValue::pointText(point));
        // The marker after each stroke separates it from the next; without it the points would
        // form one unbroken list.
        points.append(SignatureValue::penUpMarker);
    }
    // Clearing and resetting come before the stored value is set, so they cannot wipe it, and the
    // control is made last.
    SignatureControl::clearSignature();
    OrderDetailClassValues::resetForFormLoad();
    OrderDetailClassValues::setGlobsig(SignatureValue::SignatureConvertBase64(points));
    pad(gallery, u"Signature on File 14-03-25 EDT"_s);
}

void segmentedBadges(AppDelegate&, Window& window)
{
    Gallery* gallery = present(window, u"Segmented controls with badges"_s);
    auto* scopes = new MESegmentedControl(
        {u"All"_s, u"In Progress"_s, u"On Hold"_s, u"Shipped"_s, u"Cancelled"_s, u"**Draft**"_s},
        gallery);
    scopes->setAccessibleName(u"Order scopes"_s);
    scopes->setGeometry(112, 140, 800, 32);
    scopes->setSelectedSegmentIndex(0);
    // The number comes first and the segment's index second: 3 and then 12 go to index 5, the last
    // of six segments, so the later call updates the same badge.
    scopes->setBadgeNumber(3, 5);
    scopes->setBadgeNumber(12, 5); // grows to the right
    scopes->setBadgeNumber(7, 2);

    auto* list = new MESegmentedControl({u"Orders"_s, u"Templates"_s}, gallery);
    list->setAccessibleName(u"Order list"_s);
    list->setGeometry(312, 260, 400, 32);
    list->setSelectedSegmentIndex(0);
    list->setBadgeNumber(1, 0);
    // The optional callback receives the badge, here to give it another fill colour.
    list->setBadgeNumber(
        128, 1, [](NumberBadgeView* badge) { badge->setFillColour(Theme::rgb(0.0, 0.45, 0.8)); });

    auto* caption = new QLabel(
        u"Badges lie in an overlay above the control: they reach past its edge and take no "
        "clicks."_s,
        gallery);
    caption->setGeometry(112, 340, 800, 24);
    caption->setStyleSheet(u"color: #6e6e73; font-size: 14px;"_s);
}

void circleGraphs(AppDelegate&, Window& window)
{
    Gallery* gallery = present(window, u"Order-status graphs"_s);
    auto* header = new QWidget(gallery);
    header->setGeometry(0, 80, 1024, 300);
    header->setStyleSheet(u"background: white;"_s);
    const struct
    {
        const char* title;
        int orders;
        double r, g, b;
    } groups[] = {{"In Progress", 12, 0.64, 0.86, 0.07},
                  {"On Hold", 3, 0.48, 0.7, 0.01},
                  {"Shipped", 20, 0.36, 0.54, 0.01},
                  {"Cancelled", 0, 0.02, 0.42, 0.39}};
    const int total = 40;
    QList<CircleGraph*> graphs;
    for (int k = 0; k < 4; ++k) {
        // The graph takes its rectangle from the header, which therefore needs its geometry set
        // before this loop.
        auto* graph = new CircleGraph(header->rect(), header);
        graph->setGraphTitle(QString::fromLatin1(groups[k].title));
        graph->setOrders(groups[k].orders);
        graph->setTotal_orders(total);
        graph->setCompleted(groups[k].orders);
        graph->setColor(Theme::rgb(groups[k].r, groups[k].g, groups[k].b));
        // Divides the width by five so that four graphs sit evenly with a margin at both ends: x
        // is 204, 409, 614 and 819. The height below works out as 300 * 0.25 + 50 = 125.
        graph->setX_position((k + 1) * header->width() / 5);
        graph->setY_position(static_cast<int>(header->height() * 0.25 + 50));
        graph->show();
        // The list feeds the loop below, whose body is empty because the call in its condition
        // does the work; it ends when that call returns false.
        graphs.append(graph);
    }
    // The animation, run to its end.
    while (CircleGraph::advanceFirstUnfilled(graphs)) {
    }
    auto* empty = new QWidget(gallery);
    empty->setGeometry(0, 420, 1024, 260);
    empty->setStyleSheet(u"background: white;"_s);
    // Neither orders nor a total are set here, so this graph shows its initial values.
    auto* none = new CircleGraph(empty->rect(), empty);
    none->setGraphTitle(u"Shipped"_s);
    none->setColor(Theme::rgb(0.36, 0.54, 0.01));
    none->setX_position(512);
    none->setY_position(130);
    none->show();
    auto* caption = new QLabel(u"No stored orders: the track, no arc, 0/0"_s, empty);
    caption->setGeometry(620, 120, 380, 24);
    caption->setStyleSheet(u"color: #6e6e73; font-size: 14px;"_s);
}

QList<QVariantMap> allocationRows()
{
    // The values are QVariants because the rows mix types on purpose: the flag appears as true, 1
    // and "true", and one maximum is the text "0". Other rows cover stock below its low level (12
    // against 20), stock equal to it (30 and 30), nothing left, and a negative allocation of -3.
    const auto row = [](const QString& territory, const QString& name, QVariant max,
                        QVariant available, QVariant percentage, QVariant inventory, QVariant low,
                        QVariant has) {
        return QVariantMap{{u"Row_Type"_s, u"Content"_s},
                           {u"territory_name"_s, territory},
                           {u"Name"_s, name},
                           {u"max_to_order"_s, max},
                           {u"avail_allocation"_s, available},
                           {u"percentage_used"_s, percentage},
                           {u"avail_inventory"_s, inventory},
                           {u"lowlevel_inventory"_s, low},
                           {u"has_available_inv"_s, has}};
    };
    return {
        {{u"Row_Type"_s, u"Header"_s},
         {u"territory_name"_s, u"Montréal North"_s},
         {u"Name"_s, QString()}},
        row(u"Montréal North"_s, u"Abrexa 20 mg"_s, 10, 45, 55, 300, 50, true),
        row(u"Montréal North"_s, u"Cardiol XR"_s, 5, 8, 75, 12, 20, true),
        row(u"Montréal North"_s, u"Dermaquell Cream"_s, 6, 0, 100, 0, 10, false),
        row(u"Montréal North"_s, u"Lumivex 5 mg — a long product name that runs on and on"_s, 4, 20,
            40, 30, 30, 1),
        {{u"Row_Type"_s, u"Header"_s},
         {u"territory_name"_s, u"South Shore"_s},
         {u"Name"_s, QString()}},
        row(u"South Shore"_s, u"Zentoril 10 mg"_s, u"0"_s, -3, 90, 5, 5, u"true"_s),
    };
}

// One header without a name, then a positive, a zero and a negative quantity.
QList<QVariantMap> lotRows()
{
    const auto lot = [](const QString& name, const QString& code, QVariant quantity) {
        return QVariantMap{{u"Row_Type"_s, u"Content"_s},
                           {u"Name"_s, name},
                           {u"lot_number"_s, code},
                           {u"virtual_inventory"_s, quantity}};
    };
    return {{{u"Row_Type"_s, u"Header"_s}, {u"Name"_s, QString()}},
            lot(u"Abrexa 20 mg"_s, u"AB-2291"_s, 24),
            lot(u"Cardiol XR"_s, u"CX-1107"_s, 0),
            lot(u"Zentoril 10 mg"_s, u"ZT-5560"_s, -2)};
}

// Shared by both product scenes. The segment picks the heading and the rows and is also written to
// the app, so the three agree; 0 means allocations and any other value lots.
void productRows(AppDelegate& app, Window& window, unsigned segment)
{
    app.showingInventoryIndex = segment;
    app.globalLowLevelAllocPercent = u"30"_s;
    Gallery* gallery = present(window, segment == 0 ? u"Product rows: allocations"_s
                                                    : u"Product rows: inventory lots"_s);
    auto* model = new QStandardItemModel(gallery);
    for (const QVariantMap& row : segment == 0 ? allocationRows() : lotRows()) {
        auto* item = new QStandardItem;
        // The whole row travels as one map under a single role, so the delegate gets all its
        // fields from one lookup.
        item->setData(row, ProductCellDelegate::rowRole);
        item->setEditable(false);
        model->appendRow(item);
    }
    auto* view = new QListView(gallery);
    view->setAccessibleName(u"Products"_s);
    // A view does not take ownership of its delegate or model, so each is given a parent that
    // deletes it: the view here, the gallery for the model.
    view->setItemDelegate(new ProductCellDelegate(view));
    view->setModel(model);
    // Rows may differ in height, so the view must ask for each size instead of reusing the first.
    view->setUniformItemSizes(false);
    view->setGeometry(0, 80, 1024, 520);
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
}

void reportGrid(AppDelegate&, Window& window)
{
    Gallery* gallery = present(window, u"Orders by Facility (scrolled right and down)"_s);
    auto grid = std::make_shared<FacilityGrid>(SampleFacilityRecords::records(60));
    // The local pointer ends with this function while the view stays on screen. The gallery's copy
    // keeps the grid alive, and a shared pointer to void still destroys it as a FacilityGrid.
    gallery->keep = grid;
    auto* view = new CollectionView(gallery);
    view->setAccessibleName(u"Orders by Facility"_s);
    grid->attachTo(*view);
    view->setGeometry(0, 70, 1024, 630);
    view->show();
    // Scrolls 420 to the right and 400 down, once the view has its data and its size.
    view->setContentOffset(QPointF(420, 400));
}
} // namespace

// Appends to the caller's list and leaves what is already there. The product scenes are wrapped in
// lambdas because their function takes a segment besides the two arguments a scene is called with.
void ControlScenes::appendTo(QList<ScreenshotScenes::Scene>& scenes)
{
    scenes.append({u"20-signature-pad-drawn"_s, drawnSignature});
    scenes.append({u"21-signature-pad-stored"_s, storedSignature});
    scenes.append({u"22-segmented-control-badges"_s, segmentedBadges});
    scenes.append({u"23-circle-graphs"_s, circleGraphs});
    scenes.append({u"24-product-rows-allocations"_s,
                   [](AppDelegate& app, Window& window) { productRows(app, window, 0); }});
    scenes.append({u"25-product-rows-lots"_s,
                   [](AppDelegate& app, Window& window) { productRows(app, window, 1); }});
    scenes.append({u"26-report-grid"_s, reportGrid});
}
