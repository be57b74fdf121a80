/*
 * Turns the navigation bar's title white on loading, and does nothing when the screen has no
 * navigation controller.
 */
#include "app/astartViewController.h"

#include "platform/ui/NavigationController.h"

astartViewController::astartViewController(QWidget* parent)
    : ViewController(parent)
{}

void astartViewController::viewDidLoad()
{
    if (NavigationController* navigation = navigationController())
        navigation->setTitleColor(Qt::white);
}
