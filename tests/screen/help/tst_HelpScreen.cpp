/*
 * Runs the help screen inside a whole application and checks its first page, where its links and
 * buttons lead, and what it keeps across appearances, a reachability change and a rotation. init()
 * writes the settings and makes the opener and the harness; a test then calls start(), which
 * stands in for a sign-in, and showHelp(), which selects the tab and waits for the page. Settings
 * and languages that a test varies are put in place before start(). Addresses sent out are read
 * back from the fake opener, and page loads are told apart by the web view's load count.
 */
#include "app/AppDelegate.h"
#include "app/CarrierSite.h"
#include "app/TabBarController.h"
#include "help/HelpPage.h"
#include "help/HelpViewController.h"
#include "net/OfflineBar.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "platform/webview/WebView.h"
#include "support/ApplicationHarness.h"
#include "support/FakeUrlOpener.h"
#include "support/TestSandbox.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Used as a test data column, where no value (the setting is left alone) has to stay distinct from
// an empty string (the setting is written as empty).
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QString reachabilityChanged = QLatin1String(ReachabilityMonitor::changedNotification);

// Clicks the page's link to href where it is drawn; false when the page has no such link.
bool clickLink(WebView* view, const QString& href)
{
    // A fragment is a run of text with one character format, so the href is read from the format.
    // The first matching fragment is the one clicked, even if the same address occurs again
    // further down.
    QTextDocument* document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor cursor(document);
            // Aims at the middle of the link, away from the neighbouring text: a fragment at
            // position 40 with 10 characters is clicked at position 45.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            view->ensureCursorVisible();
            // cursorRect() answers in the viewport's coordinates, which is why the click goes to
            // the viewport and not to the view itself.
            const QPoint point = view->cursorRect(cursor).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
            // True says only that the click was sent. Whether anything came of it is for the
            // caller to read from the opener.
            return true;
        }
    }
    return false;
}

// Presses the page's link to href through the accessibility interface, as a screen reader
// does; false when the page exposes no such link.
bool pressLink(WebView* view, const QString& href)
{
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(view);
    if (page == nullptr)
        return false;
    for (int i = 0; i < page->childCount(); ++i) {
        QAccessibleInterface* link = page->child(i);
        // Children of other roles are passed over, so the page may expose more than links without
        // upsetting the search.
        if (link == nullptr || link->role() != QAccessible::Link)
            continue;
        QAccessibleHyperlinkInterface* hyperlink = link->hyperlinkInterface();
        if (hyperlink == nullptr || hyperlink->anchorTarget() != href)
            continue;
        // Named by the text it underlines, found where it stands in the page's text.
        const QString name = link->text(QAccessible::Name);
        // A wrong name ends the search instead of trying the next child, so the caller's QVERIFY
        // fails for a badly named link just as it does for a missing one.
        if (name.isEmpty() || page->textInterface() == nullptr ||
            page->textInterface()->text(hyperlink->startIndex(), hyperlink->endIndex()) != name)
            return false;
        // The press must be on offer before it is sent; otherwise a link without that action would
        // show up only later, as an address the opener was not asked about.
        if (link->actionInterface() == nullptr || !link->actionInterface()->actionNames().contains(
                                                      QAccessibleActionInterface::pressAction()))
            return false;
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        return true;
    }
    return false;
}
} // namespace

// QtTest calls init() and cleanup() around each data row, not once per function, so every row gets
// an application and an opener of its own.
class tst_HelpScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pageAfterLoad_data();
    void pageAfterLoad();
    void followedPageShowsTheBackButton();
    void linksGoToTheOpener_data();
    void linksGoToTheOpener();
    void siteButtons_data();
    void siteButtons();
    void appearancesKeepOneObserverAndOneStrip_data();
    void appearancesKeepOneObserverAndOneStrip();
    void reachabilityChangeKeepsTheBar();
    void backgroundFollowsRotation();
    void frenchPage();

private:
    // Starts the application signed in for client, the Help tab not yet shown.
    void start(const QString& client = u"demo"_s);
    HelpViewController* showHelp();
    void showTab(int tag);
    HelpViewController* helpScreen() const;

    // Left to the destructor, these would go in reverse order, the opener before the harness.
    // cleanup() resets them by hand so that the harness goes first.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
    std::unique_ptr<FakeUrlOpener> m_opener;
};

void tst_HelpScreen::init()
{
    // The sandbox is in place before the first setting is written, and cleanup() takes it away
    // last.
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    // No network here: the gate answers "not reachable" without a probe.
    settings.setValue(u"net/reachabilityStatus"_s, u"0"_s);
    settings.setValue(u"keychain/backend"_s, u"file"_s);
    // The page answers this with the line "[QA - Environment]", which pageAfterLoad() looks for.
    // appearancesKeepOneObserverAndOneStrip() overwrites the value before its own start().
    settings.setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    // Made before the harness and reset after it, so the opener is there for the whole life of the
    // application.
    m_opener = std::make_unique<FakeUrlOpener>();
    m_harness = std::make_unique<ApplicationHarness>();
}

void tst_HelpScreen::cleanup()
{
    m_harness.reset();
    m_opener.reset();
    m_sandbox.reset();
}

void tst_HelpScreen::start(const QString& client)
{
    m_harness->start();
    // Lets work queued during the launch run before the fields below are set.
    QCoreApplication::processEvents();
    AppDelegate* app = m_harness->app();
    // No sign-in takes place: the client is set straight on the delegate, and the page, the logo
    // name and the manual's address follow from it.
    app->globalClientName = client;
    app->globalClientHomePage = u"abcdefghiklm"_s;
    TabBarController* tabs = m_harness->tabs();
    // Brings the tabs to their signed-in state: the login tab goes and the others are enabled.
    // Taking a controller out can shift the positions of the rest, so tabs are selected through
    // indexOfTag() and not by a fixed index.
    tabs->removeViewController(tabs->viewControllerWithTag(TabBarController::LoginTag));
    for (ViewController* child : tabs->viewControllers())
        child->tabBarItem()->setEnabled(true);
    // Rests on Home so that a test can still change the opener or count observers before the help
    // screen first appears.
    tabs->setSelectedIndex(tabs->indexOfTag(TabBarController::HomeTag));
}

void tst_HelpScreen::showTab(int tag)
{
    TabBarController* tabs = m_harness->tabs();
    tabs->setSelectedIndex(tabs->indexOfTag(tag));
}

HelpViewController* tst_HelpScreen::helpScreen() const
{
    // The Help tab holds a navigation controller, and the screen is looked for on top of its
    // stack. The result is null if either cast fails.
    auto* navigation = qobject_cast<NavigationController*>(
        m_harness->tabs()->viewControllerWithTag(TabBarController::HelpTag));
    return navigation ? qobject_cast<HelpViewController*>(navigation->topViewController())
                      : nullptr;
}

// Selects the Help tab and waits for isFirstCall to turn false, which marks the end of the page's
// load. If the flag is false already, the wait ends at once. Null means that the tab has no help
// screen or that the load did not end within qWaitFor's default time, so callers check the result
// before using it.
HelpViewController* tst_HelpScreen::showHelp()
{
    showTab(TabBarController::HelpTag);
    HelpViewController* screen = helpScreen();
    // The page's load finishes on a later turn.
    if (screen != nullptr && !QTest::qWaitFor([screen] { return !screen->isFirstCall; }))
        return nullptr;
    return screen;
}

void tst_HelpScreen::pageAfterLoad_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<bool>("logo");
    QTest::newRow("demo") << u"demo"_s << true;
    QTest::newRow("Brenmoor") << u"Brenmoor"_s << true;
    // For this client the label must be hidden and its pixmap null, yet the image name is still
    // formed: "logo_alderpoint_blk.png".
    QTest::newRow("a client without a logo") << u"alderpoint"_s << false;
}

void tst_HelpScreen::pageAfterLoad()
{
    QFETCH(QString, client);
    QFETCH(bool, logo);
    start(client);
    HelpViewController* screen = showHelp();
    QVERIFY(screen != nullptr);
    QVERIFY(screen->isAppeared());

    // The first load is not a followed page, so there is nothing to go back to.
    QVERIFY(!screen->backButton->isVisible());
    QCOMPARE(screen->webView->loadCount(), 1);
    // Compared with what HelpPage builds from the application's present state, so a change of
    // wording does not break this line. The fixed text is checked separately below.
    QCOMPARE(screen->webView->loadedHtml(),
             HelpPage::html(HelpPage::currentInput(m_harness->app())));
    QVERIFY(screen->webView->toPlainText().contains(u"[QA - Environment]"_s));
    QCOMPARE(screen->logoImageName(), u"logo_"_s + client + u"_blk.png"_s);
    QCOMPARE(screen->logo_hdr->isVisible(), logo);
    QCOMPARE(screen->logo_hdr->pixmap().isNull(), !logo);
    QCOMPARE(screen->usefullLinks->text(), u"Useful websites"_s);
    QVERIFY(screen->managedObjectContext != nullptr);
    QVERIFY(!m_harness->tabs()->isTabBarHidden());

    // The back button: 30 × 30, 50 from the left, its foot 20 above the page.
    const QRect back = screen->backButton->geometry();
    QCOMPARE(back.size(), QSize(30, 30));
    QCOMPARE(back.left(), 50);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With the button's top
    // at 100, bottom() is 129 and the page has to start at 150.
    QCOMPARE(back.bottom() + 1 + 20, screen->webView->geometry().top());

    // Every control shown can be found by a screen reader.
    for (QWidget* control : screen->findChildren<QWidget*>()) {
        // Visibility is judged relative to the screen, so the back button, hidden at this point,
        // is left out.
        if (!control->isVisibleTo(screen))
            continue;
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<WebView*>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), control->metaObject()->className());
    }
}

void tst_HelpScreen::followedPageShowsTheBackButton()
{
    start();
    HelpViewController* screen = showHelp();
    QVERIFY(screen != nullptr);
    const QString page = screen->webView->loadedHtml();

    // Any later load is a followed page.
    screen->webView->loadHTMLString(u"<p>Another page</p>"_s);
    // Loads finish on a later turn, so the button is waited for and not read at once.
    QTRY_VERIFY(screen->backButton->isVisible());
    QVERIFY(!screen->isFirstCall);

    // The click puts isFirstCall back to true straight away, and the end of the reload clears it
    // again and hides the button. The flag is therefore read before any wait; after one, the true
    // state would be gone.
    QTest::mouseClick(screen->backButton, Qt::LeftButton);
    QVERIFY(screen->isFirstCall);
    QTRY_VERIFY(!screen->backButton->isVisible());
    QVERIFY(!screen->isFirstCall);
    QCOMPARE(screen->webView->loadedHtml(), page);
    // Three loads: the first page, the followed one, and the help page again.
    QCOMPARE(screen->webView->loadCount(), 3);
}

void tst_HelpScreen::linksGoToTheOpener_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<bool>("canOpen");
    QTest::addColumn<bool>("opened");
    // Pressed by a screen reader rather than clicked.
    QTest::addColumn<bool>("pressed");

    // The address carries the client and the language. frenchPage() expects the same path with
    // Brenmoor for demo and FR for EN.
    const QString manual = u"https://www.kestrova.com/content/ipad/demo/PXR_Sampling_IPAD_EN.pdf"_s;
    const QString mail = u"mailto:demo.desk@kestrova.com"_s;
    QTest::newRow("the manual") << manual << true << true << false;
    QTest::newRow("a mail link") << mail << true << true << false;
    QTest::newRow("the system cannot open it") << manual << false << false << false;
    QTest::newRow("the manual, pressed by a screen reader") << manual << true << true << true;
    QTest::newRow("a mail link, pressed by a screen reader") << mail << true << true << true;
    QTest::newRow("pressed, the system cannot open it") << manual << false << false << true;
}

void tst_HelpScreen::linksGoToTheOpener()
{
    QFETCH(QString, href);
    QFETCH(bool, canOpen);
    QFETCH(bool, opened);
    QFETCH(bool, pressed);
    start();
    m_opener->setCanOpen(canOpen);
    HelpViewController* screen = showHelp();
    QVERIFY(screen != nullptr);
    const QString page = screen->webView->loadedHtml();
    const QString shown = screen->webView->toPlainText();

    QVERIFY(pressed ? pressLink(screen->webView, href) : clickLink(screen->webView, href));
    // Exactly one question, also when the answer is no; only the list of opened addresses differs
    // then.
    QCOMPARE(m_opener->asked(), QList<QUrl>{QUrl(href)});
    QCOMPARE(m_opener->opened(), opened ? QList<QUrl>{QUrl(href)} : QList<QUrl>());

    // The page stays as it was.
    QCoreApplication::processEvents();
    // A link followed inside the view would be a second load, and would bring up the back button
    // as in followedPageShowsTheBackButton(). Events are processed first so that a queued load
    // would count.
    QCOMPARE(screen->webView->loadCount(), 1);
    QCOMPARE(screen->webView->loadedHtml(), page);
    QCOMPARE(screen->webView->toPlainText(), shown);
    QVERIFY(!screen->backButton->isVisible());
}

void tst_HelpScreen::siteButtons_data()
{
    QTest::addColumn<bool>("carrier");
    QTest::addColumn<std::optional<QString>>("setting");
    QTest::addColumn<bool>("canOpen");
    QTest::addColumn<QString>("opened"); // empty: nothing

    // Holds no value, so siteButtons() writes no setting and the built-in address is expected.
    const std::optional<QString> byDefault;
    // A data row takes only values of the column's exact type, so a plain QString has to be
    // wrapped first.
    auto text = [](const QString& value) { return std::optional<QString>(value); };
    QTest::newRow("carrier") << true << byDefault << true << u"http://carrier.kestrova.com"_s;
    // Blanks at both ends and the closing slash are dropped before the address is opened.
    QTest::newRow("carrier set") << true << text(u" https://track.example.com/ "_s) << true
                                 << u"https://track.example.com"_s;
    QTest::newRow("carrier as a script")
        << true << text(u"javascript:alert(1)"_s) << true << QString();
    // A setting written as empty does not fall back to the built-in address: the button then opens
    // nothing.
    QTest::newRow("carrier empty") << true << text(QString()) << true << QString();
    QTest::newRow("carrier, the system cannot open it") << true << byDefault << false << QString();
    QTest::newRow("product site") << false << byDefault << true << u"https://www.kestrova.com"_s;
    // Both closing slashes go, not just one.
    QTest::newRow("product site set")
        << false << text(u"https://help.example.com//"_s) << true << u"https://help.example.com"_s;
    QTest::newRow("product site as a file")
        << false << text(u"file:///etc/passwd"_s) << true << QString();
    QTest::newRow("product site of blanks") << false << text(u"   "_s) << true << QString();
}

void tst_HelpScreen::siteButtons()
{
    QFETCH(bool, carrier);
    QFETCH(std::optional<QString>, setting);
    QFETCH(bool, canOpen);
    QFETCH(QString, opened);
    // Written before start(), so the application already runs with it. The key depends on which of
    // the two buttons the row is about.
    if (setting)
        InstallationSettings::instance().setValue(
            QLatin1String(carrier ? CarrierSite::settingKey : HelpPage::productSiteKey), *setting);
    start();
    m_opener->setCanOpen(canOpen);
    HelpViewController* screen = showHelp();
    QVERIFY(screen != nullptr);

    QTest::mouseClick(carrier ? screen->atsButton : screen->kestrovaButton, Qt::LeftButton);
    QCOMPARE(m_opener->opened(), opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    // The opener is asked first, and only about an address that may be followed.
    QCOMPARE(m_opener->asked().size(), opened.isEmpty() && canOpen ? 0 : 1);
    QCOMPARE(screen->webView->loadCount(), 1);
}

void tst_HelpScreen::appearancesKeepOneObserverAndOneStrip_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("QA") << u"QA"_s << QColor::fromRgbF(0.15F, 0.45F, 0.13F);
    QTest::newRow("www") << u"www"_s << QColor::fromRgbF(0.0F, 0.25F, 0.31F);
}

void tst_HelpScreen::appearancesKeepOneObserverAndOneStrip()
{
    QFETCH(QString, environment);
    QFETCH(QColor, colour);
    InstallationSettings::instance().setValue(u"bundle/PXREnvironment"_s, environment);
    start();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Counted before the help screen appears, since others may already observe the same
    // notification. Only the difference matters.
    const int before = center.observerCount(reachabilityChanged);

    HelpViewController* screen = showHelp();
    QVERIFY(screen != nullptr);
    // Leaving and coming back gives the same screen a second appearance, the point where a second
    // observer or strip could creep in.
    showTab(TabBarController::HomeTag);
    QVERIFY(!screen->isAppeared());
    QVERIFY(showHelp() == screen);
    // The page is loaded anew at each appearance, unlike the observer and the strip.
    QCOMPARE(screen->webView->loadCount(), 2);

    QCOMPARE(center.observerCount(reachabilityChanged), before + 1);
    auto* navigation = screen->navigationController();
    QVERIFY(navigation != nullptr);
    // Searched among the navigation controller's direct children by object name, so a second strip
    // left there by the second appearance would be found too.
    const QList<QWidget*> strips =
        navigation->findChildren<QWidget*>(u"environmentStrip"_s, Qt::FindDirectChildrenOnly);
    QCOMPARE(strips.size(), 1);
    QWidget* strip = strips.first();
    QCOMPARE(strip, screen->environmentStrip());
    QCOMPARE(strip->geometry(), QRect(0, 0, 1024, 20));
    QVERIFY(strip->isVisible());
    // rgb() reduces both colours to 8 bits a channel, so differences finer than that do not count.
    QCOMPARE(strip->palette().color(QPalette::Window).rgb(), colour.rgb());
    QCOMPARE(screen->webView->toPlainText().contains(u"[QA - Environment]"_s),
             environment == u"QA"_s);

    // The screen's own header stands in for the navigation bar.
    QVERIFY(navigation->isNavigationBarHidden());
}

void tst_HelpScreen::reachabilityChangeKeepsTheBar()
{
    start();
    HelpViewController* screen = showHelp();
    QVERIFY(screen != nullptr);
    auto* bar = qobject_cast<OfflineBar*>(screen->viewWithTag(OfflineBar::viewTag));
    QVERIFY(bar == screen->offlineBar);
    QTRY_VERIFY(bar->isVisible());

    AppDelegate* app = m_harness->app();
    // Set against the expected outcome, so the check below proves that the status change cleared
    // it.
    app->workingInOfflineMode = true;
    app->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    QCOMPARE(screen->hostReachability, app->mainReachability);
    QVERIFY(!app->workingInOfflineMode);
    // Gives a queued hiding of the bar the chance to happen before the bar is looked at.
    QCoreApplication::processEvents();
    QVERIFY(bar->isVisible());
}

void tst_HelpScreen::backgroundFollowsRotation()
{
    start();
    Window* window = m_harness->window();
    HelpViewController* screen = showHelp();
    QVERIFY(screen != nullptr);
    QCOMPARE(screen->backgroundImageName(), u"Default-Landscape.png"_s);

    window->resize(768, 1024);
    // A rotation picks names with a hyphen before the extension; an appearance picks them without
    // one. The name therefore tells which of the two last chose the image.
    QCOMPARE(screen->backgroundImageName(), u"Default-Portrait-.png"_s);
    QVERIFY(!screen->backgroundImage->pixmap().isNull());
    QCOMPARE(screen->backgroundImage->size(), screen->size());

    window->resize(1024, 768);
    QCOMPARE(screen->backgroundImageName(), u"Default-Landscape-.png"_s);
    QVERIFY(!screen->backgroundImage->pixmap().isNull());

    // A resize that keeps the orientation is no rotation.
    window->resize(1100, 760);
    // 1100 × 760 is still wider than tall, so the image chosen by the last rotation stays.
    QCOMPARE(screen->backgroundImageName(), u"Default-Landscape-.png"_s);

    // Shown again, in portrait: the page's own choice.
    showTab(TabBarController::HomeTag);
    window->resize(768, 1024);
    // Turning the window while another tab is in front leaves the hidden screen's image alone; the
    // next appearance makes the choice.
    QCOMPARE(screen->backgroundImageName(), u"Default-Landscape-.png"_s);
    QVERIFY(showHelp() == screen);
    QCOMPARE(screen->backgroundImageName(), u"Default-Portrait.png"_s);
    QVERIFY(!screen->backgroundImage->pixmap().isNull());
}

void tst_HelpScreen::frenchPage()
{
    // A regional code is enough to get the French texts. It is set before start(), so the
    // application launches with it.
    Localization::setPreferredLanguages({u"fr-CA"_s});
    start(u"Brenmoor"_s);
    HelpViewController* screen = showHelp();
    QVERIFY(screen != nullptr);
    const QString shown = screen->webView->toPlainText();
    QVERIFY(
        shown.contains(u"Bienvenue sur la page d'accueil de l'application Brenmoor pour iPad"_s));
    QVERIFY(shown.contains(u"Veuillez cliquer ici pour accéder le Guide de l'utilisateur"_s));
    QCOMPARE(screen->usefullLinks->text(), u"Sites Web utiles"_s);
    QVERIFY(
        clickLink(screen->webView,
                  u"https://www.kestrova.com/content/ipad/Brenmoor/PXR_Sampling_IPAD_FR.pdf"_s));
    // clickLink() has only proved that the French address is in the page; this proves that the
    // click reached the opener.
    QCOMPARE(m_opener->opened().size(), 1);
}

QTEST_MAIN(tst_HelpScreen)
#include "tst_HelpScreen.moc"
