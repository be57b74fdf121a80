#pragma once

#include "platform/store/ManagedObject.h"

#include <QString>

class ApplicationHarness;
class OrderDetailViewController_iPad;
class OrderViewController;
class TabBarController;
class QWidget;

// The request form of a started application, for the tests and screenshots: the Orders tab
// shown as after sign-in, and a form opened over it as the order list opens one (in its own
// navigation controller, presented), with the order handed over for a stored one.
class RequestFormSession
{
public:
    static OrderViewController* showOrdersTab(ApplicationHarness& harness);
    static OrderViewController* showOrdersTab(TabBarController* tabs);
    // The mode and the rest of the process-wide state are the caller's; the form is loaded.
    static OrderDetailViewController_iPad* openForm(ApplicationHarness& harness,
                                                    const ManagedObject& order = ManagedObject(),
                                                    bool disbursementView = false);
    static OrderDetailViewController_iPad* openForm(TabBarController* tabs,
                                                    const ManagedObject& order = ManagedObject(),
                                                    bool disbursementView = false);
    // The request form on top of whatever shows now (after a picker, say), or nullptr.
    static OrderDetailViewController_iPad* currentForm(ApplicationHarness& harness);
    // A leftward drag over a row, as a finger makes to reveal the row's Delete button.
    static void swipeLeft(QWidget* row);
    // The control with the tag in the form's first row of that identifier (made when needed).
    static QWidget* control(OrderDetailViewController_iPad* form, const QString& row, int tag);
    // Clicks that button when it is shown and enabled; false when it is not.
    static bool click(OrderDetailViewController_iPad* form, const QString& row, int tag);
    // Replaces a field's text by typing: selected and deleted first, since a number field takes
    // no more digits once it holds ten.
    static void retype(QWidget* field, const QString& text);
};
