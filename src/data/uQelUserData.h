// This file contains TUserData, the logged-in user as the login check read
// it from user_user.
#pragma once

#include <QString>

class TUserData {
public:
    QString user_user_id;
    QString shortname;
    QString firstname;
    QString lastname;
    QString userid;
    QString tel;
    QString email;
    void Clear() { *this = TUserData(); }
};
