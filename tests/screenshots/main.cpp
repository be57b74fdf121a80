// Renders every screen to PNG (1024×768, offscreen) for review: build/screenshots/<name>.png.

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/FocusIndicator.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "screenshots/ScreenshotScenes.h"
#include "storyboard/MainStoryboard.h"
#include "support/TestSandbox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

// Each scene gets its own sandbox, delegate and window, built and torn down within one turn of the
// loop. Missing names and failed writes are only counted, so one bad scene doesn't keep the later
// ones from being rendered.
int main(int argc, char* argv[])
{
    // This must come before QApplication, which picks its platform plugin as it is constructed. A
    // value from the environment wins; one set but empty counts as unset.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString output =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(output);

    int failures = 0;
    for (const ScreenshotScenes::Scene& scene : ScreenshotScenes::all()) {
        TestSandbox sandbox;
        // No back end here: the login screen reads its configuration as offline.
        InstallationSettings::instance().setValue(QStringLiteral("net/reachabilityStatus"),
                                                  QStringLiteral("0"));
        InstallationSettings::instance().setValue(QStringLiteral("keychain/backend"),
                                                  QStringLiteral("file"));
        AlertPresenter::instance().reset();
        // As a freshly started application: no key has moved the focus yet.
        FocusIndicator::instance()->setKeyboardInUse(false);
        // `before` is empty by default, and calling an empty std::function throws. `setUp` has no
        // such test, so each scene must supply it.
        if (scene.before)
            scene.before();
        AppDelegate delegate;
        delegate.setStoryboard(&MainStoryboard::instance());
        // Declared after the delegate, so it is destroyed before it at the end of the turn. The
        // delegate only holds its address.
        Window window;
        delegate.window = &window;
        delegate.applicationDidFinishLaunching();
        window.setRootViewController(MainStoryboard::instance().instantiateInitialViewController());
        window.resize(1024, 768);
        window.show();
        // Lets the event loop show the window and load the first screen before the scene acts on
        // it; the wait after setUp lets its changes settle before the picture.
        QTest::qWait(20);
        scene.setUp(delegate, window);
        QTest::qWait(60);
        // Every control a representative can reach has an accessible name (a field's
        // decoration is none: it only draws an icon).
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            const bool control =
                (qobject_cast<QAbstractButton*>(widget) && !TextField::isDecoration(widget)) ||
                qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
                qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
                qobject_cast<QAbstractSlider*>(widget);
            // isVisibleTo() leaves out controls hidden inside the window, such as those on a page
            // not shown, which need no name yet.
            if (control && widget->isVisibleTo(&window) && widget->accessibleName().isEmpty()) {
                qWarning("%s: a %s without an accessible name (%s)", qPrintable(scene.name),
                         widget->metaObject()->className(), qPrintable(widget->objectName()));
                ++failures;
            }
        }
        const QString path = QDir(output).filePath(scene.name + QStringLiteral(".png"));
        if (!window.grab().save(path)) {
            qWarning("could not write %s", qPrintable(path));
            ++failures;
        } else {
            qInfo("%s", qPrintable(path));
        }
        // The presenter is shared by all scenes, so an alert raised here must not stay for the
        // next one.
        AlertPresenter::instance().reset();
    }
    // Two unnamed controls and one unwritten picture make 3, and the exit code is 1.
    return failures == 0 ? 0 : 1;
}
