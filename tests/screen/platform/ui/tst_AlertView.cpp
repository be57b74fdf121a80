/*
 * Presents alerts and action sheets over a screen with one button and checks what a screen reader,
 * the keyboard and the pointer can still reach. The AlertPresenter instance is shared by the
 * cases, so it is reset both before and after each one. A test creates an AlertController, adds
 * its actions, presents it and looks up the resulting AlertView inside the window. The press count
 * of the button underneath shows whether any input got past the alert.
 */
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A screen with one button that counts its presses.
class Behind : public ViewController
{
public:
    // Null until viewDidLoad has run, so init waits for the screen to appear before touching it.
    QPushButton* button = nullptr;
    int presses = 0;

protected:
    void viewDidLoad() override
    {
        auto* layout = new QVBoxLayout(this);
        button = new QPushButton(u"Sign In"_s, this);
        button->setAccessibleName(button->text());
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] { ++presses; });
    }
};

// Presses through the accessibility interface, with no key or pointer event. A widget without an
// interface or actions is passed over in silence, so a count of zero proves little alone.
// alertHoldsTheInput therefore presses again once the alert is answered and expects the count to
// reach 1.
void pressThroughAccessibility(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (iface != nullptr && iface->actionInterface() != nullptr)
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}
} // namespace

// An alert as a screen reader meets it: the alert (or, for an action sheet, dialog) role,
// modal, its title and message, focus on its default button, and nothing under it that takes
// input, by pointer, keyboard or the screen reader's own press.
class tst_AlertView : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void alertHoldsTheInput_data();
    void alertHoldsTheInput();
    void escapeIsTheCancelAction_data();
    void escapeIsTheCancelAction();

private:
    std::unique_ptr<Window> m_window;
    // Handed to the window as its root view controller; the test only borrows it afterwards.
    Behind* m_behind = nullptr;
};

void tst_AlertView::init()
{
    AlertPresenter::instance().reset();
    m_window = std::make_unique<Window>();
    m_behind = new Behind();
    m_window->setRootViewController(m_behind);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY(m_behind->isAppeared());
    m_window->activateWindow();
    m_behind->button->setFocus();
}

void tst_AlertView::cleanup()
{
    // The presenter lets go first, so an alert left up by a failed case is dropped while its
    // window still exists.
    AlertPresenter::instance().reset();
    m_window.reset();
}

// The alert has a single action, which gets the focus although it is destructive. The sheet offers
// Delete first, yet the focus belongs on Cancel.
void tst_AlertView::alertHoldsTheInput_data()
{
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("defaultButton");
    QTest::newRow("alert") << false << int(QAccessible::AlertMessage) << u"OK"_s;
    QTest::newRow("action sheet") << true << int(QAccessible::Dialog) << u"Cancel"_s;
}

// Goes through three stages: what the alert tells about itself and where the focus lands, three
// kinds of press on the covered button, and the same button after the alert is answered.
void tst_AlertView::alertHoldsTheInput()
{
    QFETCH(bool, sheet);
    QFETCH(int, role);
    QFETCH(QString, defaultButton);
    auto alert = AlertController::create(u"Invalid Login"_s, u"User not found"_s,
                                         sheet ? AlertController::Style::ActionSheet
                                               : AlertController::Style::Alert);
    if (sheet) {
        alert->addAction(u"Delete"_s, AlertController::Action::Style::Destructive);
        alert->addAction(u"Cancel"_s, AlertController::Action::Style::Cancel);
    } else {
        alert->addAction(u"OK"_s, AlertController::Action::Style::Destructive);
    }
    AlertPresenter::instance().present(alert);
    auto* view = m_window->findChild<AlertView*>();
    QVERIFY(view != nullptr && view->isVisible());

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    QVERIFY(iface != nullptr);
    QCOMPARE(int(iface->role()), role);
    QVERIFY(iface->state().modal);
    QCOMPARE(iface->text(QAccessible::Name), u"Invalid Login"_s);
    QCOMPARE(iface->text(QAccessible::Description), u"User not found"_s);
    QTRY_VERIFY(QApplication::focusWidget() != nullptr);
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    QVERIFY(focused != nullptr && view->isAncestorOf(focused));
    QCOMPARE(focused->text(), defaultButton);

    // Under it, nothing answers: not the screen reader's press, the keyboard or the pointer.
    QAccessibleInterface* behind = QAccessible::queryAccessibleInterface(m_behind->button);
    QVERIFY(behind->state().disabled);
    pressThroughAccessibility(m_behind->button);
    // QTest hands the key to the given widget whatever holds the focus. Moving the focus into the
    // alert is therefore not enough: the covered button itself has to refuse the key.
    QTest::keyClick(m_behind->button, Qt::Key_Space);
    QTest::mouseClick(m_behind->button, Qt::LeftButton);
    QTest::qWait(300); // a screen reader's press clicks a moment later
    QCOMPARE(m_behind->presses, 0);
    // The presses underneath must not have put a further alert in line either.
    QCOMPARE(AlertPresenter::instance().queuedCount(), 0);

    // Once answered, the screen takes input again.
    QVERIFY(AlertPresenter::instance().tap(defaultButton));
    // The interface fetched while the alert was up is asked again, so the state has to be worked
    // out at each call.
    QVERIFY(!behind->state().disabled);
    pressThroughAccessibility(m_behind->button);
    QTRY_COMPARE(m_behind->presses, 1);
}

// chosen and closed are separate because a popover closes without running an action. The last case
// expects neither: with no cancel action, Escape leaves the alert standing.
void tst_AlertView::escapeIsTheCancelAction_data()
{
    QTest::addColumn<bool>("sheet");
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<bool>("popover");
    QTest::addColumn<QString>("chosen"); // the action run; empty: none
    QTest::addColumn<bool>("closed");
    QTest::newRow("alert with a cancel action") << false << true << false << u"Cancel"_s << true;
    QTest::newRow("sheet with a cancel action") << true << true << false << u"Cancel"_s << true;
    QTest::newRow("popover without one: closed as by a touch outside")
        << true << false << true << QString() << true;
    QTest::newRow("alert without one: stays") << false << false << false << QString() << false;
}

void tst_AlertView::escapeIsTheCancelAction()
{
    QFETCH(bool, sheet);
    QFETCH(bool, withCancel);
    QFETCH(bool, popover);
    QFETCH(QString, chosen);
    QFETCH(bool, closed);
    auto alert = AlertController::create(u"Please confirm"_s, QString(),
                                         sheet ? AlertController::Style::ActionSheet
                                               : AlertController::Style::Alert);
    // Both handlers append their title here. The exact comparison then catches an action that runs
    // twice as well as Delete running on Escape.
    QStringList ran;
    alert->addAction(u"Delete"_s, AlertController::Action::Style::Destructive,
                     [&ran] { ran.append(u"Delete"_s); });
    if (withCancel)
        alert->addAction(u"Cancel"_s, AlertController::Action::Style::Cancel,
                         [&ran] { ran.append(u"Cancel"_s); });
    alert->setDismissesOnOutsideTap(popover);
    AlertPresenter::instance().present(alert);
    auto* view = m_window->findChild<AlertView*>();
    QVERIFY(view != nullptr && view->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The key below goes to the focus widget, which is null until the window is active and the
    // focus has settled.
    QTRY_VERIFY(QApplication::focusWidget() != nullptr);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Compared without waiting: the action has to have run, and the presenter to have let go of
    // the alert, by the time keyClick returns.
    QCOMPARE(ran, chosen.isEmpty() ? QStringList() : QStringList{chosen});
    QCOMPARE(AlertPresenter::instance().current() == nullptr, closed);
    // Nothing under it took the key.
    QCOMPARE(m_behind->presses, 0);
}

QTEST_MAIN(tst_AlertView)
#include "tst_AlertView.moc"
