#pragma once

#include <QString>
#include <QStringList>

class Storyboard;

// The scenes the application core owns, under named identifiers: the tab bar controller every
// fresh start instantiates, and the identifier of each tab's screen.
class AppScenes
{
public:
    static inline const QString tabCon = QStringLiteral("tabCon");
    // The sample-request form: the order list, the HCP detail screen, the pickers and the
    // templates all open a new one.
    static inline const QString requestForm = QStringLiteral("OrderDetailViewController_iPad");

    // The scene a tab shows: "tab.<title>" ("tab.Login", "tab.Home", ...). The area that owns
    // the screen registers it; the storyboard fills the tabs no area has registered yet.
    static QString tabScene(const QString& title);
    // The tabs in order, by their titles (the login tab first).
    static QStringList tabTitles();

    static void registerIn(Storyboard& board);
};
