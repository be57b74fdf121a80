#pragma once

#include "platform/ui/StoryboardSegue.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class NavigationController;
class QAbstractButton;
class QShortcut;
class NavigationItem;
class Storyboard;
class TabBarControllerBase;
class TabBarItem;
class Window;

// One screen: a widget with load/appear/disappear hooks, a navigation item and a tab item,
// storyboard segues, and screens presented over it.
class ViewController : public QWidget
{
    Q_OBJECT
public:
    enum class PresentationStyle { FullScreen, FormSheet };

    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    // Runs viewDidLoad the first time it is called.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }
    bool isAppeared() const { return m_appeared; }

    // Called by the containers (window, navigation stack, tab bar, presentation).
    void appear(bool animated);
    void disappear(bool animated);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The title a navigation bar shows for the screen: its navigation item's, else its own; a
    // navigation stack's is its top screen's.
    virtual QString shownTitle() const;
    NavigationItem* navigationItem();
    TabBarItem* tabBarItem();

    ViewController* parentViewController() const;
    NavigationController* navigationController() const;
    TabBarControllerBase* tabBarController() const;
    Window* viewWindow() const;

    const Storyboard* storyboard() const;
    void setStoryboard(const Storyboard* storyboard) { m_storyboard = storyboard; }
    QString storyboardIdentifier() const { return m_storyboardIdentifier; }
    void setStoryboardIdentifier(const QString& identifier) { m_storyboardIdentifier = identifier; }

    // A segue started by code: the gate is not asked. False when no such segue exists.
    bool performSegueWithIdentifier(const QString& identifier, QObject* sender);
    // A segue started by a control: the gate decides first.
    bool triggerSegueFromControl(const QString& identifier, QObject* sender);
    // Makes clicking the button start the segue as a control does.
    void connectSegue(class QAbstractButton* control, const QString& identifier);

    virtual bool shouldPerformSegueWithIdentifier(const QString& identifier, QObject* sender);
    virtual void prepareForSegue(StoryboardSegue& segue, QObject* sender);
    // Called on the controller an unwind segue returns to, before the screens above it go.
    virtual void unwindForSegue(StoryboardSegue& segue);

    void presentViewController(ViewController* controller, bool animated,
                               std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return m_presented; }
    ViewController* presentingViewController() const { return m_presenting; }
    PresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(PresentationStyle style) { m_presentationStyle = style; }

    QWidget* viewWithTag(int tag);

    // The button Escape presses, as a click does, while the screen takes input (a presented
    // sheet's Cancel or Back); none by default.
    void setEscapeButton(QAbstractButton* button);

    // Screens of this platform never show a status bar; kept so screens can state it.
    virtual bool prefersStatusBarHidden() const { return true; }

signals:
    void viewLoaded();

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    // Containers pass appearance on to the child that shows.
    virtual void appearChildren(bool animated) { Q_UNUSED(animated) }
    virtual void disappearChildren(bool animated) { Q_UNUSED(animated) }

    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class Window;
    bool performSegue(const QString& identifier, QObject* sender);
    void replacePresenter(ViewController* destination);
    ViewController* unwindTarget(const QString& destinationIdentifier);

    bool m_loaded = false;
    bool m_appeared = false;
    QString m_title;
    NavigationItem* m_navigationItem = nullptr;
    TabBarItem* m_tabBarItem = nullptr;
    const Storyboard* m_storyboard = nullptr;
    QString m_storyboardIdentifier;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<QAbstractButton> m_escapeButton;
    QShortcut* m_escape = nullptr;
    PresentationStyle m_presentationStyle = PresentationStyle::FullScreen;
};
