// This file contains the form builder's handlers of two page events: the
// click on a segment's dock button and the open state of a category.
//
//   | page event       | handler                                           |
//   |------------------|---------------------------------------------------|
//   | OnSegButtonClick | "cmd" and "cnf" of the button's line, replaced at  |
//   |                  | the click; a "cnf" that is not blank asks yes/no;  |
//   |                  | "cmd" is queued on the root's command timer        |
//   | OnOpenClose      | "O" or "C" under the category's "oci" key in the   |
//   |                  | user settings file                                 |
//
// The layouts bind them when they make a page; "#frm" and the module's end
// unbind them, so a page that outlives its module never calls back.
//
// The header buttons "X" and "Y" export their segment as a spreadsheet or
// as PDF (HeaderButtonExport).  The page's header-button event
// (OnHeaderButtonClickedEvent) is bound with the handler of all header
// buttons, which hands these two letters to it; until then a tree-page
// layout leaves the event unbound.
#pragma once

#include <QChar>

class TQelFrmModule;
class TQelPage;
struct TQelPageParents;

class TQelFrmPageEvents {
public:
    static void Bind(TQelFrmModule &AModule, TQelPage &APage);
    static void Unbind(TQelPage &APage);

    static void SegButtonClick(TQelFrmModule &AModule, const TQelPageParents &AParents);
    static void OpenClose(const TQelPageParents &AParents);
    // "X": the segment's spreadsheet export, "Y": its PDF export, through
    // the root interpreter; false (nothing done) for any other letter.
    // Errors reach the caller (the page's event entry).
    static bool HeaderButtonExport(TQelFrmModule &AModule, const TQelPageParents &AParents,
                                   QChar ALetter);
};
