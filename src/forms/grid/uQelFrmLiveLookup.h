// This file contains the live lookups of the form builder: caption lists
// whose captions a script produces each time a cell needs them.
//
//     #grd_col f=contact y=lookuplive llc=#exec contacts_of_company
//
//     contacts_of_company:
//     #sql select id ckey, name cvalue from contact where company = :company
//     #grd_lookuplivefill company=$GVAL(orders, company, lookuplive) cnt=n
//
// The page raises its fill event for a cell whose list is needed (the
// editor, the fill keys) or shown while not filled; a request raised while
// a paint runs waits for the page's "lookuplive" task.  PageFillLookupLive
// clears the list and runs its command in a new level, with FLiveLookupHelper
// and FLiveCell naming list and cell while it runs.  A failing command sets
// the cell's LLException (its "E" line is in the log) and the cell asks no
// more.  "#grd_lookuplivefill" fills the list from SQL buffer "n" (fields
// "ckey" and "cvalue"; every ":name" bound to the line parameter of that
// name, replaced) or, with y=kat, from entry "k" of category list "n";
// "cnt" names the target of the caption count.  "#grd_lookupliveclear"
// marks every list of the page definition as not filled.
#pragma once

class QString;
class TQelComboHelper;
class TQelFrmModule;
class TQelSgCell;

class TQelFrmLiveLookup {
public:
    // Registers the words and functions this unit answers with the module.
    static void RegisterWords(TQelFrmModule &AModule);
    static void PageFillLookupLive(TQelFrmModule &AModule, TQelComboHelper *AList,
                                   TQelSgCell *ACell);
    static void LookupLiveFill(TQelFrmModule &AModule);
    static void LookupLiveClear(TQelFrmModule &AModule);

private:
    static void FillFromStatementText(TQelFrmModule &AModule, TQelComboHelper &AList,
                                      const QString &ASql);
    static void FillFromCategory(TQelFrmModule &AModule, TQelComboHelper &AList, int ANumber);
};
