#pragma once

#include <QString>

class Storyboard;

// The scenes and segues the login area owns, under named identifiers.
class LoginScenes
{
public:
    static inline const QString loginTab = QStringLiteral("tab.Login");
    static inline const QString recovery = QStringLiteral("RecoveryViewController");
    static inline const QString forgotPasswordSegue = QStringLiteral("_forgotPassword");

    static void registerIn(Storyboard& board);
};
