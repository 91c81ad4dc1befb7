// This file contains the user switch's rules (see uQelUserSwitch.h).
#include "uQelUserSwitch.h"

// Decides, from the arguments alone, which list entry starts selected and whose rights apply; a
// single entry gives position 0 even when its key is not ALoggedInUser.
int TQelUserSwitch::InitialIndex(const QVector<TQelUserEntry> &AUsers, const QString &ALoggedInUser)
{
    if (AUsers.size() == 1)
        return 0;
    for (int i = 0; i < AUsers.size(); ++i)
        if (AUsers[i].Key == ALoggedInUser)
            return i;
    return -1;
}

QString TQelUserSwitch::RightUserFor(const QString &AChosen, const QString &ALoggedInUser,
                                     bool AIsAdmin)
{
    if (AChosen.isEmpty() || !AIsAdmin)
        return ALoggedInUser;
    return AChosen;
}
