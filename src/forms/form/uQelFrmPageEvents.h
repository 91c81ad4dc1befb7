// This file contains the form builder's handlers of the page events.
//
//   | page event       | handler                                           |
//   |------------------|---------------------------------------------------|
//   | OnSegButtonClick | "cmd" and "cnf" of the button's line, replaced at  |
//   |                  | the click; a "cnf" that is not blank asks yes/no;  |
//   |                  | "cmd" is queued on the root's command timer        |
//   | OnOpenClose      | "O" or "C" under the category's "oci" key in the   |
//   |                  | user settings file                                 |
//   | OnStatus         | the page status (uQelFrmPageStatus)                |
//   | OnHintMouseEnter | the hint panel at the control or the hovered cell; |
//   | OnHintMouseLeave | hidden again (also for the free controls)          |
//   | OnHeaderButton.. | "+" queues the grid's add command (nothing without |
//   |                  | a grid), "X" and "Y" export the segment            |
//   | OnLinkClick      | FLinkRow; the command replaced by the root, line   |
//   |                  | breaks made blanks, run there                      |
//
// A command taken from a line or a cell has its line breaks made blanks
// before it runs, so that a value cannot add a line of code.
//
// Bind and Unbind also take the cell events (uQelFrmCellEvents.h).
// The layouts bind them when they make a page; "#frm" and the module's end
// unbind them, so a page that outlives its module never calls back.
#pragma once

#include <QChar>
#include <QString>

class QWidget;
class TQelFrmModule;
class TQelPage;
struct TQelPageParents;

class TQelFrmPageEvents {
public:
    static void Bind(TQelFrmModule &AModule, TQelPage &APage);
    static void Unbind(TQelPage &APage);

    static void SegButtonClick(TQelFrmModule &AModule, const TQelPageParents &AParents);
    static void OpenClose(const TQelPageParents &AParents);
    static void HintMouseEnter(TQelFrmModule &AModule, QWidget *AControl);
    static void HintMouseLeave(TQelFrmModule &AModule);
    // "+": the grid's add command on the root's command timer; "X" and
    // "Y": the segment's spreadsheet and PDF export through the root
    // interpreter (errors reach the page's event entry).
    static void HeaderButtonClick(TQelFrmModule &AModule, const TQelPageParents &AParents,
                                  QChar AButton);
    static void LinkClick(TQelFrmModule &AModule, const TQelPageParents &AParents,
                          const QString &ACommand);
    static QString OneLine(QString ACommand);
};
