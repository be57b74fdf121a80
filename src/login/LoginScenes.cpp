/*
 * Ties the login area's scene identifiers to functions that create their controllers, and links
 * the login tab to recovery as a form sheet.
 */
#include "login/LoginScenes.h"

#include "login/LoginViewController.h"
#include "login/RecoveryViewController.h"
#include "platform/ui/Storyboard.h"

void LoginScenes::registerIn(Storyboard& board)
{
    board.registerController(loginTab, [] { return new LoginViewController(); });
    board.registerController(recovery, [] { return new RecoveryViewController(); });
    board.registerSegue(loginTab, forgotPasswordSegue, recovery, StoryboardSegue::Kind::FormSheet);
}
