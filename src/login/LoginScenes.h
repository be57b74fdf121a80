#pragma once

#include "app/AppScenes.h"

#include <QString>

class Storyboard;

// The scenes and segues the login area owns, under named identifiers.
class LoginScenes
{
public:
    // The login tab's screen, the one the tab bar shows first.
    static inline const QString loginTab = AppScenes::tabScene(QStringLiteral("Login"));
    static inline const QString recovery = QStringLiteral("RecoveryViewController");
    static inline const QString forgotPasswordSegue = QStringLiteral("_forgotPassword");

    static void registerIn(Storyboard& board);
};
