// This file contains the main window's user switch's rules apart from its
// widgets; its source on the data cache is IQelUserSwitchSource
// (uQelShellLayerServices.h).
//
// The right user is the user whose groups decide the menu and the rights;
// at start it is the logged-in user. Only an administrator changes it: for
// everybody else the switch keeps the logged-in user whatever is chosen.
#pragma once

#include "uQelShellLayerServices.h"

#include <QString>
#include <QVector>

// The rules of the switch.
class TQelUserSwitch {
public:
    // The list position to select in AUsers: the only entry, else the entry
    // of ALoggedInUser; -1 when there is none.
    static int InitialIndex(const QVector<TQelUserEntry> &AUsers, const QString &ALoggedInUser);
    // The user that becomes the right user when AChosen is chosen: AChosen
    // for an administrator, the logged-in user for everybody else and when
    // nothing is chosen.
    static QString RightUserFor(const QString &AChosen, const QString &ALoggedInUser,
                                bool AIsAdmin);
};
