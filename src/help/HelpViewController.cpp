/*
 * Shows the locally written help page in a web view, between a header with the client's logo and a
 * footer with two site buttons. viewDidLoad makes the widgets; configureUI then fills them at each
 * appearance and again for Back, reloading the page from the app's present state. layoutScene
 * places everything by hand at load, after a logo change and on resize. Page links and site
 * buttons all end in openSite, which tests an address before the system opener gets it.
 * isFirstCall tells the page's own load from a later navigation.
 */
#include "help/HelpViewController.h"

#include "app/AppDelegate.h"
#include "app/CarrierSite.h"
#include "help/HelpPage.h"
#include "net/OfflineBar.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/OrientationFollower.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/UrlOpener.h"
#include "platform/webview/WebView.h"

#include <QLabel>
#include <QPushButton>

namespace {
constexpr int sideMargin = 50;
constexpr int backButtonSize = 30;
// The back button's bottom edge stands this far above the page's top edge.
constexpr int backButtonGap = 20;
constexpr int offlineBarHeight = 44;
// The header: the logo on a white plate (its lettering is dark), below the offline bar.
constexpr int headerTop = 20 + offlineBarHeight + 12;
constexpr int logoHeight = 60;
constexpr int logoPadding = 10;
constexpr int footerHeight = 104;
} // namespace

HelpViewController::HelpViewController(QWidget* parent)
    : ViewController(parent)
    , m_orientationFollower(new OrientationFollower(this))
{
    setTitle(localized(QStringLiteral("Help")));
    setAccessibleName(QStringLiteral("Help"));
    connect(m_orientationFollower, &OrientationFollower::turned, this,
            [this](int from) { didRotateFromInterfaceOrientation(from); });
}

HelpViewController::~HelpViewController()
{
    // The observer's callback captures this object, so it must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The strip lives on the navigation controller's view and goes with this screen.
    delete m_strip.data();
}

void HelpViewController::viewDidLoad()
{
    setObjectName(QStringLiteral("helpScreen"));
    setStyleSheet(QStringLiteral(
        "QLabel#usefulLinks { color: white; font-size: 16px; font-weight: 600; }"
        "QPushButton#site { background: white; color: #004050; font-size: 16px; font-weight: 600; "
        "padding: 8px 22px; border-radius: 10px; border: none; }"
        "QPushButton#site:pressed { background: #d8e6e8; }"
        "QPushButton#back { border: none; background: rgba(255,255,255,40); border-radius: 15px; }"
        "QLabel#logo { background: white; border-radius: 12px; }"
        "QTextBrowser { background: white; border: none; border-radius: 12px; padding: 14px; }"));

    // Not in a layout: the view may load while the screen is already shown, and only widgets a
    // layout takes in are then shown by themselves.
    backgroundImage = new QLabel(this);
    backgroundImage->setAccessibleName(QStringLiteral("Background"));
    backgroundImage->show();

    logo_hdr = new QLabel(this);
    logo_hdr->setObjectName(QStringLiteral("logo"));
    logo_hdr->setAlignment(Qt::AlignCenter);
    logo_hdr->setAccessibleName(QStringLiteral("Client logo"));
    logo_hdr->show();

    webView = new WebView(this);
    webView->setAccessibleName(QStringLiteral("Help page"));
    webView->show();
    connect(webView, &WebView::navigationFinished, this,
            &HelpViewController::webViewDidFinishNavigation);
    // Clicked links are handed to followLink, which sends them to the system's opener.
    webView->setLinkPolicy([this](const QUrl& url) { followLink(url); });

    backButton = new QPushButton(this);
    backButton->setObjectName(QStringLiteral("back"));
    backButton->setIcon(ImageLibrary::icon(QStringLiteral("button_back")));
    backButton->setIconSize(QSize(16, 22));
    backButton->setAccessibleName(QStringLiteral("Back"));
    backButton->setFixedSize(backButtonSize, backButtonSize);
    backButton->setCursor(Qt::PointingHandCursor);
    // Shown only while a followed page is in view.
    backButton->hide();
    connect(backButton, &QPushButton::clicked, this, &HelpViewController::goBack_touchUpInside);

    usefullLinks = new QLabel(this);
    usefullLinks->setObjectName(QStringLiteral("usefulLinks"));
    usefullLinks->setTextFormat(Qt::PlainText);
    usefullLinks->setAlignment(Qt::AlignCenter);
    usefullLinks->show();

    atsButton = new QPushButton(QStringLiteral("ATS"), this);
    kestrovaButton = new QPushButton(QStringLiteral("Kestrova"), this);
    for (QPushButton* button : {atsButton, kestrovaButton}) {
        button->setObjectName(QStringLiteral("site"));
        button->setAccessibleName(button->text());
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
        button->show();
    }
    connect(atsButton, &QPushButton::clicked, this, &HelpViewController::goAts);
    connect(kestrovaButton, &QPushButton::clicked, this, &HelpViewController::goKestrova);

    offlineBar = new OfflineBar(this);

    // Comes last because layoutScene uses the bar, logo, page and buttons without null tests.
    layoutScene();
}

void HelpViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The screen has a header and a back button of its own.
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // The tab holder is made before the bar exists, so the bar is shown here rather than at
    // load.
    if (TabBarControllerBase* tabs = tabBarController())
        tabs->setTabBarHidden(false);
    m_orientationFollower->watchWindow();
    // Runs at each appearance, so a changed client, language or setting shows as soon as the user
    // returns to the tab.
    configureUI();
    updateHelpUIWithReachability(false);
}

void HelpViewController::configureUI()
{
    // The calls below use the logo, web view and labels, which exist only once viewDidLoad has
    // run.
    loadViewIfNeeded();
    AppDelegate* app = AppDelegate::shared();
    const QString environment = BundleInfo::environment();

    // 1. The environment strip: made once, coloured at every call.
    QWidget* holder = navigationController();
    // Without a navigation controller the strip sits on this screen itself.
    if (holder == nullptr)
        holder = this;
    // A strip made for another holder is replaced, for instance when the screen has since been put
    // into a navigation controller; otherwise the existing one is reused.
    if (!m_strip || m_strip->parentWidget() != holder) {
        delete m_strip.data();
        m_strip = new QWidget(holder);
        m_strip->setObjectName(QStringLiteral("environmentStrip"));
        m_strip->setAutoFillBackground(true);
        // The strip lies on top of the holder's other widgets, so clicks must pass through it to
        // whatever is below.
        m_strip->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }
    QPalette palette = m_strip->palette();
    palette.setColor(QPalette::Window, AppDelegate::barColourForEnvironment(environment));
    m_strip->setPalette(palette);
    m_strip->setGeometry(0, 0, stripWidth, stripHeight);
    m_strip->show();
    m_strip->raise();

    // 2. The store context.
    if (app != nullptr)
        managedObjectContext = app->managedObjectContext();

    // 3-5. Language, logo and page.
    m_logoImageName = QStringLiteral("logo_") +
                      textOrEmpty(app != nullptr ? app->globalClientName : OptionalText()) +
                      QStringLiteral("_blk.png");
    // Client "demo" asks for "logo_demo_blk.png"; with no client name the result is
    // "logo__blk.png". If no such image is found, the null pixmap clears the previous client's
    // logo.
    const QPixmap logo = ImageLibrary::image(m_logoImageName);
    logo_hdr->setPixmap(logo.isNull() ? QPixmap()
                                      : logo.scaledToHeight(logoHeight, Qt::SmoothTransformation));
    // A client without a logo shows no empty plate.
    logo_hdr->setVisible(!logo.isNull());
    // The plate's width is taken from the pixmap, so the layout is redone once the new logo is
    // set.
    layoutScene();
    webView->loadHTMLString(HelpPage::html(HelpPage::currentInput(app)));

    // 6. The background by the orientation now.
    m_orientationFollower->takeCurrentOrientation();
    // The orientation is taken just before, so this reads the present one. Whatever is not
    // portrait gets the landscape picture here.
    setBackground(InterfaceOrientation::isPortrait(m_orientationFollower->orientation())
                      ? QStringLiteral("Default-Portrait.png")
                      : QStringLiteral("Default-Landscape.png"));

    // 7. The first load is on its way.
    isFirstCall = true;
    usefullLinks->setText(localized(QStringLiteral("Useful websites")));
    usefullLinks->setAccessibleName(usefullLinks->text());

    // 8. Reachability, from the first appearance on, observed once: each appearance must not
    // add another deep check per change.
    if (!m_observingReachability) {
        // The flag outlives single appearances; the observer stays until the destructor removes
        // it, also while another screen is in view.
        m_observingReachability = true;
        NotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(ReachabilityMonitor::changedNotification),
            app != nullptr ? app->mainReachability : nullptr,
            [this](const Notification&) { reachabilityChanged(); });
    }
}

void HelpViewController::webViewDidFinishNavigation()
{
    // configureUI sets the flag for its own load, and the first finish uses it up. A finish after
    // that means the view has moved on to another page, so Back is offered.
    if (isFirstCall) {
        backButton->hide();
        isFirstCall = false;
    } else {
        backButton->show();
    }
}

void HelpViewController::goBack_touchUpInside()
{
    // Back does not step through a history: it writes the help page anew, and the flag set on the
    // way hides the button when that load finishes.
    configureUI();
}

void HelpViewController::customGoBack()
{
    configureUI();
}

void HelpViewController::goAts()
{
    openSite(CarrierSite::url());
}

void HelpViewController::goKestrova()
{
    // Strict parsing turns a malformed site setting into an invalid URL, which openSite then
    // ignores; tolerant parsing would try to repair it.
    openSite(QUrl(HelpPage::productSite(), QUrl::StrictMode));
}

void HelpViewController::openSite(const QUrl& url)
{
    // The scheme test comes first, so the opener is asked only about web and single-recipient mail
    // addresses. A refused address does nothing and shows no message.
    if (HelpPage::isFollowable(url) && UrlOpener::canOpenUrl(url))
        UrlOpener::openUrl(url);
}

void HelpViewController::followLink(const QUrl& url)
{
    // The page stays as it is: the manual and the mail links open in the system's handlers.
    openSite(url);
}

void HelpViewController::reachabilityChanged()
{
    AppDelegate* app = AppDelegate::shared();
    // Read from the app again at each change, so the member follows the app's current monitor and
    // becomes null when there is no app.
    hostReachability = app != nullptr ? app->mainReachability : nullptr;
    OfflineBar::reachabilityChanged(this);
}

int HelpViewController::updateHelpUIWithReachability(bool deepCheck)
{
    return OfflineBar::updateUIWithReachability(this, deepCheck);
}

void HelpViewController::didRotateFromInterfaceOrientation(int fromOrientation)
{
    Q_UNUSED(fromOrientation)
    const int orientation = InterfaceOrientation::current(this);
    // The orientation now decides, not the one turned from. When it is neither landscape nor
    // portrait, the present background stays.
    if (InterfaceOrientation::isLandscape(orientation))
        setBackground(QStringLiteral("Default-Landscape-.png"));
    else if (InterfaceOrientation::isPortrait(orientation))
        setBackground(QStringLiteral("Default-Portrait-.png"));
}

void HelpViewController::setBackground(const QString& name)
{
    // The name is kept so that a later resize can fit the same picture again.
    m_backgroundImageName = name;
    fitBackground();
}

void HelpViewController::fitBackground()
{
    // Null until viewDidLoad has made the label.
    if (backgroundImage == nullptr)
        return;
    backgroundImage->setGeometry(rect());
    // The label covers the whole screen, so it must stay below its siblings or it would hide them.
    backgroundImage->lower();
    // Scaled from the library's image each time, not from the last result, so repeated resizing
    // does not blur it.
    backgroundImage->setPixmap(
        ImageLibrary::scaledToFill(ImageLibrary::image(m_backgroundImageName), size()));
}

void HelpViewController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    // A widget can be resized before its view is loaded, when layoutScene would meet null
    // pointers.
    if (!isViewLoaded() || webView == nullptr)
        return;
    layoutScene();
    m_orientationFollower->follow();
}

void HelpViewController::layoutScene()
{
    const int w = width();
    const int h = height();
    offlineBar->setGeometry(0, stripHeight, w, offlineBarHeight);
    const int plateHeight = logoHeight + 2 * logoPadding;
    // The width is in device pixels and is divided by the ratio: a 400 pixel logo at ratio 2
    // counts 200, plus 40 for padding, which makes a plate of 240.
    const int plateWidth =
        logo_hdr->pixmap().isNull()
            ? 0
            : logo_hdr->pixmap().width() / logo_hdr->pixmap().devicePixelRatio() + 4 * logoPadding;
    logo_hdr->setGeometry((w - plateWidth) / 2, headerTop, plateWidth, plateHeight);
    // The back button stands at the header's foot, left; the page begins below both.
    const int pageTop = headerTop + plateHeight + backButtonGap;
    // With the plate at 76 and 80 high, the page starts at 176; the button then stands at 126 and
    // ends at 156, level with the plate's foot.
    backButton->move(sideMargin, pageTop - backButtonGap - backButtonSize);
    // The clamps keep a small window from giving negative sizes: header and footer take 176 + 104
    // = 280, so at a height of 280 or less the page has no height.
    webView->setGeometry(sideMargin, pageTop, qMax(0, w - 2 * sideMargin),
                         qMax(0, h - pageTop - footerHeight));
    const int footerTop = h - footerHeight + 16;
    usefullLinks->setGeometry(0, footerTop, w, 24);
    // 140 by 40 is the least size; a longer label or larger font widens the button, and the
    // centring below uses the actual widths.
    const QSize ats = atsButton->sizeHint().expandedTo(QSize(140, 40));
    const QSize kestrova = kestrovaButton->sizeHint().expandedTo(QSize(140, 40));
    const int spacing = 20;
    // Centres both buttons as one group: at a width of 768 with two 140 wide buttons, left is (768
    // - 300) / 2 = 234 and the second starts at 394.
    const int left = (w - ats.width() - spacing - kestrova.width()) / 2;
    atsButton->setGeometry(left, footerTop + 32, ats.width(), ats.height());
    kestrovaButton->setGeometry(left + ats.width() + spacing, footerTop + 32, kestrova.width(),
                                kestrova.height());
    // Also refits the background, which must match the new size and stay at the bottom.
    fitBackground();
}
