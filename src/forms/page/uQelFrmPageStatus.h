// This file contains the page status of a form and its page checks.
//
//   #page_check [y=e|w|n] [cnd=CONDITION] [chk=CHECK] [c=CAPTION] [n=NAME]
//   (also "#grid_check", "#grd_check"; "cnd" is the check's condition)
//
// A status report of the page (PageStatus):
//   1. without a running line the root is the executing interpreter until
//      the report is handled, however it ends;
//   2. changed with a failed error check becomes "check failed";
//   3. every free button and every dock button is enabled by its status
//      letters and its right (TQelButton::OpEnabled);
//   4. the tree and every free edit and label are enabled only in browse;
//      check boxes are left alone.
//
// CheckPage reads condition and check by their first letter after their
// functions are replaced (a condition that replaces to empty is false); the
// caption is replaced only for a failed warning or error check, whose line
// "- <caption>" and a line break goes to the failed list, in check order.
// A failed check of type "n" only sets its Failed flag.  While the checks
// are paused the result is true and nothing is evaluated.
#pragma once

#include "uQelTypes.h"

class QObject;
class TQelFrmModule;

class TQelFrmPageStatus {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void PageStatus(TQelFrmModule &AModule, QObject *APage, TQelGridStatus AStatus);
    static void AddPageCheck(TQelFrmModule &AModule);
    // False when an error check failed.
    static bool CheckPage(TQelFrmModule &AModule);
    // The failed-check lines in the check memo, or the memo hidden without
    // lines (nothing in layouts without a memo).
    static void ShowFailedChecks(TQelFrmModule &AModule);
};
