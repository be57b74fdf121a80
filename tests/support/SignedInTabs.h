#pragma once

class TabBarController;

// The tabs as a sign-in leaves them, for the tests and screenshots: the login tab gone, every
// other tab enabled, the bar shown, one tab selected.
class SignedInTabs
{
public:
    static void show(TabBarController* tabs, int selectTag);
};
