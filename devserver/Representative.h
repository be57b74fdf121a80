#pragma once

#include <QString>

namespace devserver {

// A sales representative the back end knows: the sign-in credentials, the profile the password
// recovery matches, and the client the representative works for.
struct Representative
{
    int userId = 0;
    QString userName;
    QString password;
    QString firstName;
    QString lastName;
    QString email;
    QString clientId;
};

} // namespace devserver
