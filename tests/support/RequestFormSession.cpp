/*
 * Opens and operates the request form the way a user would, from the Orders tab to single controls
 * in its rows. The harness overloads pass their tabs on to the TabBarController ones, which do the
 * work. openForm shows the tab, makes the form's navigation controller from the storyboard, hands
 * over the order and presents it; control then finds a widget by row identifier and tag, and click
 * builds on control. swipeLeft and retype send input straight to a widget they are given.
 */
#include "support/RequestFormSession.h"

#include "app/TabBarController.h"
#include "orders/OrderScenes.h"
#include "orders/OrderViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormTableView.h"
#include "storyboard/MainStoryboard.h"
#include "support/ApplicationHarness.h"
#include "support/SignedInTabs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

OrderViewController* RequestFormSession::showOrdersTab(ApplicationHarness& harness)
{
    return showOrdersTab(harness.tabs());
}

OrderViewController* RequestFormSession::showOrdersTab(TabBarController* tabs)
{
    if (tabs == nullptr)
        return nullptr;
    SignedInTabs::show(tabs, TabBarController::OrdersTag);
    ViewController* tab = tabs->viewControllerWithTag(TabBarController::OrdersTag);
    // The tab may hold the list itself or a navigation controller with the list at its root; both
    // cases end in the same cast.
    if (auto* navigation = qobject_cast<NavigationController*>(tab))
        tab = navigation->viewControllers().value(0);
    auto* list = qobject_cast<OrderViewController*>(tab);
    if (list != nullptr)
        list->loadViewIfNeeded();
    QCoreApplication::processEvents();
    return list;
}

OrderDetailViewController_iPad* RequestFormSession::openForm(ApplicationHarness& harness,
                                                             const ManagedObject& order,
                                                             bool disbursementView)
{
    return openForm(harness.tabs(), order, disbursementView);
}

OrderDetailViewController_iPad* RequestFormSession::openForm(TabBarController* tabs,
                                                             const ManagedObject& order,
                                                             bool disbursementView)
{
    OrderViewController* list = showOrdersTab(tabs);
    if (list == nullptr)
        return nullptr;
    ViewController* made = MainStoryboard::instance().instantiateViewControllerWithIdentifier(
        OrderScenes::requestFormNavigation);
    auto* navigation = qobject_cast<NavigationController*>(made);
    if (navigation == nullptr)
        return nullptr;
    auto* form = qobject_cast<OrderDetailViewController_iPad*>(navigation->topViewController());
    if (form == nullptr)
        return nullptr;
    // The order and the disbursement flag are set before the form is presented, so they are in
    // place when its screen comes up. A null order leaves the form without one, as for a new
    // request.
    if (!order.isNull())
        form->setMoDATA(order);
    if (disbursementView)
        form->setDisbursementView(u"YES"_s);
    list->presentViewController(navigation, false);
    QCoreApplication::processEvents();
    return form;
}

OrderDetailViewController_iPad* RequestFormSession::currentForm(ApplicationHarness& harness)
{
    // Searched from the last presented controller back to the first. A controller that is not a
    // form, such as a picker, is passed over and the search goes on beneath it. The window must
    // exist, as it is not checked.
    const QList<ViewController*> presented = harness.window()->presentedControllers();
    for (qsizetype i = presented.size() - 1; i >= 0; --i) {
        ViewController* top = presented.at(i);
        if (auto* navigation = qobject_cast<NavigationController*>(top))
            top = navigation->topViewController();
        if (auto* form = qobject_cast<OrderDetailViewController_iPad*>(top))
            return form;
    }
    return nullptr;
}

void RequestFormSession::swipeLeft(QWidget* row)
{
    if (row == nullptr)
        return;
    // Starts 20 pixels inside the right edge at mid height: in a row 400 wide and 60 high, at
    // (380, 30).
    const QPoint from(row->width() - 20, row->height() / 2);
    const auto send = [row](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        // The event carries the position in the row, in its window and on the screen, so handlers
        // that use any of the three see the same drag.
        QMouseEvent event(type, at, row->mapTo(row->window(), at), row->mapToGlobal(at),
                          Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Four steps of 25 pixels: from x = 380 the moves reach 355, 330, 305 and 280, and the release
    // comes at 280, 100 pixels from the start. A single jump would not look like a drag in
    // progress.
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, from - QPoint(step * 25, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from - QPoint(100, 0), Qt::NoButton);
}

QWidget* RequestFormSession::control(OrderDetailViewController_iPad* form, const QString& row,
                                     int tag)
{
    // No row with that identifier gives nullptr, as the tag can only be looked up inside a cell.
    // The form itself must not be null.
    RequestFormCell* cell = form->myTableView->firstCellWithIdentifier(row);
    return cell != nullptr ? ViewTags::viewWithTag(cell, tag) : nullptr;
}

bool RequestFormSession::click(OrderDetailViewController_iPad* form, const QString& row, int tag)
{
    auto* button = qobject_cast<QAbstractButton*>(control(form, row, tag));
    // A missing control and one that is not a button both arrive here as nullptr. isHidden looks
    // at the button's own state, so a button whose parent is not on screen still counts as shown.
    if (button == nullptr || !button->isEnabled() || button->isHidden())
        return false;
    button->click();
    return true;
}

void RequestFormSession::retype(QWidget* field, const QString& text)
{
    // Selecting everything lets one Backspace empty the field whatever its length. The new text
    // then goes in key by key, so the field's own input checks see each character.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}
