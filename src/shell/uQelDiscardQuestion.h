// This file contains the question the shell asks before a user's action
// drops unsaved work: closing a client tab, closing the main window, a menu
// entry that rebuilds the active tab.  A page rebuilt by a script is never
// asked about.
#pragma once

class QWidget;

// The question, byte for byte.
extern const char *const QelDiscardChangesText;

// Asks QelDiscardChangesText with "Yes" and "No" over AParent; true when
// the user chose "Yes".  A program without a display and without a
// registered dialog service (qslrun, tests) asks nothing and answers true,
// so that the action goes on as it always did there.
bool QelConfirmDiscardChanges(QWidget *AParent);
