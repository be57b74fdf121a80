#pragma once

#include <QString>

class ApplicationHarness;
class HcpDetailController;
class HcpListViewController;
class ViewController;

// The HCP screens of a started application, for the tests and screenshots: the HCPs tab shown
// as after sign-in, an HCP's row tapped, the request form's scene opened on the tab's stack.
class HcpSession
{
public:
    // Enables the tabs as a sign-in does (the login tab goes), selects the HCPs tab and returns
    // its list, loaded.
    static HcpListViewController* showHcpTab(ApplicationHarness& harness);
    // The list row of the first HCP with that ship-to address id, or -1.
    static int rowOf(HcpListViewController* list, const QString& shipToAddressId);
    // Taps the HCP's row; the detail screen when it opened.
    static HcpDetailController* openDetail(HcpListViewController* list,
                                           const QString& shipToAddressId);
    // The screen on top of the HCPs tab's navigation stack.
    static ViewController* topOfHcpTab(ApplicationHarness& harness);
    // A request form pushed on the HCPs tab (as the detail screen's request does, unprepared).
    static ViewController* pushRequestForm(ApplicationHarness& harness);
};
