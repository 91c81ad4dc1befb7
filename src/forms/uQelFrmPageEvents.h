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
// Bind and Unbind also take the cell events (uQelFrmCellEvents.h).
// The layouts bind them when they make a page; "#frm" and the module's end
// unbind them, so a page that outlives its module never calls back.
#pragma once

class TQelFrmModule;
class TQelPage;
struct TQelPageParents;

class TQelFrmPageEvents {
public:
    static void Bind(TQelFrmModule &AModule, TQelPage &APage);
    static void Unbind(TQelPage &APage);

    static void SegButtonClick(TQelFrmModule &AModule, const TQelPageParents &AParents);
    static void OpenClose(const TQelPageParents &AParents);
};
