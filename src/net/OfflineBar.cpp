/*
 * Builds a hidden bar and later shows or hides it by the gate's answer. The static functions ask
 * CheckingInternet at once, then queue the visible change on the main queue, where the bar is
 * found again by its tag. A caller thus has the status before the bar shows it.
 */
#include "net/OfflineBar.h"

#include "app/AppDelegate.h"
#include "net/CheckingInternet.h"
#include "platform/foundation/MainQueue.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPointer>

OfflineBar::OfflineBar(QWidget* parent)
    : QFrame(parent)
{
    ViewTags::setTag(this, viewTag);
    setAccessibleName(QStringLiteral("Offline"));
    // The look by palette: every screen makes a bar, and a style sheet costs each one a parse
    // and a style of its own.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Theme::rgb(0.92, 0.6, 0.6));
    colours.setColor(QPalette::WindowText, Theme::rgb(0.4, 0, 0));
    setPalette(colours);
    // A child widget does not paint its palette's Window colour unless this is on.
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->addStretch(1);
    auto* cloud = new QLabel(this);
    cloud->setPixmap(ImageLibrary::image(QStringLiteral("no_cloud.png")));
    cloud->setAccessibleName(QStringLiteral("No connection"));
    row->addWidget(cloud);
    row->addStretch(1);
    // The bar only informs; it takes no taps.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    hide();
}

void OfflineBar::applyStatus(int status)
{
    setVisible(status == 0);
    update();
}

void OfflineBar::reachabilityChanged(ViewController* screen)
{
    // Must come before the gate is asked: with the flag still set, a client that allows offline
    // work would get 0 without a probe.
    if (AppDelegate* app = AppDelegate::shared())
        app->workingInOfflineMode = false;
    updateUIWithReachability(screen, true);
}

int OfflineBar::updateUIWithReachability(ViewController* screen, bool deepCheck)
{
    const int status = CheckingInternet::doDeepCheckingInternetService(deepCheck);
    // The screen may be destroyed before the queued call runs; the guarded pointer is then null
    // and the update is dropped.
    QPointer<ViewController> target(screen);
    MainQueue::async([target, status] {
        if (!target)
            return;
        if (auto* bar = qobject_cast<OfflineBar*>(target->viewWithTag(viewTag)))
            bar->applyStatus(status);
    });
    return status;
}
