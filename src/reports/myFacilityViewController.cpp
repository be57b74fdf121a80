/*
 * Loads the order lines for a set of product ids and shows them in a grid that follows the
 * screen's size and orientation. viewDidLoad runs the sequence: the first call fills
 * arrayProductsID, the second sends those ids and puts the records in m_grid, and only then is the
 * grid attached to the collection view. Offline, both calls are skipped and a faded cloud stands
 * behind the grid. Later events touch only the geometry, the insets and the navigation bar.
 */
#include "reports/myFacilityViewController.h"

#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/OrientationFollower.h"
#include "reports/ReportCall.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

myFacilityViewController::myFacilityViewController(QWidget* parent)
    : ViewController(parent)
    , m_orientationFollower(new OrientationFollower(this))
{
    setTitle(localized(u"Orders by Facility"_s));
    setAccessibleName(u"Orders by Facility"_s);
    connect(m_orientationFollower, &OrientationFollower::turned, this,
            [this](int from) { didRotateFromInterfaceOrientation(from); });
}

void myFacilityViewController::viewDidLoad()
{
    collectionView = new CollectionView(this);
    collectionView->setAccessibleName(localized(u"Orders by Facility"_s));
    collectionView->setGeometry(rect());
    // 1. The base URL.
    globalBaseUrl = ServiceRequest::globalBaseUrl();
    // 2. Both calls, each to its end, before the grid is first laid out.
    if (CheckingInternet::doDeepCheckingInternetService(true) != 0) {
        // The order matters: the report request is built from arrayProductsID, which the
        // allocation call sets.
        getCurrentProductsFromAllocation();
        getOrdersByFacilityDataAsync();
    } else {
        auto* cloud = new QLabel();
        cloud->setAlignment(Qt::AlignCenter);
        cloud->setPixmap(ImageLibrary::icon(u"no_cloud.png"_s).pixmap(QSize(160, 128)));
        cloud->setAccessibleName(u"No connection"_s);
        auto* faded = new QGraphicsOpacityEffect(cloud);
        faded->setOpacity(0.5);
        // The label takes ownership of the effect, which draws the whole label at half strength.
        cloud->setGraphicsEffect(faded);
        collectionView->setBackgroundView(cloud);
    }
    // 3. The title.
    navigationItem()->setTitle(localized(u"Orders by Facility"_s));
    if (NavigationController* navigation = navigationController())
        navigation->setTitleColor(Qt::white);
    // 4. The two cells and the layout.
    m_grid.attachTo(*collectionView);
    collectionView->show();
    // 5. The insets for the orientation now.
    doLayoutForOrientation();
}

void myFacilityViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The bar belongs to the navigation controller and not to this screen, so its state is set
    // again at each appearance. Without a controller there is no bar to set.
    if (NavigationController* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false);
        navigation->setTitleColor(Qt::white);
    }
    m_orientationFollower->watchWindow();
    m_orientationFollower->takeCurrentOrientation();
}

// Writes arrayProductsID only when the reply yields ids. With no reply, or after an ended session,
// the optional keeps its earlier state, which at first loading is absent. That is distinct from an
// empty list, and getOrdersByFacilityDataAsync hands it to requestBody as it is.
void myFacilityViewController::getCurrentProductsFromAllocation()
{
    const NetworkResult result = ReportCall::post(QLatin1String(FacilityReport::allocationPath), {},
                                                  ReportCall::Trust::Pinned);
    const FacilityReport::Ids ids = FacilityReport::productIds(result);
    switch (ids.outcome) {
    case FacilityReport::IdsOutcome::NoReply:
        break;
    case FacilityReport::IdsOutcome::EndedSession:
        // The report call still follows.
        ScreenRoutines::showEndedSessionAlert(this);
        break;
    case FacilityReport::IdsOutcome::Ids:
        arrayProductsID = ids.ids;
        break;
    }
}

// NotShown returns silently and NoContact shows an error message; both leave the grid's records as
// they were. Only Records gets past the switch, and there an empty list still replaces the records
// and picks the no-records ending.
void myFacilityViewController::getOrdersByFacilityDataAsync()
{
    const NetworkResult result =
        ReportCall::post(QLatin1String(FacilityReport::reportPath),
                         FacilityReport::requestBody(arrayProductsID), ReportCall::Trust::Pinned);
    const FacilityReport::Report report = FacilityReport::records(result);
    switch (report.outcome) {
    case FacilityReport::ReportOutcome::NotShown:
        return;
    case FacilityReport::ReportOutcome::NoContact:
        MessageBar::show(localized(u"Error"_s),
                         localized(u"Server could not be contacted in this moment. Please try "
                                   "later"_s),
                         MessageBar::Type::Error);
        return;
    case FacilityReport::ReportOutcome::Records:
        break;
    }
    m_grid.setRecords(report.records);
    if (!report.records.isEmpty())
        ScreenRoutines::dismissSuccess();
    else
        ScreenRoutines::dismissNoRecords();
}

void myFacilityViewController::doLayoutForOrientation()
{
    // The orientation follower is connected in the constructor, so a turn may come before
    // viewDidLoad has made the view. viewDidLoad calls this method itself once the view exists.
    if (collectionView == nullptr)
        return;
    const bool portrait = InterfaceOrientation::isPortrait(InterfaceOrientation::current(this));
    // Starting from the current inset keeps its left and right values. The bottom becomes 5 in
    // portrait and 260 in landscape.
    QMarginsF inset = collectionView->contentInset();
    inset.setTop(0);
    inset.setBottom(portrait ? portraitBottomInset : landscapeBottomInset);
    collectionView->setContentInset(inset);
}

// The orientation being left is not needed, because doLayoutForOrientation reads the current one.
void myFacilityViewController::didRotateFromInterfaceOrientation(int fromOrientation)
{
    Q_UNUSED(fromOrientation)
    doLayoutForOrientation();
}

void myFacilityViewController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has made the view, which is then sized from rect()
    // when it is created.
    if (collectionView != nullptr)
        collectionView->setGeometry(rect());
}
