#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class ManagedObjectContext;
class OfflineBar;
class OrientationFollower;
class QLabel;
class QPushButton;
class ReachabilityMonitor;
class WebView;

// The Help tab: the page of versions, the client's help sections, the manual and the contacts,
// written afresh at each appearance; around it the client's logo, a back button, the two useful
// web sites and the offline bar. Every link of the page goes to the system's opener; the page
// itself never changes by a tap.
class HelpViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int stripWidth = 1024;
    static constexpr int stripHeight = 20;

    explicit HelpViewController(QWidget* parent = nullptr);
    ~HelpViewController() override;

    // The outlets, made when the view loads.
    WebView* webView = nullptr;
    QPushButton* backButton = nullptr;
    QLabel* usefullLinks = nullptr;
    QLabel* logo_hdr = nullptr;
    QLabel* backgroundImage = nullptr;
    QPushButton* atsButton = nullptr;
    QPushButton* kestrovaButton = nullptr;
    OfflineBar* offlineBar = nullptr;

    // Set when the page is written, cleared when its load has finished.
    bool isFirstCall = false;
    // The monitor that sent the last reachability change.
    ReachabilityMonitor* hostReachability = nullptr;
    // The application's context, taken when the page is written.
    ManagedObjectContext* managedObjectContext = nullptr;

    // Writes and loads the page and sets the screen around it.
    void configureUI();
    void webViewDidFinishNavigation();
    void goBack_touchUpInside();
    void customGoBack();
    // The carrier's web site and the product web site, when the system can open them.
    void goAts();
    void goKestrova();
    void didRotateFromInterfaceOrientation(int fromOrientation);
    void reachabilityChanged();
    int updateHelpUIWithReachability(bool deepCheck);

    QString backgroundImageName() const { return m_backgroundImageName; }
    QString logoImageName() const { return m_logoImageName; }
    // The environment strip over the navigation controller's view (none before the first
    // appearance).
    QWidget* environmentStrip() const { return m_strip; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followLink(const QUrl& url);
    void openSite(const QUrl& url);
    void setBackground(const QString& name);
    void fitBackground();
    void layoutScene();

    QPointer<QWidget> m_strip;
    // A rotation turns the window: its resizes are watched.
    OrientationFollower* m_orientationFollower;
    QString m_backgroundImageName;
    QString m_logoImageName;
    bool m_observingReachability = false;
};
